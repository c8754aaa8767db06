// The player's controls: speed reading and steering table, waypoint progress, automatic riding,
// the touch buttons and tilt steering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/player/BikeParts.h"
#include "tests/player/PlayerScene.h"

using namespace apex;
using namespace bike_test;

namespace {

// Both neighbours are covered: 2.5 goes down to 2 and 3.5 up to 4, since the even number wins.
// Away from the half, 2.49 and 7.6 go to the nearest whole number.
TEST(SpeedReading, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float in, out;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {4.5f, 4}, {7.6f, 8}, {0.5f, 0}, {2.49f, 2}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(bike::RoundHalfEven(c.in), c.out) << c.in;
}

// The velocities lie along different axes, the last one straight up, so the reading is taken from
// the full length of the velocity and not just its level part.
TEST(SpeedReading, IsThreeTimesTheVelocityAndPublishedRounded) {
    PlayerScene s(Stage::Air);
    // Speeds whose reading is exact: 1.5, 4.5 and 7.5 tell half-to-even from half-up.
    struct Case {
        Vec3 velocity;
        float reading, published;
    } cases[] = {{{0, 0, 0.5f}, 1.5f, 2}, {{1.5f, 0, 0}, 4.5f, 4}, {{0, 2.5f, 0}, 7.5f, 8}};
    for (const Case& c : cases) {
        s.bike.Put({0, 50, 0}, c.velocity);
        s.rig.Frame();
        EXPECT_FLOAT_EQ(s.moto->CurSpeed, c.reading);
        EXPECT_EQ(MotoBike_01::mySpeed, c.published) << c.reading;
    }
}

// The limit falls as the reading grows, and automatic riding has its own values at most speeds.
// Exactly 30 matches no band. The throttle cut has a separate limit between 79 and 81 and does not
// coincide with a change of the steering limit.
TEST(SteeringTable, ChoosesTheLimitByReadingInManualAndAutomaticRiding) {
    PlayerScene s(Stage::Air);
    s.rig.Waypoint({0, 50, 5000});  // far ahead: automatic riding asks for full throttle
    constexpr float kUnchanged = 99;
    struct Case {
        float reading;
        float manual, automatic;
        bool cut;  // automatic riding pulls the throttle to -1
    } cases[] = {
        {0, 25, 27, false},   {29.5f, 25, 27, false}, {30, kUnchanged, kUnchanged, false},
        {30.5f, 8, 8, false}, {60, 8, 8, false},      {61, 4, 9, false},
        {79, 4, 9, false},    {81, 4, 9, true},       {85, 4, 9, true},
        {99, 4, 9, true},     {101, 2, 9, true},      {120, 2, 9, true},
        {121, 1, 9, true},
    };
    for (bool automatic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.reading) + (automatic ? " automatic" : " manual"));
            s.moto->auto_ = automatic;
            s.moto->SteerAngle = kUnchanged;
            // Neither 1 nor -1, so the result tells three things apart: left alone by manual
            // riding, full throttle, and cut.
            s.moto->mototrInput = 0.3f;
            // The previous case left the bike moving; each reading starts from the same place.
            s.bike.Put({0, 50, 0});
            s.bike.SetReading(c.reading);
            s.rig.Frame();
            // The reading goes to a velocity and back through floats, hence the tolerance.
            EXPECT_NEAR(s.moto->CurSpeed, c.reading, 1e-4);
            EXPECT_EQ(s.moto->SteerAngle, automatic ? c.automatic : c.manual);
            EXPECT_FLOAT_EQ(s.moto->mototrInput, !automatic ? 0.3f : (c.cut ? -1 : 1));
        }
    }
}

TEST(Start, BodyTakesTheCentreOfMassAndSmoothDrawing) {
    PlayerScene s(Stage::Air);
    // Moved before the first frame, because that is when the body takes over the position of this
    // transform.
    s.bike.com->SetLocalPosition({0, -0.2f, 0.1f});
    s.rig.Frame();
    EXPECT_EQ(s.bike.body->centerOfMass(), Vec3(0, -0.2f, 0.1f));
    EXPECT_EQ(s.bike.body->settings().interpolation, RigidbodyInterpolation::Interpolate);
}

// Within a frame the wheel is turned before the table picks a new limit. So the first frame steers
// 1 x 10 and then stores 25, and the second steers 1 x 25.
TEST(SteeringTable, NewLimitReachesTheFrontWheelInTheNextFrame) {
    PlayerScene s(Stage::Air);
    s.moto->SteerAngle = 10;  // the scene's value
    s.moto->SteerInput = 1;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 10);
    EXPECT_FLOAT_EQ(s.moto->SteerAngle, 25);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 25);
}

