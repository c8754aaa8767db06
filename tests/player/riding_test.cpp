// The player's motorbike on real physics: riding, the physics-step torques and drag, wheel
// meshes and sound, the crash sequence, the reset button and the GUI pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/player/PlayerScene.h"

using namespace apex;
using namespace bike_test;

namespace {

// The start is taken after half a second of settling, so the height check compares two resting
// heights. The bike faces +z, so driving shows in z, while x stays near zero until the second
// finger steers.
TEST(Riding, ThrottleDrivesForwardAndPositiveSteerTurnsRight) {
    PlayerScene s(Stage::Ground);
    s.rig.Seconds(0.5);
    const Vec3 start = s.bike.position();
    s.Press(0, PlayerScene::kForward);
    s.rig.Seconds(3);
    const Vec3 moved = s.bike.position() - start;
    EXPECT_GT(moved.z, 1);
    EXPECT_LT(std::fabs(moved.x), 0.1f);
    EXPECT_GT(s.moto->CurSpeed, 3);
    EXPECT_NEAR(s.bike.position().y, start.y, 0.05f) << "still on its wheels";

    // The wheel meshes spin by last step's rpm and the engine sound follows the rear wheel.
    for (int i = 0; i < 5; ++i) {
        // These are read before the frame because the meshes turn by the rpm of the step before;
        // read afterwards, they would belong to the next turn.
        const float rpmF = s.bike.front->rpm(), rpmR = s.bike.rear->rpm();
        const float spinF = s.moto->RotVal1, spinR = s.moto->RotVal2;
        s.rig.Frame();
        // One rpm is 6 degrees a second, so at 100 rpm a step of 0.02 s adds 12 degrees.
        EXPECT_NEAR(s.moto->RotVal1, spinF + rpmF * 6 * 0.02f, 1e-3f);
        EXPECT_NEAR(s.moto->RotVal2, spinR + rpmR * 6 * 0.02f, 1e-3f);
        EXPECT_FLOAT_EQ(s.bike.sound->pitch, rpmR / 400);
    }
    EXPECT_GT(s.bike.rear->rpm(), 0);

    // A second pointer presses the steering button while pointer 0 still holds the throttle.
    s.Press(1, PlayerScene::kRight);
    s.rig.Seconds(2);
    // A sideways part of 0.2 means a turn of at least about 11.5 degrees to the right.
    EXPECT_GT(s.bike.forward().x, 0.2f);
    EXPECT_GT(s.bike.position().x, start.x + 0.2f);
}

TEST(Riding, ReverseButtonDrivesBackwards) {
    PlayerScene s(Stage::Ground);
    s.rig.Seconds(0.5);
    const Vec3 start = s.bike.position();
    s.Press(0, PlayerScene::kBack);
    s.rig.Seconds(2);
    EXPECT_LT(s.bike.position().z, start.z - 0.5f);
}

// The keys choose the axis and the inputs give sign and size. "w" is worth 1500 and "s" 8500 per
// unit of throttle, and together they add up to 10000. "a" and "d" each add -550 times the
// steering, both with the same sign, so the two at -0.5 give 275 + 275 = 550. Without a key, full
// inputs turn nothing.
TEST(AirControl, HeldKeysAddTorquesInTheBikeFrame) {
    struct Case {
        std::vector<std::string> keys;
        float throttle, steer;
        Vec3 torque;  // expected, in the bike's frame
    } cases[] = {
        {{"w"}, 1, 0, {1500, 0, 0}},         {{"w"}, -1, 0, {-1500, 0, 0}},
        {{"s"}, 0.5f, 0, {4250, 0, 0}},      {{"w", "s"}, 1, 0, {10000, 0, 0}},
        {{"d"}, 0, 1, {0, 0, -550}},         {{"a"}, 0, 1, {0, 0, -550}},
        {{"a", "d"}, 0, -0.5f, {0, 0, 550}}, {{}, 1, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys) + " throttle " + std::to_string(c.throttle) +
                     " steer " + std::to_string(c.steer));
        // Turned, so world and bike axes differ.
        PlayerScene s(Stage::Air, BikeSpec{.heading = 90, .lockRoll = false});
        s.rig.Frame();
        // The inputs are set first and the keys go down in the next frame, so exactly one step of
        // torque is measured.
        s.moto->mototrInput = c.throttle;
        s.moto->SteerInput = c.steer;
        s.rig.Frame([&](InputState& in) {
            for (const std::string& k : c.keys) in.KeyDown(k);
        });
        const Vec3 inertia = s.bike.body->inertiaTensor();
        // From rest, one step of torque leaves a spin of torque * time / inertia, taken axis by
        // axis in the bike's frame.
        const Vec3 want = c.torque * 0.02f / inertia;
        const Vec3 got = LocalSpin(s.bike);
        // The tolerance is one percent of the expected spin plus a small floor for the axes that
        // should stay at zero.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 0.01f * std::fabs(want[i]) + 1e-4f);
    }
}

