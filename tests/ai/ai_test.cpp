// The computer rider: waypoint aim, speed table, progress and laps, the physics-step drag and
// roll torque, recovery when airborne, and riding a real motorbike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ai/AI_Bike.h"
#include "tests/player/BikeRig.h"

using namespace apex;
using namespace bike_test;

namespace {

// An AI motorbike; in the air it is weightless and 50 m up, keeping any velocity exactly.
struct AiScene {
    Rig rig;
    Bike bike;
    AI_Bike* ai = nullptr;

    explicit AiScene(bool air, BikeSpec spec = {}) {
        if (air) {
            rig.Weightless();
            spec.at.y = 50;
        } else {
            rig.Ground();
        }
        bike = rig.MakeBike(spec, "MotoEnemy_A");
        ai = &bike.Ride(bike.object->AddComponent<AI_Bike>());
    }
    bool At(const Transform& wp) const {
        return glm::length(bike.position() - wp.position()) < 1e-3f;
    }
};

TEST(AiAim, SteerAndThrottleTowardsTheWaypoint) {
    struct Case {
        const char* what;
        float heading;
        Vec3 target;  // from the bike, world axes
        float steer, throttle;
    } cases[] = {
        {"straight ahead", 0, {0, 0, 20}, 0, 1},
        {"straight behind", 0, {0, 0, -20}, 0, -1},
        {"beside, right", 0, {20, 0, 0}, 1, 0.5f},
        {"beside, left", 0, {-20, 0, 0}, -1, 0.5f},
        {"30 degrees", 0, {10, 0, std::sqrt(300.0f)}, 0.5f, 0.5f},
        {"steer 0.4", 0, {8, 0, std::sqrt(336.0f)}, 0.4f, std::sqrt(0.84f) - 0.4f},
        {"far above, ahead", 0, {0, 30, 20}, 0, 1},
        {"turned bike, target on its right", 90, {0, 0, -20}, 1, 0.5f},
        {"turned bike, target ahead", 90, {20, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiScene s(true, BikeSpec{.heading = c.heading});
        s.rig.Waypoint(Vec3(0, 50, 0) + c.target);
        s.rig.Frame();
        EXPECT_NEAR(s.ai->SteerInput, c.steer, 1e-5f);
        EXPECT_NEAR(s.ai->mototrInput, c.throttle, 1e-5f);
    }
}

TEST(AiStart, BodyTakesTheCentreOfMassAndSmoothDrawing) {
    AiScene s(true);
    s.bike.com->SetLocalPosition({0, -0.2f, 0.1f});
    s.rig.Frame();
    EXPECT_EQ(s.bike.body->centerOfMass(), Vec3(0, -0.2f, 0.1f));
    EXPECT_EQ(s.bike.body->settings().interpolation, RigidbodyInterpolation::Interpolate);
}

TEST(AiAim, TargetOnTheBikeKeepsTheInputs) {
    AiScene s(true);
    s.rig.Waypoint({0, 20, 0});
    s.ai->SteerInput = 0.3f;
    s.ai->mototrInput = -0.6f;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.ai->SteerInput, 0.3f);
    EXPECT_FLOAT_EQ(s.ai->mototrInput, -0.6f);
    EXPECT_EQ(s.ai->myWayPoint, 1);
}

TEST(AiSpeedTable, LimitsSteeringAndPullsBackAboveEighty) {
    AiScene s(true);
    s.rig.Waypoint({0, 50, 5000});  // far ahead: full throttle from the aim
    constexpr float kUnchanged = 99;
    struct Case {
        float reading, steerAngle, throttle;
    } cases[] = {{0, 27, 1}, {29.5f, 27, 1}, {30, kUnchanged, 1}, {30.5f, 8, 1}, {60, 8, 1},
                 {61, 9, 1}, {79, 9, 1},     {81, 9, -1},         {120, 9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        s.ai->SteerAngle = kUnchanged;
        s.bike.Put({0, 50, 0});
        s.bike.SetReading(c.reading);
        s.rig.Frame();
        EXPECT_NEAR(s.ai->CurSpeed, c.reading, 1e-4);
        EXPECT_EQ(s.ai->SteerAngle, c.steerAngle);
        EXPECT_EQ(s.ai->mototrInput, c.throttle);
    }
}

TEST(AiSpeedTable, WheelsGetLastFramesInputs) {
    AiScene s(true);
    s.rig.Waypoint({20, 50, 0});  // beside: steer 1
    s.bike.SetReading(81);
    s.rig.Frame();
    EXPECT_EQ(s.bike.rear->motorTorque, 0);
    EXPECT_EQ(s.bike.front->steerAngle, 0);
    EXPECT_EQ(s.ai->mototrInput, -1);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, -40);
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 9);
}

TEST(AiWaypoints, AdvanceWithinTenOnePerFrameWrapAndCountLaps) {
    AiScene s(true);
    Rig& r = s.rig;
    Transform& a = r.Waypoint({0, 50, 4});
    Transform& b = r.Waypoint({0, 50, 9.9f});
    Transform& c = r.Waypoint({0, 50, 200});

    r.Frame();  // a and b are both within reach: only a counts in this frame
    EXPECT_EQ(s.ai->wayPoint, &a) << "before the first is reached, the first itself";
    EXPECT_EQ(s.ai->currentWaypoint, 1);
    r.Frame();
    EXPECT_EQ(s.ai->currentWaypoint, 2);
    EXPECT_EQ(s.ai->wayPoint, &a) << "set before the step on to c";

    s.bike.Put(c.position() - Vec3(0, 0, 10));  // exactly 10 from c: not yet
    r.Frame();
    EXPECT_EQ(s.ai->currentWaypoint, 2);
    EXPECT_EQ(s.ai->wayPoint, &b);

    s.bike.Put(c.position() - Vec3(0, 0, 5));
    r.Frame();
    EXPECT_EQ(s.ai->currentWaypoint, 0);
    EXPECT_EQ(s.ai->AILap, 1);
    EXPECT_EQ(s.ai->myWayPoint, 3);
    r.Frame();
    EXPECT_EQ(s.ai->wayPoint, &a) << "entry 0 again until entry 0 is reached";
    EXPECT_EQ(s.ai->AILap, 1);
}

TEST(AiWaypoints, SwitchingDistanceIsInTheBikesOwnFrame) {
    AiScene s(true, BikeSpec{.scale = 2});
    s.rig.Waypoint({0, 50, 15});  // 15 m, but 7.5 units of the doubled bike
    s.rig.Frame();
    EXPECT_EQ(s.ai->myWayPoint, 1);
}

TEST(AiWaypoints, NoContainerNeitherStopsNorMovesTheBike) {
    AiScene s(true);
    s.rig.waypoints->SetName("Elsewhere");
    s.rig.Waypoint({0, 50, 1});
    s.ai->SteerInput = 0.25f;
    s.rig.Seconds(2);  // airborne all along: put-backs start, with nowhere to go
    EXPECT_TRUE(s.ai->waypoints.empty());
    EXPECT_EQ(s.ai->myWayPoint, 0);
    EXPECT_FLOAT_EQ(s.ai->SteerInput, 0.25f);
    EXPECT_NEAR(s.bike.position().z, 0, 1e-4f);
}

// Puts the bike back each frame somewhere else, so every put-back shows.
struct Recovery : ::testing::Test {
    AiScene s{true};
    Transform* wp = nullptr;
    const Vec3 away{0, 50, 40};
    std::vector<int> placedAt;  // frames after which the bike stood at the waypoint

