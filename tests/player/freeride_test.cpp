// The free-ride motorbike: speed and reverse limits, the wheelie stunt, brake light and nose
// dive, the lean steps, the camera keys and the phone's touch regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/player/FreeRideScene.h"

using namespace apex;
using namespace bike_test;

namespace {

// Each row gives a reading, the whole number shown for it and the back brake it causes. At 65 and
// 62.2 the limiter is at work: 60 is shown and the back wheel gets 35. At 61.5 it is not, and the
// fraction is cut rather than rounded, so 61.5 shows 61 and 20.7 shows 20.
TEST(FreeRideLimits, ForwardLimiterBrakesTheBackWheelAndShowsTwoBelow) {
    struct Case {
        float reading;
        int shown;
        float backBrake;
    } cases[] = {{65, 60, 35}, {62.2f, 60, 35}, {61.5f, 61, 0}, {20.7f, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        FreeRideScene s(false);
        // One frame passes before the speed is set, so the reading is judged on a later frame than
        // the scene's first.
        s.rig.Frame();
        s.SetReading(c.reading);
        s.rig.Frame();
        EXPECT_EQ(s.moto->Speed, c.shown);
        EXPECT_EQ(s.back->brakeTorque, c.backBrake);
        // A reading is 3.2 times the speed in m/s and the drag is that speed over 250: 65 / 3.2 =
        // 20.31 m/s gives 0.081.
        EXPECT_NEAR(s.body->settings().drag, c.reading / 3.2f / 250, 1e-3f);
    }
}

// At 25 backwards the limiter holds the display at 8 and puts 15 on the front wheel. At 8.5 the
// shown 8 is the cut fraction, so the same number appears without the limiter's brake.
TEST(FreeRideLimits, ReverseLimitBrakesTheFrontWheelWhileTheEngineTurnsBackwards) {
    struct Case {
        float reading;  // backwards
        int shown;
        float frontBrake;
    } cases[] = {{25, 8, 15}, {8.5f, 8, -1}};  // -1: not the limiter's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        FreeRideScene s;
        s.rig.Seconds(0.5);
        s.rig.physics->SetGravity(Vec3(0, -9.81f, 0));
        // Rolling backwards: the wheel's spin follows the road within a step or two.
        for (int i = 0; i < 3; ++i) {
            // The speed is set again before each frame, as the brake and the drag would otherwise
            // have slowed the bike by the time it is checked.
            s.SetReading(-c.reading);
            s.rig.Frame();
        }
        // The case depends on the engine turning backwards, so a wrong sign ends the test here
        // instead of giving misleading brake values below.
        ASSERT_LT(s.moto->EngineRPM, 0);
        EXPECT_EQ(s.moto->Speed, c.shown);
        if (c.frontBrake >= 0)
            EXPECT_EQ(s.front->brakeTorque, c.frontBrake);
        else
            EXPECT_NE(s.front->brakeTorque, 15);
    }
}

// The limit is 27 degrees less 0.7 for each m/s, so a reading of 32 (10 m/s) gives 20. A reading
// of 72 is 22.5 m/s and the formula would give 11.25; finding 20 still there proves that the value
// is held, not worked out anew.
TEST(FreeRideSteering, LimitFallsWithSpeedAndHoldsAbove69) {
    FreeRideScene s(false);
    s.rig.Frame();
    s.SetReading(32);  // 10 m/s
    s.rig.Frame();
    EXPECT_NEAR(s.moto->SteerAngle, 27 - 0.7f * 10, 1e-3f);
    s.SetReading(72);
    s.rig.Frame();
    EXPECT_NEAR(s.moto->SteerAngle, 27 - 0.7f * 10, 1e-3f) << "kept from the last frame <= 69";
}

// The press frame itself counts the first degree, so nine more frames make 10. Forty further
// frames would make 50 without the stop at 30. The key counts as held from KeyDown until KeyUp,
// which is why the plain frames between go on raising the nose.
TEST(FreeRideStunt, QRaisesTheNoseADegreeAFrameToThirtyAndReleaseBringsItDown) {
    FreeRideScene s(false);
    s.rig.Frame();
    s.rig.Frame([](InputState& in) { in.KeyDown("q"); });
    EXPECT_EQ(s.moto->StuntString, "GetUp");
    // The stunt must not start the brake's nose dive, which keeps its state in this separate
    // string.
    EXPECT_EQ(s.moto->ZtiltString, "");
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 1);
    s.rig.Frames(9);
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 10);
    EXPECT_NEAR(s.pitch(), 10, 1e-3f);
    s.rig.Frames(40);
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 30) << "holds at the top";
    EXPECT_NEAR(s.pitch(), 30, 1e-3f);

    // "s" pressed under a held "q" lights nothing; its release empties the stunt, which the
    // still-held "q" raises again next frame.
    s.rig.Frame([](InputState& in) { in.KeyDown("s"); });
    // The light still has its starting white: the press under "q" has written neither the on nor
    // the off colour. The release does write the off colour, as checked two lines on.
    EXPECT_EQ(s.brakeLight->color, Vec4(1));
    s.rig.Frame([](InputState& in) { in.KeyUp("s"); });
    EXPECT_EQ(s.brakeLight->color, FreeRideScene::kOff);
    EXPECT_EQ(s.moto->StuntString, "");
    s.rig.Frame();
    EXPECT_EQ(s.moto->StuntString, "GetUp");

    s.rig.Frame([](InputState& in) { in.KeyUp("q"); });
    EXPECT_EQ(s.moto->StuntString, "GetDown");
    // Lowering starts in the release frame itself, so 30 is already 29 here and 29 more frames
    // reach 0. It also shows that the frame with an empty stunt did not throw the tilt away.
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 29);
    s.rig.Frames(29);
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 0);
    // Extra frames past level would show a count that ran on below zero.
    s.rig.Frames(3);
    EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 0) << "and stays level";
    EXPECT_NEAR(s.pitch(), 0, 1e-3f);
}