TEST(AngularDrag, FollowsSpeedAndFrontWheelContact) {
    // It differs from both 3 and 8, so a drag that the bike's script left alone can be told from
    // one it set.
    constexpr float kScene = 0.5f;  // what the scene gave the body
    struct Case {
        bool noseDown;  // front wheel on the ground, rear in the air; otherwise all in the air
        float reading;
        float drag;
    } cases[] = {
        {false, 60, 3}, {false, 51, 3}, {false, 49, kScene}, {true, 60, 8}, {true, 40, kScene}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.noseDown ? "nose down " : "in the air ") +
                     std::to_string(c.reading));
        // Tipped 20 degrees forward at this height, the front wheel touches the ground and the
        // rear one hangs clear.
        PlayerScene s(c.noseDown ? Stage::Ground : Stage::Air,
                      BikeSpec{.at = {0, 0.55f, 0}, .rotation = Turn(20, {1, 0, 0})});
        // Without weight the bike keeps its tipped pose; gravity would bring the rear wheel down
        // and change the case.
        if (c.noseDown) s.rig.Weightless();
        s.bike.body->EditSettings().angularDrag = kScene;
        // On this bike a reading is three times the speed in m/s, so 60 needs 20 m/s.
        s.bike.body->SetVelocity({0, 0, c.reading / 3});
        s.rig.Frames(2);
        EXPECT_NEAR(s.moto->CurSpeed, c.reading, 2);
        // The contact is checked too, as the expected drag means nothing if the wheels are not
        // where the case says.
        EXPECT_TRUE(s.bike.front->isGrounded() == c.noseDown && !s.bike.rear->isGrounded());
        EXPECT_EQ(s.bike.body->settings().angularDrag, c.drag);
    }
}

