// The geared motorbike on real physics: the three control modes, the gearbox, the boost and
// wheelie, the upright body, and the engine's edge rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/common/Messages.h"
#include "game/player/AxisButton.h"
#include "game/player/BikeParts.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Log.h"
#include "tests/geared/GearedRig.h"

using namespace apex;
using namespace geared_test;
using Mode = BikeControl::ControlMode;

namespace {

// One way of riding: the control mode, and a step that repeats the rider's input before each
// frame. The AI case leaves the step empty because the controller steers towards the waypoints by
// itself.
struct ModeCase {
    const char* name;
    Mode mode;
    bool isAI;
    // What the rider does every frame to ride ahead (and a little to the right).
    // (a short steer to the right, then straight on).
    std::function<void(GearedRig&, GearedBike&, bool right)> ride;
};

// Every mode rides once controls are on, and only then; "DisableControls" stops the rider.
TEST(GearedModes, RideOnlyBetweenEnableAndDisable) {
    const std::vector<ModeCase> cases = {
        {"keyboard", Mode::simple, false,
         [](GearedRig& r, GearedBike&, bool right) {
             r.input.KeyDown("up");
             if (right)
                 r.input.KeyDown("right");
             else
                 r.input.KeyUp("right");
         }},
        {"touch", Mode::touch, false,
         [](GearedRig&, GearedBike& b, bool right) {
             b.control->BikeAccelForward(1);
             b.control->BikeSteer(right ? 1.0f : 0.0f);
         }},
        {"AI", Mode::AI, true, [](GearedRig&, GearedBike&, bool) {}},
    };
    // A new rig for each mode keeps keys, speed and waypoints of one case out of the next.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GearedRig rig;
        rig.Ground();
        // A loop of waypoints ahead and to the right for the AI.
        for (const Vec3& p : {Vec3(10, 0, 60), Vec3(60, 0, 120), Vec3(120, 0, 60), Vec3(60, 0, 0)})
            rig.Point(p);
        GearedBike b = rig.MakeGeared({.mode = c.mode, .isAI = c.isAI});
        // The bike drops onto its wheels first; start is then a resting position, so the height
        // check after the ride compares like with like.
        rig.Seconds(0.5);
        const Vec3 start = b.position();
        // The full riding input is given while controls are still off, so standing still proves
        // the lock and not a lack of input.
        for (int i = 0; i < 100; ++i) {
            c.ride(rig, b, i < 20);
            rig.Frame();
        }
        EXPECT_LT(glm::length(b.position() - start), 0.1f) << "nothing before EnableControls";
        EXPECT_EQ(b.control->accelFwd, 0);

        rig.engine.Send(*b.object, msg::EnableControls);
        // Steering lasts for the first 20 frames only, enough to move more than 0.5 to the right
        // without circling; the remaining 230 go straight on.
        for (int i = 0; i < 250; ++i) {
            c.ride(rig, b, i < 20);
            rig.Frame();
        }
        const Vec3 moved = b.position() - start;
        EXPECT_GT(moved.z, 15);
        EXPECT_GT(moved.x, 0.5f) << "steers to the right";
        EXPECT_GT(b.control->speed, 20);
        EXPECT_NEAR(b.position().y, start.y, 0.1f) << "on its wheels";
        EXPECT_LT(std::fabs(b.control->flipRotate), 1);

        rig.engine.Send(*b.object, msg::DisableControls);
        for (int i = 0; i < 500; ++i) {
            c.ride(rig, b, false);
            // The throttle field is written directly because the touch and AI modes would
            // otherwise keep the last value and go on pulling. The keyboard mode needs no such
            // help, though its up key is still held down.
            if (c.mode != Mode::simple) b.control->accelFwd = 0;  // what was pushed in stays
            rig.Frame();
        }
        EXPECT_LT(b.control->speed, 3) << "rolls to a stop once controls are off";
    }
}