// Weightless in the air with a block under its tail: the stunt counts up to 30 all the same,
// but a pitch that would put the body into the block is never set, so nothing throws the bike.
TEST(FreeRideStunt, APitchThatWouldSinkTheBodyIntoSomethingIsNotSet) {
    // The open-air run is the control: the same key and frame count must reach the full 30
    // degrees, so a lower pitch in the other run can be put down to the block.
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block under the tail" : "open air");
        FreeRideScene s(false);
        if (block) {
            // Its top level with the body's origin, beside the wheels' line so they stay clear;
            // the tail's low corner meets it past 7 degrees.
            GameObject& b = s.rig.engine.CreateObject("Block");
            // The centre at 49.85 plus half the height of 0.3 puts the block's top at 50.
            b.transform().SetPosition({-0.75f, 49.85f, 0.2f});
            b.AddComponent<BoxCollider>().EditSettings().size = {0.5f, 0.3f, 0.2f};
        }
        s.rig.Frame();
        const Vec3 rest = s.body->position();
        s.rig.Frame([](InputState& in) { in.KeyDown("q"); });
        float fastest = 0;
        for (int i = 0; i < 40; ++i) {
            s.rig.Frame();
            // The peak over the frames is kept, because a push lasting one frame could have died
            // away before a single check at the end.
            fastest = std::max(fastest, glm::length(s.body->velocity()));
        }
        // The counter and the body's pitch part here: the counter reaches 30 in both runs, while
        // the pitch depends on there being room.
        EXPECT_FLOAT_EQ(s.moto->StuntTiltValue, 30);
        if (block) {
            // The tail meets the block a little past 7 degrees and the pitch goes up in steps of
            // one degree, so the band from 6 to 9 allows for a step and some contact slack.
            EXPECT_GT(s.pitch(), 6);
            EXPECT_LT(s.pitch(), 9) << "up only as far as the block lets it";
        } else {
            EXPECT_NEAR(s.pitch(), 30, 1e-3f);
        }
        EXPECT_LT(fastest, 0.01f) << "not thrown";
        EXPECT_LT(glm::length(s.body->position() - rest), 0.01f);
    }
}

