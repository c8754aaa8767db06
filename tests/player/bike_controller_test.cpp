// The second controller of the player's motorbike: where it rides differently from MotoBike_01
// (axes on the desktop, its steering limit when slow, gentle righting and air roll, its own
// waypoint container, no GUI pass), and the crash and automatic riding it shares.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/race/myPosition.h"
#include "tests/player/PlayerScene.h"

using namespace apex;
using namespace bike_test;

namespace {

// A player scene whose waypoint container carries the name this controller looks up. The rename is
// done in the constructor, before the first frame runs, so waypoints that a test adds to the rig
// are found from the start.
struct Controller : ControllerScene {
    explicit Controller(Stage stage, BikeSpec spec = {}) : ControllerScene(stage, spec) {
        rig.waypoints->SetName("WayPoint Container");
    }
};

// The columns throttle and steer are what the wheels get, motorInput and steerInput what the
// finger leaves in the fields. Off Android the two can disagree: with the vertical axis at 1 and a
// finger on the reverse button, mototrInput is -1 while the rear wheel still gets 40 x 1.
TEST(BikeController, WheelsFollowTheAxesOffAndroidAndTheButtonsOnIt) {
    struct Case {
        const char* what;
        RuntimePlatform platform;
        std::optional<Rect> finger;  // resting on a button
        float vertical, horizontal;
        bool tilt;  // BikeController.Controls is "Sensor", the phone leans right by 0.25 g
        float throttle, steer;  // what the wheels get, in units of Torque and SteerAngle
        float motorInput, steerInput;
    } cases[] = {
        {"axis forward beats the reverse button", RuntimePlatform::LinuxPlayer, PlayerScene::kBack,
         1, 0, false, 1, 0, -1, 0},
        {"throttle button alone drives nothing", RuntimePlatform::LinuxPlayer,
         PlayerScene::kForward, 0, 0, false, 0, 0, 1, 0},
        {"half back, full left", RuntimePlatform::WindowsPlayer, std::nullopt, -0.5f, -1, false,
         -0.5f, -1, 0, 0},
        {"steer button alone turns nothing", RuntimePlatform::OSXPlayer, PlayerScene::kRight, 0, 0,
         false, 0, 0, 0, 1},
        {"Android: axes count for nothing", RuntimePlatform::Android, std::nullopt, 1, 1, false, 0,
         0, 0, 0},
        {"Android: the throttle button", RuntimePlatform::Android, PlayerScene::kForward, 0, 0,
         false, 1, 0, 1, 0},
        {"Android: the right button", RuntimePlatform::Android, PlayerScene::kRight, 0, -1, false,
         0, 1, 0, 1},
        {"Android: tilt when the scheme is Sensor", RuntimePlatform::Android, PlayerScene::kLeft, 0,
         0, true, 0, 0.5f, 0, -1},
        {"the iPhone is not Android", RuntimePlatform::IPhonePlayer, PlayerScene::kForward, 1, 0,
         false, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case, so that no finger, axis value or input field carries over into the
        // next one.
        Controller s(Stage::Air);
        s.rig.input.SetPlatform(c.platform);
        s.rig.input.SetAxis("Vertical", c.vertical);
        s.rig.input.SetAxis("Horizontal", c.horizontal);
        if (c.tilt) {
            BikeController::Controls = "Sensor";
            s.rig.input.SetTilt({0.25f, 0, 0});
        }
        s.moto->SteerAngle = 10;
        s.rig.Frame();
        // Press runs a frame of its own, in which the finger has just landed and has no effect
        // yet.
        if (c.finger) s.Press(0, *c.finger);
        s.rig.Frames(2);  // resting: the button sets its input, the next frame's wheels see it
        s.moto->SteerAngle = 10;  // the slow band says 9; keep the scene's value this frame
        s.rig.Frame();
        EXPECT_FLOAT_EQ(s.moto->mototrInput, c.motorInput);
        EXPECT_FLOAT_EQ(s.moto->SteerInput, c.steerInput);
        // The torque in manual riding is 40, so half back gives 40 x -0.5 = -20. In the tilt case
        // 0.25 g becomes half the limit, 5 of 10 degrees, although the finger on the left button
        // has put -1 into SteerInput.
        EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 40 * c.throttle);
        EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 10 * c.steer);
    }
}