// Two counters run side by side: currentWaypoint is an index that wraps to 0, while myWayPoint is
// a running count that does not. A waypoint is reached when its level distance is less than 15,
// and one frame advances by one at most.
TEST(Waypoints, AdvanceWithinFifteenOnePerFrameAndWrap) {
    PlayerScene s(Stage::Air);
    Rig& r = s.rig;
    // Visiting order is depth first, each parent before its children; an inactive one is skipped.
    Transform& a = r.Waypoint({0, 90, 14.9f});  // height does not count: 14.9 m away
    // A child of a, so it comes right after a in the list and before c.
    Transform& b = r.Waypoint({0, 50, 20}, &a);
    r.Waypoint({0, 50, 300}, &a).gameObject().SetActive(false);
    Transform& c = r.Waypoint({0, 50, 200});
    Transform& d = r.Waypoint({200, 50, 200});

    r.Frame();
    EXPECT_EQ(s.moto->waypoints, (std::vector<Transform*>{&a, &b, &c, &d}));
    EXPECT_EQ(s.moto->wayPoint, &a) << "before the first is reached, the first itself";
    EXPECT_EQ(s.moto->currentWaypoint, 1);
    EXPECT_EQ(s.moto->myWayPoint, 1);

    // b is only 20 m away but not closer than 15: nothing more until the bike comes nearer.
    r.Frame();
    EXPECT_EQ(s.moto->currentWaypoint, 1);
    EXPECT_EQ(s.moto->wayPoint, &a);

    // 20 - 5 = 15, and the comparison is strict.
    s.bike.Put({0, 50, 5});  // exactly 15 from b: not yet
    r.Frame();
    EXPECT_EQ(s.moto->currentWaypoint, 1);

    // Within reach of b and c at once: one per frame.
    s.bike.Put({0, 50, 190});
    // Now b is 5 m and c 10 m from the bike, so both would count if a frame could take more than
    // one step.
    b.SetPosition({0, 50, 185});
    r.Frame();
    EXPECT_EQ(s.moto->currentWaypoint, 2);
    r.Frame();
    EXPECT_EQ(s.moto->currentWaypoint, 3);
    // wayPoint is picked before the index moves on. This frame began with index 2, so it took
    // entry 1, which is b, and then advanced the index to 3.
    EXPECT_EQ(s.moto->wayPoint, &b);

    // 5 m from d, the last entry.
    s.bike.Put({195, 50, 200});
    r.Frame();
    EXPECT_EQ(s.moto->currentWaypoint, 0) << "wraps after the last";
    EXPECT_EQ(s.moto->myWayPoint, 4);
    r.Frame();
    EXPECT_EQ(s.moto->wayPoint, &a) << "entry 0 again until entry 0 is reached";
    EXPECT_EQ(s.moto->myWayPoint, 4);
}

// With the container renamed the list stays empty. The waypoint 1 m away would be reached at once
// if it were found, and automatic riding would overwrite the 0.25 if it had a target.
TEST(Waypoints, NoContainerLeavesTheBikeToItsRider) {
    PlayerScene s(Stage::Air);
    s.rig.waypoints->SetName("Elsewhere");
    s.rig.Waypoint({0, 50, 1});
    s.moto->Auto();
    s.moto->SteerInput = 0.25f;
    s.rig.Frames(3);
    EXPECT_TRUE(s.moto->waypoints.empty());
    EXPECT_EQ(s.moto->myWayPoint, 0);
    EXPECT_FLOAT_EQ(s.moto->SteerInput, 0.25f);
    s.moto->Reset();  // nowhere to go: stays put
    EXPECT_NEAR(s.bike.position().y, 50, 1e-4);
}

// The waypoint is 20 m away, beyond the reach of 15, so it remains the target. Manual riding comes
// first to show that the inputs, the blur and the clip change because of Auto and not because of
// the waypoint.
TEST(AutomaticRiding, SteersToTheWaypointWithGentleTorqueBlurAndRiderClip) {
    PlayerScene s(Stage::Air);
    s.rig.Waypoint({20, 50, 0});  // straight beside: steer 1, throttle 0.5
    s.rig.Frame();
    EXPECT_EQ(s.moto->SteerInput, 0) << "manual riding leaves the inputs to the controls";
    EXPECT_FALSE(s.rig.blur->enabled());

    s.rig.engine.Send(*s.bike.object, "Auto");
    EXPECT_TRUE(s.moto->auto_);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.moto->SteerInput, 1);
    EXPECT_FLOAT_EQ(s.moto->mototrInput, 0.5f);
    EXPECT_EQ(s.moto->Torque, 15);
    EXPECT_TRUE(s.rig.blur->enabled());
    EXPECT_EQ(s.rig.riderAnim->History(), std::vector<std::string>{"Play Wheelie"});
    EXPECT_EQ(s.moto->SteerAngle, 27);

    s.rig.Frame();
    // The wheel gets torque times throttle, 15 x 0.5 = 7.5, where manual riding would start from
    // 40.
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 15 * 0.5f);
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 27);
    EXPECT_EQ(s.rig.riderAnim->History().size(), 2u) << "played again every frame";
}

