// Cost of one physics step: four motorbikes (a body on two wheels each) riding circles on a
// track mesh of 20,000 triangles, through our layer and through bare Bullet doing the same
// work by hand (one world step and eight ray tests). Prints the ratio of the medians.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BareBullet.h"
#include "platform/physics/testing/VehicleFixture.h"

namespace {

using apex::Vec3;
using namespace apex::bench;
using namespace apex::testbed;

constexpr int kBikes = 4;
constexpr float kCruise = 10;  ///< m/s
constexpr float kCircle = 25;  ///< m, turning radius
constexpr float kWarmUp = 3;   ///< s before timing starts
constexpr float kStep = apex::Time::kFixedStep;

// --- through our layer

struct Ours {
    Sandbox s;
    std::vector<TestVehicle> bikes;
    Ours() {
        s.Ground(Track());
        VehicleSetup setup;
        for (int i = 0; i < kBikes; ++i) {
            Vec3 at = RingStart(i, kBikes);
            at.y = RollingHills(at.x, at.z) + RestHeight(setup) + 0.05f;
            bikes.push_back(SpawnVehicle(s.engine, setup, at, RingHeading(i, kBikes),
                                         "Bike" + std::to_string(i)));
            bikes.back().SetSteer(std::atan(setup.wheelBase / kCircle) * apex::kRad2Deg);
        }
        for (int i = 0; i < int(kWarmUp / kStep); ++i) Drive(), s.physics->Step();
    }
    void Drive() {
        for (TestVehicle& b : bikes)
            b.SetMotor(std::clamp(80 * (kCruise - b.forwardSpeed()), 0.0f, 150.0f));
    }
};

void BM_OurStep(benchmark::State& state) {
    Ours o;
    for (auto _ : state) {
        o.Drive();
        o.s.physics->Step();
    }
    float speed = 0;
    for (const TestVehicle& b : o.bikes) speed += b.forwardSpeed() / kBikes;
    state.counters["speed_m_s"] = speed;
}

// The same, as the engine runs it: a frame of one step with every component's hooks.
void BM_OurEngineFrame(benchmark::State& state) {
    Ours o;
    for (auto _ : state) {
        o.Drive();
        o.s.engine.Frame(kStep);
    }
}

// --- bare Bullet: the same bodies and mesh, a spring and a simple tyre per ray

struct Bare {
    btBoxShape box{btVector3(0.2f, 0.25f, 0.8f)};
    VehicleSetup setup;
    BareWorld w;

    Bare() {
        for (int i = 0; i < kBikes; ++i) {
            Vec3 at = RingStart(i, kBikes);
            at.y = RollingHills(at.x, at.z) + RestHeight(setup) + 0.05f;
            w.AddBike(box, setup.mass, at, RingHeading(i, kBikes));
        }
        for (int i = 0; i < int(kWarmUp / kStep); ++i) Step();
    }

    void Step() {
        const BareTyres tyres{.spring = setup.spring,
                              .damper = setup.damper,
                              .travel = setup.suspensionDistance,
                              .radius = setup.wheelRadius,
                              .front = setup.wheelBase / 2,
                              .back = -setup.wheelBase / 2,
                              .rayY = -setup.bodySize.y / 2,
                              .cruise = kCruise,
                              .maxDrive = 500};
        const float steer = std::atan(setup.wheelBase / kCircle);
        for (auto& b : w.bodies) ApplyTyres(w.world, *b, tyres, steer);
        w.world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) bare.Step();
    float speed = 0;
    for (auto& b : bare.w.bodies) speed += b->getLinearVelocity().length() / kBikes;
    state.counters["speed_m_s"] = speed;
}

BENCHMARK(BM_OurStep)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBulletStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OurEngineFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

// Console output plus the ratio of our median step to bare Bullet's.
int main(int argc, char** argv) {
    return RunWithMedians(argc, argv, [](const Medians& m) {
        const auto ours = m.find("BM_OurStep"), bare = m.find("BM_BareBulletStep");
        if (ours == m.end() || bare == m.end() || bare->second <= 0) return;
        std::printf(
            "median per step: ours %.2f us, bare Bullet %.2f us, ratio %.3f (goal <= 1.3)\n",
            ours->second, bare->second, ours->second / bare->second);
    });
}
