#include "platform/physics/RigidBody.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"
#include "tests/physics/PhysicsTestUtil.h"

namespace apex {
namespace {

using testbed::Sandbox;

// ---------------------------------------------------------------- resting on the track mesh

struct RestCase {
    const char* name;
    std::function<Collider&(Sandbox&)> make;  // dropped from about 3 m
    float height;                             ///< m, where its object's origin comes to rest
};

TEST(RestingOnMesh, DroppedShapesSettleAtTheirHeight) {
    const std::vector<RestCase> cases = {
        {"unit box",
         [](Sandbox& s) -> Collider& {
             return s.Box("B", {0, 3, 0}, {1, 1, 1}, 1);
         },
         0.5f},
        {"flat slab",
         [](Sandbox& s) -> Collider& {
             return s.Box("B", {0, 3, 0}, {2, 0.4f, 2}, 5);
         },
         0.2f},
        {"box turned about y",
         [](Sandbox& s) -> Collider& {
             auto& b = s.Box("B", {0, 3, 0}, {1, 0.6f, 3}, 2);
             b.transform().SetEulerAngles({0, 90, 0});
             return b;
         },
         0.3f},
        {"box on a scaled object",
         [](Sandbox& s) -> Collider& {
             auto& b = s.Box("B", {0, 3, 0}, {1, 1, 1}, 1);
             b.transform().SetLocalScale({2, 2, 2});
             return b;
         },
         1.0f},
        {"box with its centre moved up",
         [](Sandbox& s) -> Collider& {
             auto& b = s.Box("B", {0, 3, 0}, {1, 1, 1}, 1);
             b.EditSettings().center = {0, 0.5f, 0};
             return b;
         },
         0.0f},
        {"ball",
         [](Sandbox& s) -> Collider& {
             return s.Ball("B", {0, 3, 0}, 0.3f, 1);
         },
         0.3f},
        {"lying capsule",
         [](Sandbox& s) -> Collider& {
             GameObject& o = s.engine.CreateObject("B");
             o.transform().SetPosition({0, 3, 0});
             auto& c = o.AddComponent<CapsuleCollider>();
             c.EditSettings().radius = 0.25f;
             c.EditSettings().height = 2;
             c.EditSettings().axis = 0;
             o.AddComponent<RigidBody>();
             return c;
         },
         0.25f},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        s.FlatGround();
        Collider& k = c.make(s);
        s.Seconds(5);
        RigidBody* body = k.attachedRigidbody();
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(k.transform().position().y, c.height, 0.01f);
        EXPECT_LT(glm::length(body->velocity()), 0.01f);
        EXPECT_TRUE(body->IsSleeping());
        RecordProperty(std::string("rest height ") + c.name,
                       std::to_string(k.transform().position().y));
    }
}

// ---------------------------------------------------------------- forces

struct ForceCase {
    ForceMode mode;
    float linear;   ///< m/s after one step from AddForce((4,0,0))
    float angular;  ///< rad/s after one step from AddTorque((0,3,0))
};

TEST(Forces, ModesScaleByMassInertiaAndStep) {
    // A 12 kg unit cube: inertia 2 kg·m² about every axis.
    const std::vector<ForceCase> cases = {
        {ForceMode::Force, 4.0f / 12 * 0.02f, 3.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 4 * 0.02f, 3 * 0.02f},
        {ForceMode::Impulse, 4.0f / 12, 3.0f / 2},
        {ForceMode::VelocityChange, 4, 3},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Sandbox s;
        auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 12);
        RigidBody& body = *box.attachedRigidbody();
        body.EditSettings().useGravity = false;
        body.EditSettings().angularDrag = 0;
        body.AddForce({4, 0, 0}, c.mode);
        body.AddTorque({0, 3, 0}, c.mode);
        s.Steps(1);
        EXPECT_NEAR(body.velocity().x, c.linear, 1e-4f);
        EXPECT_NEAR(body.angularVelocity().y, c.angular, 1e-4f);
        EXPECT_NEAR(body.inertiaTensor().y, 2.0f, 1e-3f);
    }
}

TEST(Forces, RelativeAndOffCentreForcesFollowTheBody) {
    Sandbox s;
    auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
    box.transform().SetEulerAngles({0, 90, 0});  // its forward is world +x
    RigidBody& body = *box.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    body.AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);  // about its right: world -z
    s.Steps(1);
    EXPECT_NEAR(body.velocity().x, 2, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 0, 1e-4f);
    EXPECT_NEAR(body.angularVelocity().z, -1, 1e-3f);

