#include "platform/physics/PhysicsWheel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"
#include "tests/physics/PhysicsTestUtil.h"

namespace apex {
namespace {

using testbed::Sandbox;
using testbed::SpawnVehicle;
using testbed::TestVehicle;
using testbed::VehicleSetup;

constexpr float kPi = 3.14159265f;

float RollingRpm(float speed, float radius) {
    return speed / (2 * kPi * radius) * 60;
}

// A vehicle on flat ground, settled on its springs.
struct Track {
    Sandbox s;
    TestVehicle v;
    explicit Track(const VehicleSetup& setup = {}, float settle = 1) {
        s.FlatGround(600, 30);
        v = SpawnVehicle(s.engine, setup, {0, testbed::RestHeight(setup), 0});
        s.Seconds(settle);
    }
};

TEST(WheelFrictionCurve, RisesToThePeakThenEasesToTheAsymptote) {
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    EXPECT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 1.0f);
    float last = 0;
    for (float s = 0.01f; s < 0.4f; s += 0.01f) {
        EXPECT_GT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
    for (float s = 0.41f; s < 0.8f; s += 0.01f) {
        EXPECT_LT(c.Evaluate(s), last);
        last = c.Evaluate(s);
    }
}

TEST(Suspension, CarriesTheBodyAtRestOnBothWheels) {
    VehicleSetup setup;
    Track t(setup, 3);
    const float weight = setup.mass * 9.81f;
    float total = 0;
    for (PhysicsWheel* w : t.v.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        total += hit.force;
        // The drawn wheel stands on the ground.
        Vec3 centre;
        Quat rot;
        w->GetWorldPose(centre, rot);
        EXPECT_NEAR(centre.y, setup.wheelRadius, 1e-3f);
    }
    EXPECT_NEAR(total, weight, weight * 0.01f);
    EXPECT_NEAR(t.v.object->transform().position().y, testbed::RestHeight(setup), 0.01f);
    EXPECT_LT(test::Tilt(t.v.object->transform()), 0.5f);
}

TEST(Drive, ConstantTorqueAcceleratesAndTheDrivenWheelRollsWithTheSpeed) {
    struct Case {
        float torque;  ///< N·m on the rear wheel
        bool grips;    // true: rolls at the road speed; false: spins faster than it
    };
    for (const Case& c : {Case{60, true}, Case{120, true}, Case{1500, false}}) {
        SCOPED_TRACE(c.torque);
        VehicleSetup setup;
        Track t(setup);
        t.v.SetMotor(c.torque);
        // Past the launch, where any tyre slips: from 2 m/s on, for three seconds.
        ASSERT_GE(t.s.StepUntil([&] { return t.v.forwardSpeed() > 2; }, 10), 0);
        float lastSpeed = t.v.forwardSpeed(), worst = 0, least = 1e9f;
        for (int i = 0; i < 150; ++i) {
            t.s.Steps(1);
            const float speed = t.v.forwardSpeed();
            EXPECT_GT(speed, lastSpeed);
            lastSpeed = speed;
            const float ratio = t.v.rear().rpm() / RollingRpm(speed, setup.wheelRadius);
            worst = std::max(worst, std::fabs(ratio - 1));
            least = std::min(least, ratio);
        }
        if (c.grips) {
            EXPECT_LT(worst, 0.10f);
        } else {
            EXPECT_GT(least, 1.5f);
        }
        RecordProperty("torque " + std::to_string(int(c.torque)) + " speed at the end",
                       std::to_string(lastSpeed));
        RecordProperty("torque " + std::to_string(int(c.torque)) + " worst rpm error",
                       std::to_string(worst));
    }
}

TEST(Brake, StopsTheBodyAndNeverDrivesItBackwards) {
    struct Case {
        const char* name;
        float speed;  ///< m/s along its forward to start with
        float motor;  ///< N·m held on the rear wheel meanwhile
        float brake;  ///< N·m on both wheels
    };
    const std::vector<Case> cases = {
        {"rolling forwards", 10, 0, 600},
        {"rolling backwards", -5, 0, 600},
        {"standing, motor weaker than the brake", 0, 200, 600},
        {"light brake", 6, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t;
        const float sign = c.speed < 0 ? -1.0f : 1.0f;
        const Vec3 along = t.v.forward() * sign;
        const Vec3 start = t.v.object->transform().position();
        t.v.body->SetVelocity(t.v.forward() * c.speed);
        t.v.SetMotor(c.motor);
        t.v.SetBrake(c.brake);
        // Neither a wheel nor its tread on the road ever turns the other way; the body may only
        // rock back a little on its springs as it stops.
        float backSpin = 0, backTread = 0, furthest = 0, rockBack = 0;
        auto watch = [&] {
            for (PhysicsWheel* w : t.v.wheels) {
                backSpin = std::max(backSpin, -sign * w->rpm());
                WheelHit hit;
                if (w->GetGroundHit(hit))
                    backTread = std::max(
                        backTread,
                        -sign * glm::dot(t.v.body->GetPointVelocity(hit.point), hit.forwardDir));
            }
            const float travel = glm::dot(t.v.object->transform().position() - start, along);
            furthest = std::max(furthest, travel);
            rockBack = std::max(rockBack, furthest - travel);
        };
        const float took = t.s.StepUntil(
            [&] {
                watch();
                return std::fabs(t.v.forwardSpeed()) < 0.01f;
            },
            30);
        EXPECT_GE(took, 0);
        t.s.StepUntil([&] { return watch(), false; }, 3);
        EXPECT_EQ(backSpin, 0);
        EXPECT_LT(backTread, 0.01f);
        EXPECT_LT(rockBack, 0.05f);
        EXPECT_LT(std::fabs(t.v.forwardSpeed()), 0.005f);
        for (PhysicsWheel* w : t.v.wheels) EXPECT_EQ(w->rpm(), 0);
        RecordProperty(std::string("stop seconds ") + c.name, std::to_string(took));
    }
}

TEST(Steering, PositiveSteerTurnsRight) {
    struct Case {
        float steer;  ///< degrees on the front wheel
        float turn;   // sign of the heading change about +y (right is +x, a clockwise turn)
    };
    for (const Case& c : {Case{15, 1}, Case{-15, -1}, Case{0, 0}}) {
        SCOPED_TRACE(c.steer);
        Track t;
        t.v.body->SetVelocity(t.v.forward() * 6.0f);
        t.v.SetMotor(60);
        t.s.Seconds(0.5f);
        t.v.SetSteer(c.steer);
        t.s.Seconds(2);
        const Vec3 heading = t.v.forward();
        const Vec3 at = t.v.object->transform().position();
        RecordProperty("heading after 2 s, steer " + std::to_string(int(c.steer)) + " (deg)",
                       std::to_string(std::atan2(heading.x, heading.z) * kRad2Deg));
        if (c.turn == 0) {
            EXPECT_NEAR(heading.x, 0, 0.01f);
            EXPECT_NEAR(at.x, 0, 0.05f);
        } else {
            EXPECT_GT(heading.x * c.turn, 0.3f);  // turned by well over 15 degrees
            EXPECT_GT(at.x * c.turn, 0.5f);
        }
        EXPECT_LT(std::fabs(test::Lean(t.v.object->transform())), 0.5f);  // the roll lock holds
        // The drawn wheel points where it steers.
        Vec3 centre;
        Quat rot;
        t.v.front().GetWorldPose(centre, rot);
        const Vec3 wheelHeading = rot * Vec3(1, 0, 0);  // the axle: free of the spin
        const Quat steer = glm::angleAxis(c.steer * kDeg2Rad, Vec3(0, 1, 0));
        const Vec3 expected = t.v.body->rotation() * steer * Vec3(1, 0, 0);
        EXPECT_NEAR(glm::dot(wheelHeading, expected), 1, 1e-3f);
    }
}

TEST(Steering, TheRollLockKeepsABikeLevelThroughTurnsOverHills) {
    Sandbox s;
    s.Ground(testbed::MakeGrid(400, 100, testbed::RollingHills));
    VehicleSetup setup;
    TestVehicle v = SpawnVehicle(s.engine, setup, {0, testbed::RestHeight(setup) + 0.3f, 0});
    float worst = 0;
    for (int i = 0; i < 50 * 30; ++i) {
        v.SetMotor(v.forwardSpeed() < 10 ? 150 : 0);
        v.SetSteer(8 * std::sin(float(i) * 0.01f) + 4 * std::sin(float(i) * 0.037f));
        s.Steps(1);
        worst = std::max(worst, std::fabs(test::Lean(v.object->transform())));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_GT(glm::length(v.object->transform().position()), 100);  // it did get somewhere
    RecordProperty("worst lean over 30 s of slalom on hills", std::to_string(worst));
}

// A weightless bike tipped a little to one side drifts sideways over a kerb, its wheels' rays
// sweeping into the kerb's side before they reach its top. That side meets the strut side-on:
// it is no ground, and the suspension does not push off it. Once it did, and its damper,
// measured along the strut, pushed many times as hard as the closing speed: a bike riding into
// a wall was thrown back and up it.
TEST(Suspension, AFaceMetSideOnIsNoGround) {
    for (float roll : {10.0f, 18.0f}) {
        SCOPED_TRACE(roll);
        Sandbox s;
        VehicleSetup setup;
        TestVehicle v = SpawnVehicle(s.engine, setup, {0, 1, 0});
        v.body->EditSettings().useGravity = false;
        // Tipped about its nose so the rays point down and a little towards +x.
        v.object->transform().SetRotation(glm::angleAxis(roll * kDeg2Rad, Vec3(0, 0, 1)));
        s.Box("Kerb", {1.35f, -0.05f, 0}, {2, 1, 4});  // its side at x = 0.35, its top at 0.45
        s.Steps(1);
        v.body->SetVelocity({0.5f, 0, 0});
        float slowest = 1;
        bool onSide = false, onTop = false;
        for (int i = 0; i < 60; ++i) {
            s.Steps(1);
            for (PhysicsWheel* w : v.wheels) {
                WheelHit hit;
                if (!w->GetGroundHit(hit)) continue;
                onSide = onSide || hit.normal.x < -0.9f;
                onTop = onTop || hit.normal.y > 0.9f;
            }
            slowest = std::min(slowest, v.body->velocity().x);
        }
        EXPECT_FALSE(onSide) << "stood on the kerb's side";
        EXPECT_TRUE(onTop) << "over the kerb";
        // The step up onto the top's rounded edge tilts back a little; off the side it was twice
        // the speed it came in at.
        EXPECT_GT(slowest, -0.2f) << "m/s pushed back";
    }
}

// Dropped at 3 m/s onto flat ground with its springs taken out, a body is only slowed by its
// dampers: they may overshoot, but never send it back up faster than it came down. A damper
// stiff for what its wheel carries (a light body, or a wheel far from a low centre of mass)
// once did, gaining energy every step: a light bike in a wheelie that met a ramp's foot on its
// wheels was thrown 40 m up.
TEST(Suspension, ADamperNeverSendsTheBodyBackFasterThanItCame) {
    struct Case {
        const char* name;
        float mass, damper;  ///< kg, N·s/m
        std::optional<Vec3> centre;
        float pitch;  ///< degrees, nose up
    };
    for (const Case& c : {Case{"heavy", 200, 2000, {}, 0}, Case{"light", 25, 2000, {}, 0},
                          Case{"light, low centre, nose up", 25, 1000, Vec3(0, -1.5f, 0), 30}}) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        s.FlatGround(200, 10);
        VehicleSetup setup;
        setup.mass = c.mass;
        setup.wheelMass = 2;
        setup.spring = 0;
        setup.damper = c.damper;
        setup.centerOfMass = c.centre;
        TestVehicle v = SpawnVehicle(s.engine, setup, {0, testbed::RestHeight(setup) + 0.6f, 0});
        v.body->EditSettings().useGravity = false;
        v.object->transform().SetRotation(glm::angleAxis(-c.pitch * kDeg2Rad, Vec3(1, 0, 0)));
        s.Steps(1);
        v.body->SetVelocity({0, -3, 0});
        bool touched = false;
        float rise = -3, spin = 0;  // m/s up, rad/s, once a wheel is down
        for (int i = 0; i < 50; ++i) {
            s.Steps(1);
            for (PhysicsWheel* w : v.wheels) touched = touched || w->isGrounded();
            if (!touched) continue;
            rise = std::max(rise, v.body->velocity().y);
            spin = std::max(spin, glm::length(v.body->angularVelocity()));
        }
        ASSERT_TRUE(touched);
        // Before: 15 m/s up and 21 rad/s for the light body, 18 m/s and 51 rad/s nose up.
        EXPECT_LT(rise, 3.0f) << "m/s up";
        EXPECT_LT(spin, 10.0f) << "rad/s";
    }
}

// Two wheels in line and no roll lock: a box balanced on a line stays up only if its centre of
// mass hangs below the wheels' contacts.
TEST(CenterOfMass, LowCentreKeepsABoxOnTwoWheelsUpLonger) {
    struct Case {
        const char* name;
        Vec3 centre;  ///< m, body frame
    };
    float seconds[2] = {};
    int i = 0;
    for (const Case& c : {Case{"below", {0, -1.2f, 0}}, Case{"above", {0, 1.0f, 0}}}) {
        SCOPED_TRACE(c.name);
        VehicleSetup setup;
        setup.lockRoll = false;
        setup.centerOfMass = c.centre;
        Sandbox s;
        s.FlatGround(200, 10);
        TestVehicle v = SpawnVehicle(s.engine, setup, {0, testbed::RestHeight(setup), 0});
        v.object->transform().SetEulerAngles({0, 0, 3});  // leaning a little
        const float fell = s.StepUntil([&] { return test::Tilt(v.object->transform()) > 45; }, 10);
        seconds[i++] = fell < 0 ? 10 : fell;
        RecordProperty(std::string("seconds upright, centre ") + c.name,
                       std::to_string(seconds[i - 1]));
    }
    EXPECT_EQ(seconds[0], 10);  // never fell
    EXPECT_LT(seconds[1], 3);
}

TEST(Sleep, MotorTorqueWakesAParkedBikeButNotOneSentToSleep) {
    Track t(VehicleSetup{}, 4);  // long enough to fall asleep on its own
    ASSERT_TRUE(t.v.body->IsSleeping());
    t.v.SetMotor(100);
    t.s.Steps(5);
    EXPECT_FALSE(t.v.body->IsSleeping());
    EXPECT_GT(t.v.forwardSpeed(), 0.01f);

    t.v.body->Sleep();  // as after a crash: it waits, whatever the rider does
    const Vec3 at = t.v.object->transform().position();
    t.s.Seconds(1);
    EXPECT_TRUE(t.v.body->IsSleeping());
    EXPECT_EQ(t.v.object->transform().position(), at);
    t.v.body->WakeUp();
    t.s.Seconds(1);
    EXPECT_GT(t.v.forwardSpeed(), 0.1f);
}

TEST(Wheel, InTheAirItSpinsFreelyAndTheBrakeStopsIt) {
    Sandbox s;
    GameObject& o = s.engine.CreateObject("Stand");
    o.transform().SetPosition({0, 5, 0});
    o.AddComponent<BoxCollider>();
    o.AddComponent<RigidBody>().EditSettings().isKinematic = true;
    GameObject& wo = s.engine.CreateObject("Wheel", &o);
    auto& w = wo.AddComponent<PhysicsWheel>();
    w.motorTorque = 10;
    s.Seconds(1);
    EXPECT_FALSE(w.isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w.GetGroundHit(hit));
    EXPECT_GT(w.rpm(), 30);
    Vec3 centre;
    Quat rot;
    w.GetWorldPose(centre, rot);
    EXPECT_NEAR(centre.y, 5 - w.settings().suspensionDistance, 1e-4f);  // hanging at full travel
    w.motorTorque = 0;
    w.brakeTorque = 50;  // 20 rad/s² on this wheel: stopped within a quarter second
    float last = w.rpm();
    for (int i = 0; i < 25; ++i) {
        s.Steps(1);
        EXPECT_LE(w.rpm(), last);
        EXPECT_GE(w.rpm(), 0);
        last = w.rpm();
    }
    EXPECT_EQ(w.rpm(), 0);
}

TEST(Drive, AFourWheeledCarDrivesStraightOnHills) {
    VehicleSetup setup;
    setup.wheels = 4;
    setup.bodySize = {1.6f, 0.5f, 3.5f};
    setup.mass = 1000;
    setup.wheelBase = 2.6f;
    setup.track = 1.5f;
    setup.wheelRadius = 0.35f;
    setup.spring = 50000;
    setup.damper = 5000;
    setup.lockRoll = false;
    Sandbox s;
    s.Ground(testbed::MakeGrid(400, 100, testbed::RollingHills));
    TestVehicle v = SpawnVehicle(s.engine, setup, {0, testbed::RestHeight(setup) + 0.3f, 0});
    v.SetMotor(400);
    s.Seconds(8);
    EXPECT_GT(v.forwardSpeed(), 5);
    EXPECT_NEAR(v.object->transform().position().x, 0, 3);  // the hills lean sideways a little
    EXPECT_LT(test::Tilt(v.object->transform()), 10);
    for (PhysicsWheel* w : v.wheels) EXPECT_TRUE(w->isGrounded());
}

}  // namespace
}  // namespace apex
