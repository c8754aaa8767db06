/*
 * Runs small physics scenes and checks the state they leave behind. A test fills an engine with
 * bodies, advances it by frames or steps, then compares poses, velocities, step counts, event logs
 * or a hash of the whole state. The install test handles engine and world itself, because it
 * checks what happens on either side of the world's lifetime; the others get both from a sandbox.
 * No scene is shared between tests, and where several cases are compared each one builds its own,
 * so a difference can come only from the case.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/StateHash.h"
#include "platform/physics/testing/VehicleFixture.h"
#include "tests/physics/PhysicsTestUtil.h"

namespace apex {
namespace {

using test::EventLog;
using testbed::Sandbox;
using testbed::SpawnVehicle;
using testbed::TestVehicle;
using testbed::VehicleSetup;

TEST(Install, ProvidesTheWorldAndPicksUpLiveComponents) {
    Engine engine;
    GameObject& o = engine.CreateObject("Early");
    o.transform().SetPosition({0, 10, 0});
    o.AddComponent<BoxCollider>();
    RigidBody& body = o.AddComponent<RigidBody>();
    engine.Frame(0.1f);  // no physics yet: nothing moves
    EXPECT_EQ(o.transform().position().y, 10);
    {
        auto world = PhysicsWorld::Install(engine);
        EXPECT_EQ(engine.Get<PhysicsWorld>(), world.get());
        // No frame has run since the install, so the link between collider and body must be made
        // during the install itself.
        EXPECT_EQ(o.GetComponent<BoxCollider>()->attachedRigidbody(), &body);
        engine.Frame(0.1f);
        EXPECT_LT(o.transform().position().y, 10);
    }
    // The world went first: components are left alone and keep working as plain data.
    EXPECT_EQ(engine.Get<PhysicsWorld>(), nullptr);
    // With the world destroyed, a force and a further frame must not reach into it; the body and
    // collider are still owned by the engine.
    body.AddForce({1, 0, 0});
    EXPECT_EQ(o.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    engine.Frame(0.1f);
}

TEST(TimeScale, ZeroFreezesTheWorld) {
    Sandbox s;
    s.FlatGround();
    auto& box = s.Box("Box", {0, 5, 0}, {1, 1, 1}, 1);
    TestVehicle v = SpawnVehicle(s.engine, VehicleSetup{}, {5, 1, 0});
    v.SetMotor(200);
    // Half a second leaves the box in mid-air: it falls about 1.2 m from y = 5. It is therefore
    // still moving when time stops, and still has room to fall when time resumes.
    s.Seconds(0.5f);
    const Vec3 boxAt = box.transform().position();
    const Vec3 boxSpeed = box.attachedRigidbody()->velocity();
    const Vec3 bikeAt = v.object->transform().position();
    const float rpm = v.rear().rpm();
    const int64_t steps = s.world().stepCount();

    s.engine.time().SetTimeScale(0);
    // Two seconds of real frames at scale 0. The comparisons below are exact, since a frozen world
    // must not run even one step.
    for (int i = 0; i < 120; ++i) s.engine.Frame(1 / 60.0f);
    EXPECT_EQ(box.transform().position(), boxAt);
    EXPECT_EQ(box.attachedRigidbody()->velocity(), boxSpeed);
    EXPECT_EQ(v.object->transform().position(), bikeAt);
    EXPECT_EQ(v.rear().rpm(), rpm);
    EXPECT_EQ(s.world().stepCount(), steps);

    s.engine.time().SetTimeScale(1);
    // One frame of 1/60 s is shorter than the 0.02 s step, so two are needed: 0.033 s holds
    // exactly one step. Had the frozen frames been saved up, many more steps would run here.
    s.engine.Frame(1 / 60.0f);
    s.engine.Frame(1 / 60.0f);
    EXPECT_LT(box.transform().position().y, boxAt.y);
    EXPECT_EQ(s.world().stepCount(), steps + 1);
}

// A short race of two bikes on hills with a box thrown in: everything that decides motion.
uint64_t RunRace() {
    Sandbox s;
    s.Ground(testbed::MakeGrid(300, 60, testbed::RollingHills));
    TestVehicle a = SpawnVehicle(s.engine, VehicleSetup{}, {0, 1, 0}, 0, "A");
    TestVehicle b = SpawnVehicle(s.engine, VehicleSetup{}, {3, 1, 0}, 10, "B");
    s.Box("Crate", {1.5f, 3, 8}, {1, 1, 1}, 20);
    a.SetMotor(300);
    b.SetMotor(280);
    for (int i = 0; i < 400; ++i) {
        // Steering depends on the frame index alone, so both runs receive identical commands.
        a.SetSteer(10 * std::sin(float(i) * 0.03f));
        b.SetSteer(-8 * std::sin(float(i) * 0.02f));
        s.engine.Frame(1 / 60.0f);
    }
    return StateHash(s.engine);
}

TEST(Determinism, TheSameRunGivesTheSameState) {
    const uint64_t first = RunRace();
    // The second run builds a new engine in the same process, so state leaking out of the first
    // would also show up as a different hash.
    EXPECT_EQ(RunRace(), first);
}

// Two states with every pose alike still differ when anything that decides the next steps
// does: a body's velocity or spin, a wheel's spin or its command.
TEST(Determinism, TheHashSeesWhatPosesDoNot) {
    struct Case {
        const char* name;
        std::function<void(TestVehicle&)> change;
    };
    const Case cases[] = {
        {"velocity",
         [](TestVehicle& v) {
             v.body->SetVelocity({0, 0, 0.01f});
         }},
        {"angular velocity",
         [](TestVehicle& v) {
             v.body->SetAngularVelocity({0, 0.01f, 0});
         }},
        {"motor command", [](TestVehicle& v) { v.SetMotor(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hashAfter = [&](bool change) {
            Sandbox s;
            s.FlatGround();
            TestVehicle v = SpawnVehicle(s.engine, VehicleSetup{}, {0, 1, 0});
            s.Steps(25);
            // The change comes after the last step and right before the hash, so it has no time to
            // move anything: the poses stay equal and only the changed value can alter the hash.
            if (change) c.change(v);
            return StateHash(s.engine);
        };
        EXPECT_NE(hashAfter(true), hashAfter(false));
    }
    // A wheel's spin: the same poses, one wheel turning.
    auto spun = [](bool spin) {
        Sandbox s;
        s.FlatGround();
        TestVehicle v = SpawnVehicle(s.engine, VehicleSetup{}, {0, 1, 0});
        v.body->EditSettings().isKinematic = true;  // the body stays where it is
        s.Steps(5);
        // The motor runs for a single step and is then set back to 0, so both runs end with the
        // same command and differ only in the spin the wheel has kept.
        v.SetMotor(spin ? 20 : 0);
        s.Steps(1);
        v.SetMotor(0);
        return std::pair(v.object->transform().position(), StateHash(s.engine));
    };
    const auto [still, stillHash] = spun(false);
    const auto [turning, turningHash] = spun(true);
    EXPECT_EQ(still, turning);
    EXPECT_NE(stillHash, turningHash);
}

TEST(Reset, KeepsLiveBodiesAndForgetsContacts) {
    Sandbox s;
    s.FlatGround();
    auto& gate = s.Box("Gate", {0, 1, 0}, {2, 2, 2});
    gate.EditSettings().isTrigger = true;
    auto& log = gate.gameObject().AddComponent<EventLog>();
    auto& ball = s.Ball("Ball", {0, 1, 0}, 0.3f, 1);
    // Without gravity the ball floats inside the gate, so no exit event can come between the two
    // enters.
    ball.attachedRigidbody()->EditSettings().useGravity = false;
    auto& crate = s.Box("Crate", {5, 3, 0}, {1, 1, 1}, 1);
    s.Seconds(1);
    ASSERT_EQ(log.Joined(), "enter Ball");

    s.world().Reset();
    s.Seconds(3);
    // A fresh world: the ball is found inside again; the crate still falls onto the ground.
    EXPECT_EQ(log.Joined(), "enter Ball | enter Ball");
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);

    s.engine.DestroySceneObjects();
    s.world().Reset();
    s.Steps(2);
    // Before the objects were destroyed this ray would have met the crate or the ground; now
    // neither may remain in the world.
    EXPECT_FALSE(s.world().Raycast({5, 10, 0}, {0, -1, 0}));
}

TEST(Layers, BodiesOnLayersThatDoNotMeetPassThrough) {
    Sandbox s;
    s.FlatGround();
    s.world().SetLayerCollision(2, 6, false);
    // The pair was set as (2, 6) and is asked as (6, 2): the rule holds in both directions.
    EXPECT_FALSE(s.world().LayersCollide(6, 2));
    EXPECT_TRUE(s.world().LayersCollide(2, 2));
    EXPECT_EQ(s.world().CollisionMask(2), ~LayerBit(6));
    auto& low = s.Box("Low", {0, 0.5f, 0}, {1, 1, 1}, 1, 2);
    auto& high = s.Box("High", {0, 3, 0}, {1, 1, 1}, 1, 6);
    s.Seconds(3);
    EXPECT_NEAR(low.transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(high.transform().position().y, 0.5f, 0.01f);  // sunk into the other

    // Meeting again from now on pushes them apart.
    s.world().SetLayerCollision(2, 6, true);
    s.Seconds(3);
    // The boxes start at almost the same point, so this sum is near 0. Adding height difference
    // and horizontal distance accepts a separation in whichever direction they are pushed.
    EXPECT_GT(std::fabs(high.transform().position().y - low.transform().position().y) +
                  glm::distance(Vec2(high.transform().position().x, high.transform().position().z),
                                Vec2(low.transform().position().x, low.transform().position().z)),
              0.5f);
}

TEST(Interpolation, DrawsBetweenStepsAndKeepsThePhysicsPose) {
    for (auto mode : {RigidbodyInterpolation::None, RigidbodyInterpolation::Interpolate,
                      RigidbodyInterpolation::Extrapolate}) {
        SCOPED_TRACE(int(mode));
        Sandbox s;
        auto& box = s.Box("Box", {0, 0, 0}, {1, 1, 1}, 1);
        RigidBody& body = *box.attachedRigidbody();
        body.EditSettings().useGravity = false;
        body.EditSettings().interpolation = mode;
        body.SetVelocity({3, 0, 0});
        // 61 frames of 1/120 s: 25 steps (1.5 m), and the frame 0.42 of a step past the last.
        for (int i = 0; i < 61; ++i) s.engine.Frame(1 / 120.0f);
        const float physics = body.position().x;
        const float drawn = box.transform().position().x;
        EXPECT_NEAR(physics, 1.5f, 1e-3f);
        // 61/120 s is 0.0083 s past the 25th step, which at 3 m/s gives 0.025 m. The expected x is
        // then 1.5 with no interpolation, 1.465 when interpolating from the previous step, and
        // 1.525 when extrapolating.
        const float past = 3 * 0.02f * (61.0f / 120 - 0.5f) / 0.02f;  ///< m moved since the step
        const float shown = mode == RigidbodyInterpolation::None          ? 1.5f
                            : mode == RigidbodyInterpolation::Interpolate ? 1.5f - 0.06f + past
                                                                          : 1.5f + past;
        EXPECT_NEAR(drawn, shown, 1e-3f);
        // The drawn pose is not taken for a teleport at the following steps.
        for (int i = 0; i < 3; ++i) s.engine.Frame(1 / 120.0f);
        // 64 frames make 0.533 s, which holds 26 steps of 0.06 m: 1.56 m. Had the drawn x been
        // taken over as the body's position, the two smoothed modes would be off by 0.025 m or
        // more.
        EXPECT_NEAR(body.position().x, 1.56f, 1e-3f);
        EXPECT_NEAR(body.velocity().x, 3, 1e-4f);
    }
}

TEST(Lifetime, DestroyedBodiesLeaveTheWorld) {
    Sandbox s;
    s.FlatGround();
    auto& table = s.Box("Table", {0, 1, 0}, {2, 0.2f, 2}, 0);
    auto& cup = s.Ball("Cup", {0, 2, 0}, 0.2f, 1);
    s.Seconds(2);
    // The table's top is at 1.1 and the ball's radius is 0.2, so it rests at 1.3.
    ASSERT_NEAR(cup.transform().position().y, 1.3f, 0.01f);
    s.engine.Destroy(table.gameObject());
    s.Seconds(2);
    // The cup had come to rest, and must start falling again once its support is gone.
    EXPECT_NEAR(cup.transform().position().y, 0.2f, 0.01f);
    // A body whose RigidBody goes leaves its collider behind as a static one.
    s.engine.Destroy(*cup.attachedRigidbody());
    s.Steps(1);
    EXPECT_EQ(cup.attachedRigidbody(), nullptr);
    const auto hit = s.world().Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The ray meets the cup's top at about 0.4 before the ground, so a hit on the ground would
    // mean the collider was lost with its body.
    EXPECT_EQ(hit->collider, &cup);
}

}  // namespace
}  // namespace apex