    // Pushing forwards on its right side turns it left (about -y), and moves it.
    Sandbox t;
    auto& other = t.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody& b2 = *other.attachedRigidbody();
    b2.EditSettings().useGravity = false;
    b2.AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    t.Steps(1);
    EXPECT_NEAR(b2.velocity().z, 1, 1e-4f);
    EXPECT_LT(b2.angularVelocity().y, -0.5f);
}

TEST(Forces, DragDampsEachStepByOneOverOnePlusDragDt) {
    Sandbox s;
    auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody& body = *box.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.EditSettings().drag = 2;
    body.EditSettings().angularDrag = 1;
    body.SetVelocity({10, 0, 0});
    body.SetAngularVelocity({0, 5, 0});
    s.Seconds(1);
    EXPECT_NEAR(body.velocity().x, 10 * std::pow(1 / 1.04f, 50), 1e-3f);
    EXPECT_NEAR(body.angularVelocity().y, 5 * std::pow(1 / 1.02f, 50), 1e-3f);
}

// ---------------------------------------------------------------- centre of mass

TEST(CenterOfMass, DefaultsToTheVolumeCentreOfTheColliders) {
    Sandbox s;
    GameObject& root = s.engine.CreateObject("Body");
    root.transform().SetPosition({0, 5, 0});
    RigidBody& body = root.AddComponent<RigidBody>();
    GameObject& small = s.engine.CreateObject("Small", &root);
    small.transform().SetLocalPosition({-1, 0, 0});
    small.AddComponent<BoxCollider>();  // 1 m³
    GameObject& big = s.engine.CreateObject("Big", &root);
    big.transform().SetLocalPosition({1, 0, 0});
    big.AddComponent<BoxCollider>().EditSettings().size = {2, 2, 2};  // 8 m³
    EXPECT_NEAR(body.centerOfMass().x, 7.0f / 9.0f, 1e-4f);

    body.SetCenterOfMass({0, -1, 0.5f});
    EXPECT_EQ(body.centerOfMass(), Vec3(0, -1, 0.5f));
    root.transform().SetEulerAngles({0, 0, 90});  // turned over onto its left side
    s.Steps(1);
    const Vec3 expected = root.transform().TransformPoint({0, -1, 0.5f});
    EXPECT_NEAR(glm::distance(body.worldCenterOfMass(), expected), 0, 1e-4f);
    // The object itself does not jump when its centre of mass moves.
    EXPECT_NEAR(root.transform().position().y, 5, 0.01f);

    body.ResetCenterOfMass();
    EXPECT_NEAR(body.centerOfMass().x, 7.0f / 9.0f, 1e-4f);
}

// ---------------------------------------------------------------- rotation locks

TEST(Constraints, LocalRollLockFollowsTheBodyAsItTurns) {
    Sandbox s;
    auto& box = s.Box("B", {0, 0, 0}, {0.5f, 0.5f, 2}, 10);
    box.transform().SetEulerAngles({0, 30, 0});
    RigidBody& body = *box.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.EditSettings().angularDrag = 0;
    body.EditSettings().constraints = Freeze::LocalRotationZ;
    // Spin about its own forward axis and yaw about the world's up at once.
    const Vec3 forward = box.transform().forward();
    body.SetAngularVelocity(forward * 3.0f + Vec3(0, 1, 0));
    s.Seconds(2);
    const Vec3 w = body.angularVelocity();
    EXPECT_NEAR(glm::dot(w, box.transform().forward()), 0, 1e-4f);
    EXPECT_NEAR(w.y, 1, 1e-3f);
    // Turned about y only: its right stays level.
    EXPECT_NEAR(box.transform().right().y, 0, 1e-4f);
    EXPECT_NEAR(box.transform().eulerAngles().y, 30 + 2 * kRad2Deg, 0.5f);
}

// A leaned body held about its own axis slides into a wall: the contact stops it at the face.
// Once the contacts were worked out as if the body could turn about the held axis, and the
// hold took that turn away after, so each push was too soft and the body drove on into the
// wall (or, for a lower centre of mass, was thrown from it).
struct HeldIntoAWall {
    int lock;       // Freeze:: bit
    Vec3 euler;     ///< degrees, the body's pose
    Vec3 com;       ///< m, its centre of mass in its own frame
    Vec3 velocity;  ///< m/s, towards the wall at +x
};