// This runs on the ground, where the wheels turn the engine. The reading of 55 is renewed before
// each frame so that braking does not change the speed under test.
TEST(FreeRideBrake, LightsTheTailDipsTheNoseAndRecoversOnRelease) {
    FreeRideScene s;
    s.rig.Seconds(0.5);
    for (int i = 0; i < 3; ++i) {
        s.SetReading(55);
        s.rig.Frame();
    }
    // The front brake value of 5 checked below belongs to a rolling engine, so the rpm has to be
    // at least 1 before "s" goes down.
    ASSERT_GE(s.moto->EngineRPM, 1);
    s.SetReading(55);
    s.rig.Frame([](InputState& in) { in.KeyDown("s"); });
    EXPECT_EQ(s.brakeLight->color, FreeRideScene::kOn);
    EXPECT_EQ(s.moto->ZtiltString, "braking");
    EXPECT_EQ(s.front->brakeTorque, 5) << "the rolling engine's 5 replaces the brake's 20";
    // The timer rests at -5 and gains 0.5 in each braking frame, so the first one leaves -4.5 and
    // the tenth brings it to 0.
    EXPECT_FLOAT_EQ(s.moto->brakeTime, -4.5f);

    // After ten braking frames the timer passes 0 and the nose goes down.
    for (int i = 0; i < 14; ++i) {
        s.SetReading(55);
        s.rig.Frame();
    }
    EXPECT_LT(s.moto->Ztilt, 0);
    EXPECT_LT(s.moto->ZtiltAdd, -1);
    // On the ground the body's pitch follows ZtiltAdd, with a wider tolerance than in the
    // weightless tests.
    EXPECT_NEAR(s.pitch(), s.moto->ZtiltAdd, 0.05f);

    const float dipped = s.moto->ZtiltAdd;
    s.SetReading(55);
    s.rig.Frame([](InputState& in) { in.KeyUp("s"); });
    EXPECT_EQ(s.brakeLight->color, FreeRideScene::kOff);
    EXPECT_EQ(s.moto->ZtiltString, "nothing");
    EXPECT_FLOAT_EQ(s.moto->brakeTime, -5);
    // One frame lasts 0.02 s, so the first recovery step is 15 * 0.02 = 0.3 degrees, taken in the
    // release frame itself.
    EXPECT_NEAR(s.moto->ZtiltAdd, dipped + 15 * 0.02f, 1e-3f) << "recovers 15 degrees a second";
    // The cap of 200 frames keeps a nose that never recovers from hanging the test; it allows for
    // 60 degrees.
    for (int i = 0; i < 200 && s.moto->ZtiltAdd < 0; ++i) {
        s.SetReading(55);
        s.rig.Frame();
    }
    // Compared exactly: the recovery has to end on 0 and not swing past it by part of a step.
    EXPECT_EQ(s.moto->ZtiltAdd, 0);
}

// The release leaves a lighter brake behind: 12 alone, or 2 when the throttle key goes down too.
TEST(FreeRideBrake, ReleaseSetsTwelveOrTwoWithWInTheSameFrame) {
    for (bool w : {false, true}) {
        FreeRideScene s(false);
        s.rig.Frame([](InputState& in) { in.KeyDown("s"); });
        EXPECT_EQ(s.front->brakeTorque, 20) << "engine at rest: the brake's own torque";
        // Both key changes go into one frame's input, since "w" pressed a frame later would be a
        // different case.
        s.rig.Frame([w](InputState& in) {
            in.KeyUp("s");
            if (w) in.KeyDown("w");
        });
        EXPECT_EQ(s.front->brakeTorque, w ? 2 : 12);
    }
}