// The order inside a frame decides this. The waypoint sets the throttle to 1, the wheel takes it,
// and then the cut writes -1, which the next frame's waypoint step replaces before the wheel looks
// again. Reading mototrInput after a frame therefore shows a value the wheel does not use.
TEST(AutomaticRiding, ThrottleCutAboveEightyNeverReachesTheRearWheel) {
    PlayerScene s(Stage::Air);
    s.rig.Waypoint({0, 50, 5000});
    s.moto->Auto();
    s.bike.SetReading(85);
    s.rig.Frame();
    EXPECT_EQ(s.moto->mototrInput, -1);
    EXPECT_EQ(s.moto->SteerAngle, 9);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 15) << "the waypoint's full throttle, not -15";

    // The buttons still work and have the last word over the cut.
    s.Press(0, PlayerScene::kForward);
    // The finger rests now, and the button writes its 1 after the cut has written -1.
    s.rig.Frame();
    EXPECT_EQ(s.moto->mototrInput, 1);
}

// A target on the bike itself has no direction: the inputs stay as they were.
TEST(AutomaticRiding, TargetOnTheBikeKeepsTheInputs) {
    PlayerScene s(Stage::Air);
    // 40 m straight below: the level distance is 0, which leaves nothing to divide by for a
    // direction but still counts as reached.
    s.rig.Waypoint({0, 10, 0});
    s.moto->Auto();
    s.moto->SteerInput = -0.2f;
    s.moto->mototrInput = 0.7f;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.moto->SteerInput, -0.2f);
    EXPECT_FLOAT_EQ(s.moto->mototrInput, 0.7f);
    EXPECT_EQ(s.moto->myWayPoint, 1);
}

// Each test gets a fresh scene. m refers into s and must stay declared after it, because members
// are initialised in the order of declaration.
struct Touches : ::testing::Test {
    PlayerScene s{Stage::Air};
    MotoBike_01& m = *s.moto;
};

// Three frames from touch to wheel: the finger lands, then rests and sets the input, then the
// wheel takes 40 x 1.
TEST_F(Touches, OnlyARestingFingerPressesAndTheWheelGetsItNextFrame) {
    s.Press(0, PlayerScene::kForward);
    EXPECT_EQ(m.mototrInput, 0) << "a finger that just landed does nothing";
    s.rig.Frame();
    EXPECT_EQ(m.mototrInput, 1);
    EXPECT_EQ(s.bike.rear->motorTorque, 0);
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 40);
}

TEST_F(Touches, FingerMovingOnTheButtonNeverSetsIt) {
    s.Press(0, PlayerScene::kForward);
    for (int i = 1; i <= 10; ++i)
        s.rig.Frame([i](InputState& in) {
            // The finger swings 3 pixels to either side of the middle, well inside the 150 pixel
            // button, and really moves in each frame, so it is never at rest.
            in.TouchMove(0, Centre(PlayerScene::kForward) + glm::vec2(i % 2 ? 3 : -3, 0));
        });
    EXPECT_EQ(m.mototrInput, 0);
    EXPECT_EQ(s.bike.rear->motorTorque, 0);
}

TEST_F(Touches, EachButtonSetsItsInput) {
    struct Case {
        Rect button;
        float throttle, steer;
    } cases[] = {{PlayerScene::kForward, 1, 0},
                 {PlayerScene::kBack, -1, 0},
                 {PlayerScene::kLeft, 0, -1},
                 {PlayerScene::kRight, 0, 1},
                 {PlayerScene::kNowhere, 0, 0}};
    for (const Case& c : cases) {
        // Cleared by hand, since an input set by a button stays after its touch is cancelled.
        m.mototrInput = m.SteerInput = 0;
        s.Press(0, c.button);
        s.rig.Frame();
        EXPECT_EQ(m.mototrInput, c.throttle);
        EXPECT_EQ(m.SteerInput, c.steer);
        // Cancelled rather than lifted, then given a further frame, so that finger 0 is free for
        // the next button.
        s.rig.Frame([](InputState& in) { in.TouchCancel(0); });
        s.rig.Frame();
    }
}