TEST(BikeController, SteeringTableIsNineWhenSlowInManualRiding) {
    Controller s(Stage::Air);
    // Far out of reach, so automatic riding keeps a target through the whole table.
    s.rig.Waypoint({0, 50, 5000});
    // A value that no band assigns. It shows that a reading of exactly 30 belongs neither to the
    // slow band nor to the one above it: the limit written before the frame survives.
    constexpr float kUnchanged = 99;
    struct Case {
        float reading, manual, automatic;
    } cases[] = {{0, 9, 27},    {20, 9, 27}, {29.5f, 9, 27}, {30, kUnchanged, kUnchanged},
                 {30.5f, 8, 8}, {61, 4, 9},  {85, 4, 9},     {101, 2, 9},
                 {121, 1, 9}};
    for (bool automatic : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.reading) + (automatic ? " automatic" : " manual"));
            s.moto->auto_ = automatic;
            // Written again for each case; otherwise the reading of 30 would still show the 9 or
            // 27 left by the 29.5 case.
            s.moto->SteerAngle = kUnchanged;
            s.bike.Put({0, 50, 0});
            // Set after Put, which also takes a velocity.
            s.bike.SetReading(c.reading);
            s.rig.Frame();
            EXPECT_EQ(s.moto->SteerAngle, automatic ? c.automatic : c.manual);
        }
}