// On a phone the keyboard mode rides from on-screen buttons that stand for the axes and "Jump".
TEST(GearedModes, OnScreenButtonsFeedTheKeyboardAxes) {
    GearedRig rig;
    rig.Ground();
    GearedBike b = rig.MakeGeared({.mode = Mode::simple});
    // Places a picture on the screen and attaches an AxisButton that adds value to the named axis
    // while pressed. With a virtualButton name it stands for that button as well.
    auto button = [&](const char* name, Rect r, const char* axis, float value,
                      const char* virtualButton = "") {
        ScreenPicture& p = rig.Picture(name, r);
        auto& a = p.gameObject().AddComponent<AxisButton>();
        a.button = &p;
        a.axis = axis;
        a.value = value;
        a.virtualButton = virtualButton;
        return &a;
    };
    const Rect throttle{1090, 620, 150, 150}, right{210, 620, 150, 150}, brake{920, 620, 150, 150};
    button("Throttle", throttle, "Vertical", 1);
    button("Left", {40, 620, 150, 150}, "Horizontal", -1);
    button("Right", right, "Horizontal", 1);
    // The empty axis and the value 0 leave this one without any axis input; it only stands for
    // "Jump".
    AxisButton* jump = button("Brake", brake, "", 0, "Jump");
    rig.Seconds(0.5);
    b.control->EnableControls();
    const Vec3 start = b.position();
    // Two fingers go down in the same frame. Their ids 1 and 2 matter later, when the steering
    // finger is lifted and the throttle finger stays.
    rig.Frame([&](InputState& in) {
        in.TouchBegin(1, bike_test::Centre(throttle));
        in.TouchBegin(2, bike_test::Centre(right));
    });
    rig.Seconds(3);
    EXPECT_EQ(rig.input.GetAxis("Vertical"), 1);
    EXPECT_EQ(rig.input.GetAxis("Horizontal"), 1) << "the left button, not pressed, adds 0";
    EXPECT_EQ(b.control->accel, 1);
    EXPECT_GT(b.control->steer, 0.9f);
    EXPECT_GT(glm::length(b.position() - start), 5);

    rig.Frame([&](InputState& in) {
        in.TouchEnd(2);
        in.TouchBegin(3, bike_test::Centre(brake));
    });
    // Gives the buttons and then the controller time to take up the new touches.
    rig.Frames(2);
    EXPECT_TRUE(jump->pressed);
    EXPECT_TRUE(b.control->brake);
    EXPECT_EQ(rig.input.GetAxis("Horizontal"), 0);
    // Finger 3 is still on the picture, and no frame runs before the check, so the release has to
    // come from the switching off itself.
    jump->SetEnabled(false);
    EXPECT_FALSE(rig.input.GetButton("Jump")) << "a button switched off lets go";
}

TEST(GearedModes, ControlOperationsAreIgnoredWhileLocked) {
    GearedRig rig;
    GearedBike b = rig.MakeGeared();
    BikeControl& c = *b.control;
    // Works each of the six control operations at once, with values that differ between on and
    // off, so that a call that slips through the lock shows in its field.
    auto all = [&](bool on) {
        c.BikeAccelForward(on ? 1 : 0);
        c.BikeAccelBack(on ? -1 : 0);
        c.BikeBrake(on);
        c.TriggerBrake(on);
        c.BikeSteer(on ? 0.5f : 0);
        c.BikeShift(on);
    };
    all(true);
    EXPECT_EQ(c.accelFwd, 0);
    EXPECT_EQ(c.accelBack, 0);
    EXPECT_FALSE(c.brake);
    EXPECT_FALSE(c.fuckingbrake);
    EXPECT_EQ(c.steerAmount, 0);
    EXPECT_FALSE(c.shift);
    rig.engine.Send(*b.object, msg::EnableControls);
    // The count is taken before the unlocked calls, so the check below proves that a new line was
    // logged and that "True" is not left over from earlier.
    const size_t lines = rig.engine.log().Lines().size();
    all(true);
    EXPECT_EQ(c.accelFwd, 1);
    EXPECT_EQ(c.accelBack, -1);
    EXPECT_TRUE(c.brake);
    EXPECT_TRUE(c.fuckingbrake);
    EXPECT_EQ(c.steerAmount, 0.5f);
    EXPECT_TRUE(c.shift);
    ASSERT_GT(rig.engine.log().Lines().size(), lines);
    EXPECT_EQ(rig.engine.log().Lines().back().text, "True");
}