// Leaving the button does not undo its input, and arriving on another does not set it. Only the
// frame at rest on the reverse button turns 1 into -1.
TEST_F(Touches, SlidingKeepsTheEffectUntilTheFingerRestsAgain) {
    s.Press(0, PlayerScene::kForward);
    s.rig.Frame();
    s.rig.Frame([](InputState& in) { in.TouchMove(0, Centre(PlayerScene::kNowhere)); });
    s.rig.Frame();  // resting on no button
    EXPECT_EQ(m.mototrInput, 1);
    s.rig.Frame([](InputState& in) { in.TouchMove(0, Centre(PlayerScene::kBack)); });
    EXPECT_EQ(m.mototrInput, 1);
    s.rig.Frame();
    EXPECT_EQ(m.mototrInput, -1);
}

// Each Press runs a frame, so by the third one fingers 0 and 1 have rested and set their inputs.
// Lifting finger 2, which was on no button, clears both; the next frame the two resting fingers
// set them again.
TEST_F(Touches, FingerLiftedAnywhereZeroesBothInputsForOneFrame) {
    s.Press(0, PlayerScene::kForward);
    s.Press(1, PlayerScene::kRight);
    s.Press(2, PlayerScene::kNowhere);
    EXPECT_EQ(m.mototrInput, 1);
    EXPECT_EQ(m.SteerInput, 1);
    s.Lift(2);
    EXPECT_EQ(m.mototrInput, 0);
    EXPECT_EQ(m.SteerInput, 0);
    s.rig.Frame();
    EXPECT_EQ(m.mototrInput, 1);
    EXPECT_EQ(m.SteerInput, 1);
}

TEST_F(Touches, LiftedFingerZeroesOnlyInputsWhoseButtonsAreThere) {
    // With the steering buttons gone, a lift must not clear SteerInput; the 0.7 stands for a value
    // from elsewhere.
    m.myleft = nullptr;
    m.myright = nullptr;
    m.SteerInput = 0.7f;
    s.Press(0, PlayerScene::kForward);
    s.rig.Frame();
    s.Lift(0);
    EXPECT_EQ(m.mototrInput, 0);
    EXPECT_FLOAT_EQ(m.SteerInput, 0.7f);
}

// Unlike a lift, a cancelled touch does not clear the inputs. The second Press also supplies the
// frame in which finger 0 rests and sets the throttle.
TEST_F(Touches, CancelledTouchChangesNothing) {
    s.Press(0, PlayerScene::kForward);
    s.Press(1, PlayerScene::kNowhere);
    s.rig.Frame([](InputState& in) { in.TouchCancel(1); });
    EXPECT_EQ(m.mototrInput, 1);
    s.rig.Frame([](InputState& in) { in.TouchCancel(0); });
    s.rig.Frames(2);
    EXPECT_EQ(m.mototrInput, 1) << "the throttle stays on after its own finger is taken away";
    EXPECT_FLOAT_EQ(s.bike.rear->motorTorque, 40);
}

TEST(TiltSteering, SensorSteersByTiltAndButtonsOnlyFeedTheTorques) {
    PlayerScene s(Stage::Air, BikeSpec{.lockRoll = false});
    MotoBike_01::Controls = "Sensor";
    s.rig.input.SetTilt({0.25f, 0, -1});
    s.rig.Frames(2);
    // A tilt of 0.25 gives half the limit: 0.5 x 25 = 12.5 degrees.
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 0.5f * 25);

    // The right button still sets the steering input, which the air torque then uses.
    s.Press(0, PlayerScene::kRight);
    s.rig.Frame([](InputState& in) { in.KeyDown("d"); });
    EXPECT_EQ(s.moto->SteerInput, 1);
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 0.5f * 25);
    // The button set SteerInput in the frame before, so this is the first frame whose torque can
    // use it. Steering right rolls the bike towards negative z in its own axes.
    s.rig.Frame();
    const Vec3 spin = glm::inverse(s.bike.body->rotation()) * s.bike.body->angularVelocity();
    EXPECT_LT(spin.z, -0.01f);

    // Any other scheme steers by the buttons.
    MotoBike_01::Controls = "Buttons";
    s.rig.Frame();
    // The finger still rests on the right button, so SteerInput is 1 and the full limit applies.
    EXPECT_FLOAT_EQ(s.bike.front->steerAngle, 25);
}

}  // namespace