TEST(Constraints, AHeldBodyStopsAtAWallItSlidesInto) {
    const HeldIntoAWall cases[] = {
        {Freeze::LocalRotationZ, {0, 0, 34}, {0, 0, 0}, {8, 0, 0}},
        {Freeze::LocalRotationZ, {0, 0, -34}, {0, -1.5f, 0}, {8, 0, 0}},
        {Freeze::LocalRotationZ, {0, 20, 34}, {0, 0, 0}, {12, 0, 3}},
        {Freeze::LocalRotationX, {34, 90, 0}, {0, -1.5f, 0}, {8, 0, 0}},
        {Freeze::LocalRotationX, {-34, 70, 0}, {0, 0, 0}, {12, 0, -3}},
    };
    for (const HeldIntoAWall& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " pose " << c.euler.x << " "
                                        << c.euler.y << " " << c.euler.z << " com y " << c.com.y);
        Sandbox s;
        s.Box("Wall", {3, 0, 0}, {1, 6, 20});
        auto& box = s.Box("B", {0, 0, 0}, {0.5f, 1.2f, 2}, 25);
        box.transform().SetEulerAngles(c.euler);
        RigidBody& body = *box.attachedRigidbody();
        body.EditSettings().useGravity = false;
        body.EditSettings().constraints = c.lock;
        body.SetCenterOfMass(c.com);
        body.SetVelocity(c.velocity);
        float sink = 0, rise = 0;
        for (int i = 0; i < 120; ++i) {
            s.Steps(1);
            const Transform& t = box.transform();
            sink = std::max(sink, s.world().SinkDepth(body, t.position(), t.rotation()));
            rise = std::max(rise, std::fabs(t.position().y));
        }
        // The first step it touches may take it one step's travel in; it never gets further.
        EXPECT_LT(sink, glm::length(c.velocity) * Time::kFixedStep + 0.03f) << "m into the wall";
        EXPECT_LT(s.world().SinkDepth(body, box.transform().position(), box.transform().rotation()),
                  0.01f)
            << "m in at the end";
        EXPECT_LT(body.velocity().x, 0.5f) << "m/s still into the wall";
        EXPECT_LT(glm::length(body.velocity()), glm::length(c.velocity) + 0.1f)
            << "no speed gained";
        EXPECT_LT(rise, 0.5f) << "m thrown off along the wall";
    }
}