    void SetUp() override {
        // Under a turned container: the bike takes the waypoint's own (local) rotation.
        s.rig.waypoints->transform().SetRotation(Turn(90, {0, 1, 0}));
        wp = &s.rig.Waypoint({30, 50, 400});
        wp->SetLocalRotation(Turn(45, {0, 1, 0}));
    }
    void Run(int frames) {
        for (int i = 1; i <= frames; ++i) {
            s.rig.Frame();
            if (s.At(*wp)) {
                placedAt.push_back(i);
                s.bike.Put(away);
            }
        }
    }
};

TEST_F(Recovery, OnePutBackPerAirborneStepEachAfterItsOwnWait) {
    s.rig.Frames(5);          // five airborne steps
    s.ai->SetEnabled(false);  // no more starts; those running go on
    Run(100);
    // Started in steps 1 to 5, each 1.5 s later: frames 76 to 80 of the run.
    ASSERT_EQ(placedAt.size(), 5u);
    EXPECT_NEAR(placedAt[0] + 5, 76, 1);
    for (size_t i = 1; i < placedAt.size(); ++i) EXPECT_EQ(placedAt[i], placedAt[i - 1] + 1);
    EXPECT_GT(std::fabs(glm::dot(s.bike.body->rotation(), wp->localRotation())), 0.99999f);
}

TEST_F(Recovery, PutBackKeepsTheVelocity) {
    s.rig.Frame();
    s.ai->stop = true;
    s.bike.Put({0, 50, 0}, {0, 0, 3});
    for (int i = 0; i < 80 && !s.At(*wp); ++i) s.rig.Frame();
    ASSERT_TRUE(s.At(*wp));
    EXPECT_LT(glm::length(s.bike.body->velocity() - Vec3(0, 0, 3)), 1e-4f);
}

TEST(AiRecovery, PutBackAlsoWhenTheBikeHasLandedMeanwhile) {
    AiScene s(false, BikeSpec{.at = {0, 1.5f, 0}});
    Transform& wp = s.rig.Waypoint({5, 0.45f, 60});
    s.rig.Seconds(1);
    ASSERT_TRUE(s.bike.front->isGrounded() && s.bike.rear->isGrounded());
    EXPECT_GT(glm::length(s.bike.position() - wp.position()), 30);
    s.rig.Seconds(0.6);
    EXPECT_LT(glm::length(s.bike.position() - wp.position()), 0.2f);
}

TEST_F(Recovery, StopFlagKeepsAnAirborneBikeWhereItIs) {
    s.ai->stop = true;
    Run(200);
    EXPECT_TRUE(placedAt.empty());
}

TEST(AiDrag, FollowsSpeedFrontWheelContactAndLean) {
    constexpr float kScene = 0.5f;
    struct Case {
        bool air;
        float reading, drag;
    } cases[] = {{true, 60, 2}, {true, 49, kScene}, {false, 60, 4}, {false, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.air ? "in the air " : "on the ground ") +
                     std::to_string(c.reading));
        AiScene s(c.air);
        s.ai->stop = true;
        s.rig.Frames(c.air ? 0 : 25);  // settle on the ground
        s.bike.body->EditSettings().angularDrag = kScene;
        s.bike.body->SetVelocity({0, 0, c.reading / 3});
        s.rig.Frames(2);
        EXPECT_EQ(s.bike.body->settings().angularDrag, c.drag);
    }
}