TEST(GearedReset, SendsTheResetOfItsKind) {
    for (bool ai : {false, true}) {
        GearedRig rig;
        GearedBike b = rig.MakeGeared({.isAI = ai});
        // Listens on the bike's own object for both reset messages. Comparing the whole list
        // afterwards shows that the right one came, once, and the other did not.
        auto& ear = b.object->AddComponent<bike_test::Recorder>(
            std::vector<std::string>{"ResetAIBike", "ResetBikeNew"});
        b.control->ResetBike();
        EXPECT_EQ(ear.got, std::vector<std::string>{ai ? "ResetAIBike" : "ResetBikeNew"});
    }
}

// Full throttle on a straight goes up through the gears; braking brings it back down.
TEST(GearedGearbox, UpOnAStraightDownWhenBraking) {
    GearedRig rig;
    rig.Ground(1000);
    // Starts at z = -400 facing +z, which leaves a long straight for the run up through the gears.
    GearedBike b = rig.MakeGeared({.at = Vec3(0, 0.6f, -400)});
    rig.Seconds(0.5);
    b.control->EnableControls();
    b.control->BikeAccelForward(1);
    // Holds the starting gear and grows only when the gear changes. Each entry being one above the
    // last therefore means no gear was skipped and none was dropped on the way up.
    std::vector<int> seen{b.control->currentGear};
    for (int i = 0; i < 400; ++i) {
        rig.Frame();
        if (b.control->currentGear != seen.back()) seen.push_back(b.control->currentGear);
    }
    ASSERT_GE(seen.size(), 4u) << "at least three changes up";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
    const int top = b.control->currentGear;
    const float fast = b.control->speed;
    EXPECT_GT(fast, 60);

    b.control->BikeAccelForward(0);
    b.control->BikeBrake(true);
    // Stops early once the reading is down to 2; the 400 frames only keep a bike that fails to
    // brake from looping for ever.
    for (int i = 0; i < 400 && b.control->speed > 2; ++i) rig.Frame();
    EXPECT_LT(b.control->speed, 2);
    // The gearbox pauses between changes, so it needs this extra second to finish stepping down
    // after the bike has nearly stopped.
    rig.Seconds(1);
    EXPECT_LT(b.control->currentGear, top);
    EXPECT_LE(b.control->currentGear, 2);
    EXPECT_EQ(b.control->wantedRPM, 0);
    // MakeGeared sets the lamp to 0, so this brightness comes from braking.
    EXPECT_GT(b.brakeLight->intensity, 7) << "brake lights on at a stand";
}