// With both wheels down, a lean of 46 degrees or more together with steering gives a roll torque.
// A lean of 30 with full steering, or 60 with none, gets drag 8 instead. The steering's sign sets
// the direction of the roll.
TEST(Righting, StrongLeanWithSteeringRollsTheBikeOtherwiseDragHoldsIt) {
    constexpr float kScene = 0.5f;
    struct Case {
        float lean, steer;
        int roll;  // sign of the roll torque about the bike's forward axis; 0: drag 8 instead
    } cases[] = {{60, 1, 1}, {60, -1, -1}, {60, 0, 0}, {30, 1, 0}, {46, 0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lean " + std::to_string(c.lean) + " steer " + std::to_string(c.steer));
        const Quat lean = Turn(c.lean, {0, 0, 1});
        PlayerScene s(
            Stage::Bare,
            BikeSpec{.at = lean * Vec3(0, 0.45f, 0), .rotation = lean, .lockRoll = false});
        // The ground is tilted by the same angle as the bike, so both wheels stand on it although
        // the bike leans in the world.
        s.rig.Slope(c.lean);
        s.bike.body->EditSettings().angularDrag = kScene;
        s.moto->SteerInput = c.steer;
        s.rig.Frames(2);
        ASSERT_TRUE(s.bike.front->isGrounded() && s.bike.rear->isGrounded());
        const float roll = LocalSpin(s.bike).z;
        if (c.roll == 0) {
            EXPECT_EQ(s.bike.body->settings().angularDrag, 8);
            EXPECT_LT(std::fabs(roll), 0.5f);
        } else {
            // Drag 8 would hold back the roll, so the rolling cases must find the scene's own
            // value untouched.
            EXPECT_EQ(s.bike.body->settings().angularDrag, kScene);
            // Multiplying by the expected sign checks direction and strength at once.
            EXPECT_GT(roll * float(c.roll), 2);
        }
    }
}

TEST(WheelMeshes, StandOnTheGroundOrHangAtFullTravel) {
    for (bool air : {false, true}) {
        SCOPED_TRACE(air ? "in the air" : "on the ground");
        PlayerScene s(air ? Stage::Air : Stage::Ground);
        s.rig.Seconds(1);
        for (auto [wheel, mesh] :
             {std::pair{s.bike.front, s.bike.frontMesh}, std::pair{s.bike.rear, s.bike.rearMesh}}) {
            // The origin is read after the run, so the wanted place is measured from where the
            // wheel is by then.
            const Vec3 origin = wheel->transform().position();
            // In the air the mesh hangs the full 0.2 of travel below the wheel's origin; on the
            // ground its centre stands 0.3 above the surface.
            const Vec3 want = air ? origin - Vec3(0, 0.2f, 0) : Vec3(origin.x, 0.3f, origin.z);
            const Vec3 got = mesh->position();
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2e-3f);
        }
    }
}

// The heading of 40 degrees makes a mesh that ignores the bike's own rotation fail.
TEST(WheelMeshes, TurnWithTheSteerAngleAndSpinAboutTheAxle) {
    PlayerScene s(Stage::Air, BikeSpec{.heading = 40});
    s.moto->SteerInput = 1;
    // The spin angle is set by hand; off the ground the front wheel does not turn, so it is still
    // 30 when the mesh is placed.
    s.moto->RotVal1 = 30;
    s.rig.Frames(3);  // the table's 25 degrees reach the wheel, then a step places the mesh
    ASSERT_FLOAT_EQ(s.bike.front->steerAngle, 25);
    const Quat want = s.bike.front->transform().rotation() * EulerToQuat({30, 25, 0});
    // The absolute value is needed because a quaternion and its negative are the same rotation;
    // 0.99999 allows about half a degree.
    EXPECT_GT(std::fabs(glm::dot(s.bike.frontMesh->rotation(), want)), 0.99999f);
    // The mesh's forward axis is brought into the body's frame to take the heading out. A spin of
    // 30 followed by a turn of 25 gives x near 0.37 and y near -0.5.
    const Vec3 ahead =
        glm::inverse(s.bike.body->rotation()) * (s.bike.frontMesh->rotation() * Vec3(0, 0, 1));
    EXPECT_GT(ahead.x, 0.3f) << "turned to the right";
    EXPECT_LT(ahead.y, -0.3f) << "rolled forward about the axle";
}

// The crash tests start in the air at a reading of 51, just over the limit of 50, with one
// waypoint far away and turned 90 degrees. The frame in SetUp lets the bike take in the speed and
// the waypoint; if the speed is wrong, the failed assertion there keeps the test body from
// running.
struct Crash : ::testing::Test {
    PlayerScene s{Stage::Air};
    Transform* wp = nullptr;
    void SetUp() override {
        wp = &s.rig.Waypoint({30, 50, 400});
        wp->SetLocalRotation(Turn(90, {0, 1, 0}));
        s.bike.SetReading(51);
        s.rig.Frame();
        ASSERT_EQ(s.moto->CurSpeed, 51);
    }
    bool AtWaypoint() const { return glm::length(s.bike.position() - wp->position()) < 1e-3f; }
    const std::vector<std::string>& Clips() const { return s.rig.riderAnim->History(); }
};

