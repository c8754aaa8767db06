#include "platform/physics/Joint.h"

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"
#include "tests/physics/PhysicsTestUtil.h"

namespace apex {
namespace {

using testbed::Sandbox;

// A 1 m rod hanging from a hinge at (0, 3, 0), turned 40 degrees out about the hinge axis (z).
struct Pendulum {
    Sandbox s;
    BoxCollider& rod = s.Box("Rod", {0, 2.5f, 0}, {0.1f, 1, 0.1f}, 2);
    HingeJoint& hinge = rod.gameObject().AddComponent<HingeJoint>();
    Pendulum() {
        HingeSettings& h = hinge.EditSettings();
        h.anchor = {0, 0.5f, 0};
        h.axis = {0, 0, 1};
        h.minAngle = -170;
        h.maxAngle = 170;
    }
    Vec3 top() const { return rod.transform().TransformPoint({0, 0.5f, 0}); }
};

TEST(Joints, AHingeToTheWorldHoldsItsAnchorAndTurnsOnlyAboutItsAxis) {
    Pendulum p;
    p.s.Steps(1);
    ASSERT_TRUE(p.hinge.IsJoined());
    p.rod.gameObject().GetComponent<RigidBody>()->SetAngularVelocity({0, 0, 4});
    float lowest = 10;
    for (int i = 0; i < 150; ++i) {
        p.s.Steps(1);
        EXPECT_LT(glm::length(p.top() - Vec3(0, 3, 0)), 0.01f) << "step " << i;
        EXPECT_NEAR(p.rod.transform().position().z, 0, 0.01f) << "it swings in its plane";
        lowest = std::min(lowest, p.rod.transform().position().y);
    }
    EXPECT_LT(lowest, 2.55f);
    EXPECT_GT(std::abs(p.rod.transform().position().x), 0.0f);
}

TEST(Joints, AHingeLimitStopsTheTurn) {
    Pendulum p;
    p.hinge.EditSettings().minAngle = -30;
    p.hinge.EditSettings().maxAngle = 30;
    p.rod.gameObject().GetComponent<RigidBody>()->SetAngularVelocity({0, 0, 8});
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        p.s.Steps(1);
        const Vec3 down = glm::normalize(p.rod.transform().position() - Vec3(0, 3, 0));
        widest = std::max(widest, std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * kRad2Deg);
    }
    EXPECT_LT(widest, 36.0f);
    EXPECT_GT(widest, 20.0f);
}

// A torso with an upper arm below it in the hierarchy, the arm's box overlapping the torso's,
// held at the shoulder by a cone-twist joint; dropped on the floor.
struct Limb {
    Sandbox s;
    MeshCollider& floor = s.FlatGround();
    BoxCollider& torso = s.Box("Torso", {0, 3, 0}, {0.4f, 0.6f, 0.25f}, 30);
    GameObject& arm = s.engine.CreateObject("UpperArm", &torso.gameObject());
    ConeTwistJoint* joint = nullptr;
    test::EventLog& torsoLog = torso.gameObject().AddComponent<test::EventLog>();
    Limb() {
        arm.transform().SetLocalPosition({0.25f, 0.1f, 0});
        arm.transform().SetLocalEulerAngles({0, 0, 30});
        auto& box = arm.AddComponent<BoxCollider>();
        box.EditSettings().size = {0.12f, 0.4f, 0.12f};
        box.EditSettings().center = {0, -0.15f, 0};  // reaches into the torso
        arm.AddComponent<RigidBody>().EditSettings().mass = 3;
        joint = &arm.AddComponent<ConeTwistJoint>();
        ConeTwistSettings& j = joint->EditSettings();
        j.connectedBody = torso.gameObject().GetComponent<RigidBody>();
        j.anchor = {0, 0.05f, 0};
        j.axis = {0, -1, 0};
        shoulder = torso.transform().InverseTransformPoint(shoulderOnArm());
    }
    Vec3 shoulder{0};  // in the torso's frame
    Vec3 shoulderOnArm() const { return arm.transform().TransformPoint({0, 0.05f, 0}); }
    Vec3 shoulderOnTorso() const { return torso.transform().TransformPoint(shoulder); }
};

TEST(Joints, JoinedBodiesFallTogetherHeldAtTheJointAndDoNotCollide) {
    Limb l;
    l.s.Seconds(2);
    EXPECT_TRUE(l.joint->IsJoined());
    EXPECT_LT(l.torso.transform().position().y, 0.6f) << "they fell";
    EXPECT_LT(glm::length(l.shoulderOnArm() - l.shoulderOnTorso()), 0.02f);
    for (const std::string& e : l.torsoLog.events) EXPECT_NE(e, "hit UpperArm") << "joined";
    EXPECT_NE(std::find(l.torsoLog.events.begin(), l.torsoLog.events.end(), "hit Ground"),
              l.torsoLog.events.end());
}

// Thrown at 20 m/s sideways into a wall, the light arm first: the wall stops the arm within a
// step while the heavy torso comes on. Projection keeps the shoulder within its distance at
// every step; without it the solver lets the joint come apart for a while.
TEST(Joints, ProjectionHoldsAJointStruckHardWithinItsDistance) {
    struct Case {
        bool projection;
        float atMost, atLeast;  // m, the widest shoulder gap over the blow
    };
    for (const Case c : {Case{false, 1, 0.01f}, Case{true, 0.0051f, 0}}) {
        SCOPED_TRACE(c.projection);
        Limb l;
        l.s.Box("Wall", {1.2f, 2, 0}, {0.4f, 6, 6});
        l.joint->EditSettings().enableProjection = c.projection;
        l.joint->EditSettings().projectionDistance = 0.005f;
        l.s.Steps(1);
        for (RigidBody* b :
             {l.torso.gameObject().GetComponent<RigidBody>(), l.arm.GetComponent<RigidBody>()})
            b->SetVelocity({20, 0, 0});
        float widest = 0;
        for (int i = 0; i < 25; ++i) {
            l.s.Steps(1);
            widest = std::max(widest, glm::length(l.shoulderOnArm() - l.shoulderOnTorso()));
        }
        EXPECT_LT(widest, c.atMost);
        EXPECT_GE(widest, c.atLeast);
        EXPECT_LT(l.torso.transform().position().x, 1.0f) << "the wall stopped them";
    }
}

TEST(Joints, AJointOutlivesAKinematicSwitchAndKeepsItsRestPose) {
    Limb l;
    auto* armBody = l.arm.GetComponent<RigidBody>();
    auto* torsoBody = l.torso.gameObject().GetComponent<RigidBody>();
    armBody->EditSettings().isKinematic = torsoBody->EditSettings().isKinematic = true;
    l.s.Steps(5);
    // Seated: the animation turns the arm; the joint must not take that as its rest pose.
    l.arm.transform().SetLocalEulerAngles({0, 0, 80});
    l.s.Steps(2);
    armBody->EditSettings().isKinematic = torsoBody->EditSettings().isKinematic = false;
    l.s.Seconds(2);
    ASSERT_TRUE(l.joint->IsJoined());
    EXPECT_LT(glm::length(l.shoulderOnArm() - l.shoulderOnTorso()), 0.02f);
}

TEST(Joints, AKinematicBodyMadeDynamicKeepsTheVelocityItWasMovedWith) {
    Sandbox s;
    BoxCollider& b = s.Box("Rider", {0, 5, 0}, {0.3f, 0.3f, 0.3f}, 5);
    auto* body = b.gameObject().GetComponent<RigidBody>();
    body->EditSettings().isKinematic = true;
    body->EditSettings().useGravity = false;
    for (int i = 0; i < 10; ++i) {
        b.transform().SetPosition({0.2f * float(i), 5, 0});  // 10 m/s along x
        s.Steps(1);
    }
    body->EditSettings().isKinematic = false;
    s.Steps(1);
    EXPECT_NEAR(body->velocity().x, 10, 0.2f);
}

}  // namespace
}  // namespace apex