// The boost pulls harder and lifts the front wheel; it drains its reserve, then refills it.
TEST(GearedBoost, FasterWithTheFrontUpDrainsAndRefills) {
    // Rides the same start and build-up both times and varies only the boost over the last 60
    // frames, so any difference in speed comes from it. Returns the final speed and the highest
    // lift seen.
    auto run = [](bool boost, GearedBike* out, GearedRig& rig) {
        rig.Ground(1000);
        *out = rig.MakeGeared({.at = Vec3(0, 0.6f, -400)});
        GearedBike& b = *out;
        rig.Seconds(0.5);
        b.control->EnableControls();
        b.control->BikeAccelForward(1);
        for (int i = 0; i < 300; ++i) rig.Frame();  // above a reading of 50, gear 2 or more
        EXPECT_GT(b.control->speed, 50);
        EXPECT_GE(b.control->currentGear, 2);
        b.control->BikeShift(boost);
        float wheelie = 0;
        for (int i = 0; i < 60; ++i) {
            rig.Frame();
            wheelie = std::max(wheelie, b.control->Wheelie);
        }
        return std::pair{b.control->speed, wheelie};
    };
    // The rigs live outside run because the boosted bike is ridden further below; a rig local to
    // run would take its objects with it.
    GearedRig plainRig, boostRig;
    GearedBike plain, boosted;
    const auto [plainSpeed, plainWheelie] = run(false, &plain, plainRig);
    const auto [boostSpeed, boostWheelie] = run(true, &boosted, boostRig);
    EXPECT_GT(boostSpeed, plainSpeed + 1);
    EXPECT_EQ(plainWheelie, 0);
    EXPECT_GT(boostWheelie, 20);
    EXPECT_TRUE(boosted.control->shifting);
    EXPECT_GT(boosted.flame1->emissionRate, 40) << "flames while boosting";
    EXPECT_LT(boosted.control->powerShift, 95);
    EXPECT_EQ(boosted.control->curTorque, boosted.control->bikeSetting.shiftPower);

    // Held on, the reserve runs dry (it is worked out once per wheel, so 20 a second): no more
    // boost torque, no more lift.
    for (int i = 0; i < 400 && boosted.control->powerShift > 0; ++i) boostRig.Frame();
    EXPECT_EQ(boosted.control->powerShift, 0);
    // The loop ends in the frame that empties the reserve. One more frame lets the controller act
    // on the empty reserve while the boost is still held.
    boostRig.Frame();
    EXPECT_FALSE(boosted.control->shifmotor);
    EXPECT_FALSE(boosted.control->shifting);
    EXPECT_EQ(boosted.control->curTorque, boosted.control->bikeSetting.bikePower);
    // Let go: the front comes down and the reserve fills again, 10 a second.
    boosted.control->BikeShift(false);
    for (int i = 0; i < 50; ++i) boostRig.Frame();
    EXPECT_EQ(boosted.control->Wheelie, 0);
    // The 50 frames make one second, so at 10 a second the reserve is near 10, still too low for
    // another boost. The 60 frames that follow add about 12, giving 22, which is past 20.
    EXPECT_NEAR(boosted.control->powerShift, 10, 0.5f);
    EXPECT_FALSE(boosted.control->shifmotor);
    for (int i = 0; i < 60; ++i) boostRig.Frame();
    EXPECT_TRUE(boosted.control->shifmotor) << "allowed again above 20";
}