// Exactly 50 is not enough. The two seconds outlast the 1.3 s wait, so a reset that was started by
// mistake would show up.
TEST_F(Crash, OnlyAboveFifty) {
    s.moto->CurSpeed = 50;
    s.rig.engine.Send(*s.bike.object, "PlayerDown");
    EXPECT_FALSE(s.moto->stop);
    EXPECT_FALSE(s.bike.body->IsSleeping());
    EXPECT_TRUE(Clips().empty());
    s.rig.Seconds(2);
    EXPECT_FALSE(AtWaypoint());
    EXPECT_TRUE(s.rig.cameraEar->got.empty());
}

// Clip, sound and sleep come at once with the knock, the return later. The checks fall at about
// 1.12 s, still lying, and 1.32 s, back at the waypoint, on either side of the 1.3 s wait.
TEST_F(Crash, RiderFallsAndTheBikeStandsAtTheLastWaypointAfterOnePointThreeSeconds) {
    s.rig.engine.Send(*s.bike.object, "PlayerDown");
    EXPECT_TRUE(s.moto->stop);
    EXPECT_TRUE(s.bike.body->IsSleeping());
    EXPECT_EQ(Clips(), std::vector<std::string>{"Play Crash"});
    EXPECT_EQ(s.rig.cameraEar->got, std::vector<std::string>{"Crash"});

    // The controls go on meanwhile; a second knock on the sleeping bike does nothing.
    s.rig.Seconds(0.5);
    s.moto->mototrInput = 1;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 40);
    // The second knock comes about 0.52 s in. Had it restarted the wait, the bike would still be
    // down at the last checks, and the camera would have been told twice.
    s.rig.engine.Send(*s.bike.object, "PlayerDown");
    s.rig.Seconds(0.6);
    EXPECT_TRUE(s.moto->stop);
    EXPECT_TRUE(s.bike.body->IsSleeping()) << "wheel torque does not wake it";
    EXPECT_FALSE(AtWaypoint());

    s.rig.Seconds(0.2);
    EXPECT_FALSE(s.moto->stop);
    EXPECT_FALSE(s.bike.body->IsSleeping());
    EXPECT_EQ(Clips(), (std::vector<std::string>{"Play Crash", "Play DriveLoop"}));
    EXPECT_TRUE(AtWaypoint());
    EXPECT_GT(std::fabs(glm::dot(s.bike.body->rotation(), wp->localRotation())), 0.99999f);
    EXPECT_EQ(s.rig.cameraEar->got.size(), 1u);
}

// Five seconds with time stopped must count for nothing. After that 1.2 s is still too short and
// 1.4 s is enough, so the whole wait runs on game time.
TEST_F(Crash, WaitStandsStillWhileTheGameIsPaused) {
    s.rig.engine.Send(*s.bike.object, "PlayerDown");
    s.rig.engine.time().SetTimeScale(0);
    s.rig.Seconds(5);
    EXPECT_TRUE(s.moto->stop);
    EXPECT_FALSE(AtWaypoint());
    s.rig.engine.time().SetTimeScale(1);
    s.rig.Seconds(1.2);
    EXPECT_TRUE(s.moto->stop);
    s.rig.Seconds(0.2);
    EXPECT_FALSE(s.moto->stop);
    EXPECT_TRUE(AtWaypoint());
}

// The race flag silences the message to the camera and nothing else here: the bike still stops and
// the rider still falls.
TEST_F(Crash, NoCrashSoundWhileTheRaceIsPausedOrOver) {
    myPosition::isDone = true;
    s.rig.engine.Send(*s.bike.object, "PlayerDown");
    EXPECT_TRUE(s.moto->stop);
    EXPECT_EQ(Clips(), std::vector<std::string>{"Play Crash"});
    EXPECT_TRUE(s.rig.cameraEar->got.empty());
    EXPECT_EQ(s.rig.engine.log().MissingReceivers(), 0);
}