// Pitch is strong and differs by direction: throttle 1 with w gives 1500, throttle -0.5 with s
// gives -4250. Roll is at most 1 here and turns against the sign of the steering. Holding a and d
// together at steer 0.5 gives the same roll as d alone at steer 1.
TEST(BikeController, AirTorquesRollGentlyAndPitchAsTheFirstController) {
    struct Case {
        std::vector<std::string> keys;
        float throttle, steer;
        Vec3 torque;  // in the bike's frame
    } cases[] = {
        {{"w"}, 1, 0, {1500, 0, 0}}, {{"s"}, -0.5f, 0, {-4250, 0, 0}},  {{"d"}, 0, 1, {0, 0, -1}},
        {{"a"}, 0, -1, {0, 0, 1}},   {{"a", "d"}, 0, 0.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        // Heading 90 turns the bike's axes away from the world's, so a torque applied in world
        // axes would show up in the wrong component. The roll must be unlocked for the a and d
        // cases to turn anything.
        Controller s(Stage::Air, BikeSpec{.heading = 90, .lockRoll = false});
        s.rig.Frame();
        // Written straight into the fields because a button can give only -1 or 1, and the table
        // needs halves too.
        s.moto->mototrInput = c.throttle;
        s.moto->SteerInput = c.steer;
        s.rig.Frame([&](InputState& in) {
            for (const std::string& k : c.keys) in.KeyDown(k);
        });
        // Starting from rest, one physics step of 0.02 s gives a spin of torque x time / inertia,
        // taken axis by axis in the bike's frame. For w that is 1500 x 0.02 = 30, divided by the
        // inertia about x.
        const Vec3 want = c.torque * 0.02f / s.bike.body->inertiaTensor();
        const Vec3 got = LocalSpin(s.bike);
        // One percent of the expected spin is allowed, plus a tiny constant so that axes expecting
        // 0 have some tolerance as well.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 0.01f * std::fabs(want[i]) + 1e-6f);
    }
}

TEST(BikeController, StrongLeanWithFullSteeringGetsOnlyATenthOfANewtonMetre) {
    // On a 60 degree slope both wheels stand; the first controller's 5000 N m spins the bike
    // at more than 2 rad/s in two frames (riding_test), this one's 0.1 N m barely at all.
    const Quat lean = Turn(60, {0, 0, 1});
    // The start point is turned together with the bike: 0.45 m along the slope's normal, about
    // (-0.39, 0.23, 0), not straight up. That way both wheels meet the surface.
    Controller s(Stage::Bare,
                 BikeSpec{.at = lean * Vec3(0, 0.45f, 0), .rotation = lean, .lockRoll = false});
    s.rig.Slope(60);
    // Chosen to differ from 8, so that the check below can tell whether the controller replaced
    // the drag.
    s.bike.body->EditSettings().angularDrag = 0.5f;
    s.moto->SteerInput = 1;
    s.rig.Frames(2);
    // Without both wheels on the slope the small spin below would say nothing about righting on
    // the ground, so the test stops here if one hangs free.
    ASSERT_TRUE(s.bike.front->isGrounded() && s.bike.rear->isGrounded());
    EXPECT_EQ(s.bike.body->settings().angularDrag, 0.5f) << "righting, not the drag of 8";
    EXPECT_LT(std::fabs(LocalSpin(s.bike).z), 0.05f);
}

TEST(BikeController, CountsTheWayPointContainerNotWaypoints) {
    Controller s(Stage::Air);
    Transform& mine = s.rig.Waypoint({0, 50, 10});
    GameObject& other = s.rig.engine.CreateObject("Waypoints");
    // A decoy 1 m from the bike. If the container named Waypoints were used, this child would be
    // in the list in place of the real waypoint.
    s.rig.engine.CreateObject("Elsewhere", &other).transform().SetPosition({0, 50, 1});
    s.rig.Frame();
    EXPECT_EQ(s.moto->waypointContainer, s.rig.waypoints);
    EXPECT_EQ(s.moto->waypoints, std::vector<Transform*>{&mine});
    // The waypoint is 10 m away, inside the reach of 15, so the first frame already counts it.
    EXPECT_EQ(s.moto->myWayPoint, 1);
}

// 2.5 m/s reads as 3 x 2.5 = 7.5. Each controller class has its own mySpeed, so riding with this
// one must leave the value of MotoBike_01 at 0.
TEST(BikeController, PublishesItsOwnSpeedReadingAndDrawsNoGui) {
    Controller s(Stage::Air);
    s.bike.Put({0, 50, 0}, {0, 0, 2.5f});
    s.rig.Frame();
    EXPECT_EQ(BikeController::mySpeed, 8);  // 7.5 to the even 8
    EXPECT_EQ(s.moto->PublishedSpeed(), 8);
    EXPECT_EQ(MotoBike_01::mySpeed, 0);
    EXPECT_TRUE(s.rig.gui->DisplayList().empty());
}

// The limit itself does not crash: 50 rides on, 51 goes down. In both cases stop is false after
// 1.4 s, so the position and the rider's clips are what tell a finished crash from none.
TEST(BikeController, CrashesAboveFiftyAndStandsAtTheLastWaypoint) {
    for (float reading : {50.0f, 51.0f}) {
        SCOPED_TRACE(reading);
        Controller s(Stage::Air);
        // About 400 m off. At a reading of 50 the bike flies roughly 16.7 m/s, some 23 m in 1.4 s,
        // so it can be near this point only if it was put there.
        Transform& wp = s.rig.Waypoint({30, 50, 400});
        s.bike.SetReading(reading);
        s.rig.Frame();
        // Written after the frame, which computes CurSpeed from the velocity, so that the limit is
        // tested with exactly 50 and no rounding error.
        s.moto->CurSpeed = reading;
        s.rig.engine.Send(*s.bike.object, "PlayerDown");
        const bool crash = reading > 50;
        EXPECT_EQ(s.moto->stop, crash);
        EXPECT_EQ(s.bike.body->IsSleeping(), crash);
        EXPECT_EQ(s.rig.cameraEar->got.size(), crash ? 1u : 0u);
        s.rig.Seconds(1.4);
        EXPECT_FALSE(s.moto->stop);
        // Put back at most a few frames ago, or still flying on far from it.
        EXPECT_EQ(glm::length(s.bike.position() - wp.position()) < 2, crash);
        EXPECT_EQ(s.rig.riderAnim->History(),
                  crash ? (std::vector<std::string>{"Play Crash", "Play DriveLoop"})
                        : std::vector<std::string>{});
    }
}

// Automatic riding fills SteerInput and mototrInput, but off Android the wheels read the axes. So
// the rear wheel gets 0 while mototrInput is 0.5, and 15 x 1 once the vertical axis is pushed.
// Automatic riding still counts through Torque, which it lowers from 40 to 15.
TEST(BikeController, AutoRidesTheWaypointsButOnTheDesktopOnlyTheAxesTurnTheWheels) {
    Controller s(Stage::Air);
    s.rig.input.SetPlatform(RuntimePlatform::LinuxPlayer);
    s.rig.Waypoint({100, 50, 100});  // ahead and to the right
    s.rig.engine.Send(*s.bike.object, "Auto");
    s.rig.Frames(2);
    EXPECT_TRUE(s.moto->auto_);
    EXPECT_FLOAT_EQ(s.moto->Torque, 15);
    EXPECT_GT(s.moto->SteerInput, 0.5f);
    EXPECT_FLOAT_EQ(s.moto->mototrInput, 0.5f);
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 0);
    EXPECT_TRUE(s.rig.blur->enabled());
    s.rig.input.SetAxis("Vertical", 1);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 15);
}

}  // namespace