// The rules at their edges, each on its own small bike.
TEST(GearedEdges, Table) {
    struct Case {
        const char* name;
        std::function<void(GearedRig&, GearedBike&)> check;
    };
    const std::vector<Case> cases = {
        {"AI target 30 degrees off: no throttle under steerSet 0.2, cos 30 - 0.5 after MaxSteer 1",
         [](GearedRig& r, GearedBike& b) {
             // The bike faces +z, so a point 50 away at this angle has a sideways share of sin 30
             // = 0.5, which becomes the steering, and a forward share of cos 30 = 0.866.
             const float a = 30 * kDeg2Rad;
             r.Point(b.position() + Vec3(std::sin(a), 0, std::cos(a)) * 50.0f);
             // The bike was made and run for a frame before the point existed, so the list has to
             // be gathered again before steering by it.
             b.control->GetWaypoints();
             b.control->NavigateTowardsWaypoint();
             EXPECT_NEAR(b.control->steerAmount, 0.5f, 1e-4f);
             EXPECT_EQ(b.control->accelFwd, 0);
             r.engine.Send(*b.object, msg::MaxSteer, 1.0f);
             EXPECT_EQ(b.control->steerSet, 1);
             b.control->NavigateTowardsWaypoint();
             // With the limit raised to 1 the steering of 0.5 no longer blocks the throttle, which
             // becomes 0.866 - 0.5 = 0.366.
             EXPECT_NEAR(b.control->accelFwd, std::cos(a) - 0.5f, 1e-4f);
         }},
        {"two ShiftUp within a second change once; ShiftDown 0.1 s after",
         [](GearedRig& r, GearedBike& b) {
             BikeControl& c = *b.control;
             // Keeps the automatic gearbox from changing gear between the manual calls.
             c.bikeSetting.automatic = false;
             r.Seconds(0.1);
             c.ShiftUp();
             EXPECT_EQ(c.currentGear, 2);
             r.Seconds(0.5);
             c.ShiftUp();
             EXPECT_EQ(c.currentGear, 2);
             // 0.5 + 0.56 is 1.06 s since the first change, just past the second. The refused call
             // halfway did not start the wait anew, or this change would be refused too.
             r.Seconds(0.56);
             c.ShiftUp();
             EXPECT_EQ(c.currentGear, 3);
             r.Seconds(0.04);
             c.ShiftDown();
             EXPECT_EQ(c.currentGear, 3) << "still within the second";
             // Together with the 0.04 s before it this makes 1.04 s since the last change up, so
             // the change down is now accepted.
             r.Seconds(1);
             c.ShiftDown();
             EXPECT_EQ(c.currentGear, 2);
             c.ShiftDown();
             EXPECT_EQ(c.currentGear, 2) << "0.1 s pause after a change down";
             r.Seconds(0.12);
             c.ShiftDown();
             EXPECT_EQ(c.currentGear, 1);
         }},
        {"5600 falls back to 5200, 5400 stays",
         [](GearedRig&, GearedBike& b) {
             // Held steady: 0.95 x rpm + 0.05 x rpm.
             EXPECT_FLOAT_EQ(BikeControl::FollowRPM(5600, 800, 7), 5200);
             // In the call above, 800 x 7 is also 5600, so both shares agree and only the upper
             // limit changes the result. Here 5400 x 1 agrees as well and lies below that limit.
             EXPECT_FLOAT_EQ(BikeControl::FollowRPM(5400, 5400, 1), 5400);
             EXPECT_FLOAT_EQ(b.control->Efficiency(5400), 0.05f);
             EXPECT_FLOAT_EQ(b.control->Efficiency(1800), 1.0f);
             // Readings outside the normal range still give a value: a negative one gives 0.6, and
             // a huge one the same 0.05 as 5400.
             EXPECT_FLOAT_EQ(b.control->Efficiency(-10), 0.6f);
             EXPECT_FLOAT_EQ(b.control->Efficiency(90000), 0.05f);
         }},
        {"with the front lifted only the rear counts as on the ground",
         [](GearedRig& r, GearedBike& b) {
             r.Ground();
             r.Seconds(0.5);
             EXPECT_TRUE(b.front().isGrounded());
             BikeControl& c = *b.control;
             // The lift is set by hand, as no speed or boost is needed to see how a raised front
             // wheel is treated.
             c.Wheelie = 10;
             c.shifting = true;  // holds the front up through the frame
             r.Frame();
             EXPECT_TRUE(b.front().isGrounded()) << "the physics wheel still touches";
             EXPECT_TRUE(c.grounded) << "the rear, last, is down";
             // Although the physics wheel touches, the axle is placed the full Distance below its
             // rest height, as for a wheel without ground. The rear axle must sit higher, pushed
             // up by real contact.
             const float lifted = c.wheels[0].axle->localPosition().y;
             EXPECT_FLOAT_EQ(lifted, c.wheels[0].pos_y - c.bikeWheels.setting.Distance)
                 << "the front axle hangs as in the air";
             EXPECT_GT(c.wheels[1].axle->localPosition().y, lifted);
         }},
        {"upside down about the forward axis: flipRotate 180 and left so; a lean is righted",
         [](GearedRig& r, GearedBike& b) {
             // Without gravity the bike neither falls nor touches anything, so its rotation
             // changes only through the test and the controller.
             r.Weightless();
             b.body->SetRotation(bike_test::Turn(180, Vec3(0, 0, 1)));
             r.Frame();
             EXPECT_EQ(b.control->flipRotate, 180);
             EXPECT_NEAR(b.object->transform().localEulerAngles().z, 180, 0.5f);
             // Exactly at the limit, coming from the flipped state, so this also shows that
             // flipRotate returns to 0.
             b.body->SetRotation(bike_test::Turn(90, Vec3(0, 0, 1)));
             r.Frame();
             EXPECT_EQ(b.control->flipRotate, 0) << "90 is not past it";
             b.body->SetRotation(bike_test::Turn(30, Vec3(0, 0, 1)));
             r.Frame();
             EXPECT_EQ(b.control->flipRotate, 0);
             EXPECT_NEAR(bike::Lean(b.body->rotation()), 0, 0.5f) << "stood upright";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Class-wide values outlive a rig, so they are reset before each case and the order of the
        // table does not matter.
        ResetClassWideValues();
        GearedRig rig;
        GearedBike b = rig.MakeGeared({.mode = Mode::AI, .isAI = true});
        // One frame lets the new components start before the controls are unlocked.
        rig.Frame();
        b.control->EnableControls();
        c.check(rig, b);
    }
}

}  // namespace