TEST(ResetButton, PutsTheBikeAtTheLastWaypointKeepingItsVelocity) {
    PlayerScene s(Stage::Air);
    // Under a turned container: the bike takes the waypoint's own (local) rotation.
    s.rig.waypoints->transform().SetRotation(Turn(90, {0, 1, 0}));
    Transform& wp = s.rig.Waypoint({100, 50, 0});
    wp.SetLocalRotation(Turn(30, {0, 1, 0}));
    s.moto->UpR = {500, 300, 100, 100};
    const Vec3 v{0, 0, 5};
    s.bike.body->SetVelocity(v);
    s.rig.Frame();
    // The reset goes to the waypoint the bike has stored, so it must have picked this one up
    // before the click.
    ASSERT_EQ(s.moto->wayPoint, &wp);

    const glm::vec2 at = Centre(s.moto->UpR);
    s.rig.Frame([at](InputState& in) {
        in.MouseMove(at);
        in.MouseDown(0, at);
    });
    // Pressing alone moves nothing; the button acts when the mouse is let go over it.
    EXPECT_GT(glm::length(s.bike.position() - wp.position()), 10);
    s.rig.Frame([at](InputState& in) { in.MouseUp(0, at); });
    EXPECT_LT(glm::length(s.bike.position() - wp.position()), 1e-3f);
    // The waypoint's world rotation is 90 + 30 = 120 degrees, so 30 here proves that its local one
    // was taken.
    EXPECT_GT(std::fabs(glm::dot(s.bike.body->rotation(), Turn(30, {0, 1, 0}))), 0.99999f);
    EXPECT_LT(glm::length(s.bike.body->velocity() - v), 1e-4f);
    s.rig.Frame();
    // The kept velocity of 5 carries the bike 0.1 m further along z in the next step.
    EXPECT_LT(glm::length(s.bike.position() - (wp.position() + v * 0.02f)), 1e-3f);
}

TEST(Hud, PausePictureAndResetButtonOnTheVirtualScreenUnlessTheRaceIsDone) {
    PlayerScene s(Stage::Air);
    // Half the virtual 1280 x 800 in both directions, so each rectangle set below is drawn at half
    // its numbers.
    s.rig.input.SetScreenSize(640, 400);
    Texture* pause = s.rig.Own(std::make_unique<Texture>("Pause", 64, 64));
    GuiStyle* style = s.rig.Own(std::make_unique<GuiStyle>("Reset"));
    s.moto->PauseTex = pause;
    s.moto->PauseR = {100, 100, 200, 100};
    s.moto->UpR = {400, 200, 80, 60};
    s.moto->ResetStyle = style;
    s.rig.Frame();
    const auto& drawn = s.rig.gui->DisplayList();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, GuiItem::Kind::Texture);
    EXPECT_EQ(drawn[0].texture, pause);
    // Halved, the rectangle is 100 by 50 at (50, 50). The square picture keeps its shape at 50 by
    // 50, and the spare 50 in width is split, which moves x to 75.
    EXPECT_EQ(drawn[0].rect, (Rect{75, 50, 50, 50})) << "half size, square kept in the middle";
    EXPECT_TRUE(drawn[0].alphaBlend);
    EXPECT_EQ(drawn[1].kind, GuiItem::Kind::Button);
    EXPECT_EQ(drawn[1].rect, (Rect{200, 100, 40, 30}));
    EXPECT_EQ(drawn[1].text, "");
    EXPECT_EQ(drawn[1].style, style);

    myPosition::isDone = true;
    s.rig.Frame();
    EXPECT_TRUE(s.rig.gui->DisplayList().empty());
}

}  // namespace