TEST(AiRoll, StrongLeanWithSteeringAddsTheRollTorque) {
    struct Case {
        float lean, steer;
        int roll;  // sign of the roll about the bike's forward axis; 0: drag 4 instead
    } cases[] = {{60, 1, 1}, {60, -1, -1}, {60, 0, 0}, {40, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lean " + std::to_string(c.lean) + " steer " + std::to_string(c.steer));
        const Quat lean = Turn(c.lean, {0, 0, 1});
        Rig rig;
        rig.Slope(c.lean);
        Bike b = rig.MakeBike(
            BikeSpec{.at = lean * Vec3(0, 0.45f, 0), .rotation = lean, .lockRoll = false},
            "MotoEnemy_A");
        AI_Bike& ai = b.Ride(b.object->AddComponent<AI_Bike>());
        b.body->EditSettings().angularDrag = 0.5f;
        // No waypoints: the steering input stays as set.
        ai.SteerInput = c.steer;
        rig.Frames(2);
        ASSERT_TRUE(b.front->isGrounded() && b.rear->isGrounded());
        const float roll = (glm::inverse(b.body->rotation()) * b.body->angularVelocity()).z;
        if (c.roll == 0) {
            EXPECT_EQ(b.body->settings().angularDrag, 4);
        } else {
            EXPECT_EQ(b.body->settings().angularDrag, 0.5f);
            EXPECT_GT(roll * float(c.roll), 0.1f);
        }
    }
}

TEST(AiRiding, FollowsTheWaypointsOnARealTrack) {
    AiScene s(false);
    // A square lap; the bike starts facing the first corner.
    for (Vec3 p : {Vec3(0, 0.45f, 25), Vec3(25, 0.45f, 25), Vec3(25, 0.45f, 0), Vec3(0, 0.45f, 0)})
        s.rig.Waypoint(p);
    // Held for a moment as the countdown does, so it starts with its wheels down.
    s.ai->SetEnabled(false);
    s.rig.Seconds(0.5);
    s.ai->SetEnabled(true);
    s.rig.Seconds(40);
    EXPECT_GE(s.ai->myWayPoint, 2) << "it gets round corners";
    EXPECT_GT(glm::length(s.bike.position() - Vec3(0, 0.45f, 0)), 3);
    EXPECT_NE(s.ai->wayPoint, nullptr);
    // The meshes ride on the ground and the engine sound follows the rear wheel.
    EXPECT_NEAR(s.bike.rearMesh->position().y, 0.3f, 0.02f);
    EXPECT_NEAR(s.bike.sound->pitch, s.bike.rear->rpm() / 400, 0.05f);
}

}  // namespace