TEST(Constraints, WorldFreezesKeepAxesStill) {
    struct Case {
        int freeze;
        Vec3 push;    // velocity change
        Vec3 twist;   // angular velocity change
        Vec3 linear;  // what is left
        Vec3 angular;
    };
    const std::vector<Case> cases = {
        {Freeze::PositionY, {1, 2, 3}, {0, 0, 0}, {1, 0, 3}, {0, 0, 0}},
        {Freeze::Position, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {Freeze::RotationY, {0, 0, 0}, {1, 2, 0}, {0, 0, 0}, {1, 0, 0}},
        {Freeze::Rotation, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze);
        Sandbox s;
        auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
        RigidBody& body = *box.attachedRigidbody();
        body.EditSettings().useGravity = false;
        body.EditSettings().angularDrag = 0;
        body.EditSettings().constraints = c.freeze;
        body.AddForce(c.push, ForceMode::VelocityChange);
        body.AddTorque(c.twist, ForceMode::VelocityChange);
        s.Steps(3);
        EXPECT_NEAR(glm::distance(body.velocity(), c.linear), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(body.angularVelocity(), c.angular), 0, 1e-4f);
    }
}

// ---------------------------------------------------------------- moving bodies from code

TEST(Moving, TeleportsKeepTheVelocity) {
    Sandbox s;
    auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody& body = *box.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.SetVelocity({1, 0, 0});
    s.Steps(1);

    body.SetPosition({10, 0, 0});  // at once
    EXPECT_EQ(box.transform().position(), Vec3(10, 0, 0));
    EXPECT_NEAR(glm::distance(body.position(), Vec3(10, 0, 0)), 0, 1e-5f);
    s.Steps(1);
    EXPECT_NEAR(body.position().x, 10.02f, 1e-4f);

    box.transform().SetPosition({-5, 2, 0});  // at the next step
    s.Steps(1);
    EXPECT_NEAR(body.position().x, -4.98f, 1e-4f);
    EXPECT_NEAR(body.position().y, 2, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 1, 1e-4f);

    body.SetRotation(glm::angleAxis(0.5f, Vec3(0, 1, 0)));
    EXPECT_NEAR(box.transform().eulerAngles().y, 0.5f * kRad2Deg, 1e-3f);
}

TEST(Moving, KinematicBodyFollowsItsTransformAndPushes) {
    Sandbox s;
    s.FlatGround();
    auto& pusher = s.Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    RigidBody& kin = *pusher.attachedRigidbody();
    kin.EditSettings().isKinematic = true;
    auto& ball = s.Ball("Ball", {0, 0.5f, 0}, 0.5f, 1);
    RigidBody& free = *ball.attachedRigidbody();
    s.Steps(5);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-5f);  // no gravity for it

    for (int i = 0; i < 50; ++i) {  // 2 m/s for a second, by moving the Transform
        pusher.transform().SetPosition(pusher.transform().position() + Vec3(0.04f, 0, 0));
        s.Steps(1);
    }
    EXPECT_NEAR(kin.velocity().x, 2, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().x, 0, 1e-4f);
    EXPECT_GT(ball.transform().position().x, 0.9f);  // shoved ahead of it
    EXPECT_GT(free.velocity().x, 1.0f);

    // MovePosition moves it through the step, and the Transform follows.
    kin.MovePosition({0, 3, 0});
    s.Steps(1);
    EXPECT_NEAR(pusher.transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(kin.velocity().y, 2.5f / 0.02f, 0.1f);
}

TEST(Moving, AKinematicBodyLetGoKeepsItsMotion) {
    // A rider's limb follows the animation, then falls free at the speed it had.
    Sandbox s;
    auto& limb = s.Box("Limb", {0, 5, 0}, {0.2f, 0.2f, 0.6f}, 4);
    RigidBody& body = *limb.attachedRigidbody();
    body.EditSettings().isKinematic = true;
    for (int i = 0; i < 10; ++i) {
        limb.transform().SetPosition(limb.transform().position() + Vec3(0.06f, 0, 0));
        s.Steps(1);
    }
    body.EditSettings().isKinematic = false;
    s.Steps(1);
    EXPECT_NEAR(body.velocity().x, 3, 0.01f);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f, 0.01f);
}

TEST(Moving, MovePositionTeleportsADynamicBodyAtTheStep) {
    Sandbox s;
    auto& box = s.Box("B", {0, 0, 0}, {1, 1, 1}, 1);
    RigidBody& body = *box.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.MovePosition({3, 0, 0});
    EXPECT_EQ(body.position(), Vec3(0, 0, 0));
    s.Steps(1);
    EXPECT_NEAR(body.position().x, 3, 1e-5f);
}

// ---------------------------------------------------------------- sleep

TEST(Sleep, SleepingBodiesWakeOnForcesAndContacts) {
    Sandbox s;
    s.FlatGround();
    auto& box = s.Box("B", {0, 0.5f, 0}, {1, 1, 1}, 1);
    RigidBody& body = *box.attachedRigidbody();
    body.SetVelocity({3, 0, 0});
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(body.velocity(), Vec3(0));
    s.Seconds(1);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(box.transform().position().x, 0, 1e-5f);

    body.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_FALSE(body.IsSleeping());

    // Asleep again; a falling ball wakes it.
    s.Seconds(5);
    ASSERT_TRUE(body.IsSleeping());
    s.Ball("Ball", {0, 3, 0.2f}, 0.3f, 5);
    s.Seconds(1);
    EXPECT_FALSE(body.IsSleeping());
}

// ---------------------------------------------------------------- caller mistakes

#if APEX_ASSERTS_ON
// A mass of NaN would spread NaN through every body it touches; the build with asserts stops
// at the step that would take it up, naming the promise broken.
TEST(BodyDeathTest, ANonFiniteMassStopsTheProgramAtTheNextStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), 0.0f, -2.0f}) {
        SCOPED_TRACE(bad);
        EXPECT_DEATH(
            {
                Sandbox s;
                RigidBody* body = s.Box("Crate", {0, 1, 0}, {1, 1, 1}, 1).attachedRigidbody();
                s.Steps(1);
                body->EditSettings().mass = bad;
                s.Steps(1);
            },
            "mass is a finite number above 0");
    }
}
#endif

}  // namespace
}  // namespace apex