// DesktopLean is called directly with a fixed step, so no frame runs in between to overwrite the
// fields set here. The side and the step are decided apart: with the gate shut or at 30 the side
// still reads "Right" though the angle stays put. Past the target the step is halved, so 12
// becomes 12.4 and not 12.8.
TEST(FreeRideLean, DesktopStepsFollowSteeringSpeedAndTheOddEngineFrames) {
    struct Case {
        const char* what;
        float steer, angle, speed;
        int rpm;
        float registered, checkTilt;
        float wantAngle;
        const char* wantSide;
    } cases[] = {
        // K = 160 / 2 + 10 - 50 = 40; dt 0.02: a step of (10 / 10) * 0.02 * 40 = 0.8.
        {"right, below target", 10, 0, 50, 101, 100, 1, 0.8f, "Right"},
        {"right, past target", 10, 12, 50, 101, 100, 1, 12.4f, "Right"},
        {"left", -10, 0, 50, 101, 100, 1, -0.8f, "Left"},
        {"even rpm: no step", 10, 0, 50, 100, 100, 1, 0, ""},
        {"gate shut", 10, 0, 50, 101, 100, 0, 0, "Right"},
        {"too slow", 10, 0, 30, 101, 100, 1, 0, "Right"},
        // 0.4678901 * 50 * 0.02 = 0.4678901 per move; 99 < 100 moves twice.
        {"straighten once", 0, 10, 50, 101, 100, 1, 10 - 0.4678901f, "Left"},
        {"straighten twice", 0, 10, 50, 99, 100, 1, 10 - 2 * 0.4678901f, ""},
        {"straighten fast", 1, 10, 90, 99, 100, 1, 10 - 2 * 80.46789f * 0.02f, ""},
        {"exactly 80: no move", 0, 10, 80, 99, 100, 1, 10, ""},
        {"clamp high", 0, 25.1f, 50, 100, 100, 1, 24.99998f, ""},
        {"clamp low", 0, -25.1f, 50, 100, 100, 1, -24.999998f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeRideScene s(false);
        MotorBike_Engine& m = *s.moto;
        s.front->steerAngle = c.steer;
        m.AngleToPosition = c.angle;
        // SpeedFloat is static and outlives the scene, so each case has to set it or it would
        // inherit the last one's speed.
        MotorBike_Engine::SpeedFloat = c.speed;
        m.Speed = int(c.speed);
        m.EngineRPM = c.rpm;
        m.RegisterMaxEngineRPM = c.registered;
        // CheckTilt is the gate of the "gate shut" case: at 0 no step is taken, at 1 it is.
        m.CheckTilt = c.checkTilt;
        m.DesktopLean(0.02f);
        EXPECT_NEAR(m.AngleToPosition, c.wantAngle, 1e-4f);
        EXPECT_EQ(m.DirectionTilt, c.wantSide);
        const bool clamped = std::fabs(c.angle) > 25;
        // The body's lean is compared where a step has moved the angle. For 12.4 the body stands
        // at -17.36 degrees, the sign being opposite to the angle's.
        if (c.wantAngle != c.angle && !clamped) {
            EXPECT_NEAR(s.lean(), -1.4f * c.wantAngle, 1e-3f) << "the body leans 1.4 x";
        }
    }
}

// The phone rule counts from a limit of 62, so at 50 the factor is 62 + 10 - 50 = 22 and the step
// 1.56789 * 22 * 0.02 = 0.69. At 20 the slower rate applies to a factor of 52, giving 0.59.
// Exactly 30 falls between the two rates and does not move at all.
TEST(FreeRideLean, PhoneStepsUseTheSpeedLimitAndClampAt24_8) {
    struct Case {
        const char* what;
        float steer, angle, speed;
        int rpm;
        float wantAngle;
    } cases[] = {
        // h (SpeedLimit + 10 - SpeedFloat) dt: 1.56789 * 22 * 0.02 above 30, 0.5678901 below.
        {"right, fast", 10, 0, 50, 101, 1.56789f * 22 * 0.02f},
        {"left, slow", -10, 0, 20, 101, -0.5678901f * 52 * 0.02f},
        {"exactly 30", 10, 0, 30, 101, 0},
        {"straighten", 0, 10, 50, 101, 10 - 0.7678901f * 50 * 0.02f},
        {"clamp", 0, 25.5f, 50, 100, 24.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeRideScene s(false);
        MotorBike_Engine& m = *s.moto;
        s.front->steerAngle = c.steer;
        m.AngleToPosition = c.angle;
        MotorBike_Engine::SpeedFloat = c.speed;
        m.Speed = int(c.speed);
        // The clamp case uses an even rpm, so the result is the clamp's 24.8 with no lean step
        // mixed in.
        m.EngineRPM = c.rpm;
        m.RegisterMaxEngineRPM = 100;
        m.PhoneLean(0.02f);
        EXPECT_NEAR(m.AngleToPosition, c.wantAngle, 1e-4f);
    }
}

TEST(FreeRideKeys, OneAndTwoSwitchCamerasAndLToggleTheHeadLight) {
    FreeRideScene s(false);
    s.rig.Frame([](InputState& in) { in.KeyDown("2"); });
    EXPECT_TRUE(s.mobile->activeSelf());
    EXPECT_FALSE(s.standalone->activeSelf());
    // Both keys change in one frame, so the switch back is tested without a frame in which neither
    // is held.
    s.rig.Frame([](InputState& in) {
        in.KeyUp("2");
        in.KeyDown("1");
    });
    EXPECT_FALSE(s.mobile->activeSelf());
    EXPECT_TRUE(s.standalone->activeSelf());

    EXPECT_TRUE(s.headLight->enabled());
    s.rig.Frame([](InputState& in) { in.KeyDown("l"); });
    EXPECT_FALSE(s.headLight->enabled());
    // The release gives the toggle a second separate press to react to; the light is checked after
    // each press.
    s.rig.Frame([](InputState& in) { in.KeyUp("l"); });
    s.rig.Frame([](InputState& in) { in.KeyDown("l"); });
    EXPECT_TRUE(s.headLight->enabled());
}

TEST(FreeRidePhone, PhonePicksTheChaseCameraAndHidesTheMap) {
    FreeRideScene s(false);
    // The platform is set before the first frame, because the cameras and the map are expected to
    // be right by its end.
    s.rig.input.SetPlatform(RuntimePlatform::Android);
    s.rig.Frame();
    EXPECT_TRUE(s.mobile->activeSelf());
    EXPECT_FALSE(s.standalone->activeSelf());
    EXPECT_FALSE(s.terrain->activeSelf());
}

// One finger put down at a point and held still for a frame, on a 1280 x 800 phone.
TEST(FreeRideTouch, RegionTableEdgesStrictOriginBottomLeft) {
    enum Effect { Accelerate, Brake, Flip, Stunt, Left, Right, Nothing };
    // Each region has a point inside it and points on or beyond its borders that must do nothing:
    // x = 1200 accelerates at y = 100, x = 1130 does not.
    struct Case {
        Vec2 at;
        Effect effect;
    } cases[] = {
        {{1200, 100}, Accelerate}, {{1130, 100}, Nothing}, {{1200, 50}, Nothing},
        {{1200, 700}, Nothing},  // the top right: the origin is at the bottom left
        {{1200, 200}, Brake},      {{1200, 150}, Nothing}, {{1200, 300}, Nothing},
        {{850, 100}, Flip},        {{800, 100}, Nothing},  {{900, 100}, Nothing},
        {{100, 200}, Stunt},       {{20, 200}, Nothing},   {{100, 300}, Nothing},
        {{100, 100}, Left},        {{170, 100}, Nothing},  {{100, 30}, Nothing},
        {{250, 100}, Right},       {{200, 100}, Nothing},  {{320, 100}, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        FreeRideScene s(false);
        // The static switch gives phone controls without changing the platform.
        MotorBike_Engine::forcePhoneControls = true;
        s.rig.Frame();
        s.rig.Frame([&](InputState& in) { in.TouchBegin(0, c.at); });
        // The flip belongs to the frame in which the touch begins, so it is checked before the
        // held frame that the other effects need.
        EXPECT_EQ(s.moto->Rear, c.effect != Flip) << "a touch that begins there flips";
        s.rig.Frame();  // held still
        const MotorBike_Engine& m = *s.moto;
        ASSERT_EQ(m.RegisterEngineAcceleration, 16);
        // The torque is 310 over the registered 16, or 19.375, which is why 16 is asserted first.
        EXPECT_FLOAT_EQ(s.front->motorTorque, c.effect == Accelerate ? 310.0f / 16 : 0);
        EXPECT_EQ(s.brakeLight->color == FreeRideScene::kOn, c.effect == Brake);
        EXPECT_EQ(s.front->brakeTorque, c.effect == Brake ? 22 : 0);
        EXPECT_EQ(m.StuntString, c.effect == Stunt ? "GetUp" : "");
        // A single held frame makes one ramp step of 0.834534 degrees, negative to the left.
        const float steer = c.effect == Left ? -0.834534f : c.effect == Right ? 0.834534f : 0;
        EXPECT_FLOAT_EQ(s.front->steerAngle, steer);
        // Touch0 records the phase for the two arrows; a finger in another region leaves it empty.
        EXPECT_EQ(m.Touch0, steer != 0 ? "Stationary" : "");
    }
}

TEST(FreeRideTouch, ReverseLetGoAndRampAcrossFrames) {
    FreeRideScene s(false);
    MotorBike_Engine::forcePhoneControls = true;
    MotorBike_Engine& m = *s.moto;
    // Reverse at a reading of 7 with the engine backwards: brake 25 and 9 shown.
    Touch t;
    // The touch is built by hand and passed straight in, so the state that frames would have
    // produced is set by hand too.
    t.phase = TouchPhase::Stationary;
    t.position = {1200, 100};
    m.Rear = false;
    m.RegisterEngineAcceleration = 16;
    m.EngineRPM = -3;
    m.Speed = 7;
    m.TouchControls(t, 1280, 800, 0.02f);
    // With Rear false the torque has the forward size and the opposite sign.
    EXPECT_FLOAT_EQ(s.front->motorTorque, -310.0f / 16);
    EXPECT_EQ(s.front->brakeTorque, 25);
    EXPECT_EQ(m.Speed, 9);

    // A brake touch that ends puts the light out; an ended arrow lets the ramp go.
    t.position = {1200, 200};
    t.phase = TouchPhase::Ended;
    m.TouchControls(t, 1280, 800, 0.02f);
    EXPECT_EQ(s.brakeLight->color, FreeRideScene::kOff);
    EXPECT_EQ(s.front->brakeTorque, 10);

    // Held on the right arrow the ramp grows a step a frame up to the steering limit.
    s.rig.Frame([](InputState& in) { in.TouchBegin(1, {250, 100}); });
    // Forty steps of 0.834534 come to 33.4, more than the 27 degrees that the limit has at a
    // standstill, so the ramp is sure to have stopped.
    s.rig.Frames(40);
    EXPECT_GE(m.SteerTouchTime, m.SteerAngle);
    // The ramp stops at the first value not below the limit, so it may overshoot by less than one
    // step: for 27 degrees, 33 steps give 27.54.
    EXPECT_LT(m.SteerTouchTime, m.SteerAngle + 0.834534f);
    s.rig.Frame([](InputState& in) { in.TouchEnd(1); });
    EXPECT_EQ(m.Touch0, "Ended");
    // Letting go clears the ramp at once, so the next touch starts again from zero instead of the
    // old angle.
    EXPECT_EQ(m.SteerTouchTime, 0);
    EXPECT_EQ(s.front->steerAngle, 0);
}

}  // namespace
