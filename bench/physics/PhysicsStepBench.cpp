// Cost of one physics step: four motorbikes (a body on two wheels each) riding circles on a
// track mesh of 20,000 triangles, through our layer and through bare Bullet doing the same
// work by hand (one world step and eight ray tests). Prints the ratio of the medians.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/testing/VehicleFixture.h"

namespace {

using apex::Vec3;
using namespace apex::testbed;

constexpr int kBikes = 4;
constexpr float kCruise = 10;  ///< m/s
constexpr float kCircle = 25;  ///< m, turning radius
constexpr float kWarmUp = 3;   ///< s before timing starts
constexpr float kStep = apex::Time::kFixedStep;

GroundMesh Track() {
    return MakeGrid(400, 100, RollingHills);
}  // 100 x 100 x 2 triangles

// Where bike i starts: on a ring around the middle, heading along it.
Vec3 Start(int i) {
    const float a = float(i) * 6.2831853f / kBikes;
    return {60 * std::cos(a), 0, 60 * std::sin(a)};
}
float Heading(int i) {
    return -float(i) * 360.0f / kBikes;
}

// --- through our layer

struct Ours {
    Sandbox s;
    std::vector<TestVehicle> bikes;
    Ours() {
        s.Ground(Track());
        VehicleSetup setup;
        for (int i = 0; i < kBikes; ++i) {
            Vec3 at = Start(i);
            at.y = RollingHills(at.x, at.z) + RestHeight(setup) + 0.05f;
            bikes.push_back(
                SpawnVehicle(s.engine, setup, at, Heading(i), "Bike" + std::to_string(i)));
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
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    GroundMesh mesh = Track();
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    btCollisionObject ground;
    btBoxShape box{btVector3(0.2f, 0.25f, 0.8f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    VehicleSetup setup;

    Bare() {
        world.setGravity(btVector3(0, -9.81f, 0));
        indices.assign(mesh.indices.begin(), mesh.indices.end());
        array = std::make_unique<btTriangleIndexVertexArray>(
            int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
            int(mesh.vertices.size()), &mesh.vertices[0].x, int(sizeof(Vec3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
        groundShape->setMargin(0);
        ground.setCollisionShape(groundShape.get());
        world.addCollisionObject(&ground);
        btVector3 inertia;
        box.calculateLocalInertia(setup.mass, inertia);
        for (int i = 0; i < kBikes; ++i) {
            Vec3 at = Start(i);
            at.y = RollingHills(at.x, at.z) + RestHeight(setup) + 0.05f;
            btRigidBody::btRigidBodyConstructionInfo ci(setup.mass, nullptr, &box, inertia);
            ci.m_startWorldTransform =
                btTransform(btQuaternion(btVector3(0, 1, 0), Heading(i) * apex::kDeg2Rad),
                            btVector3(at.x, at.y, at.z));
            auto b = std::make_unique<btRigidBody>(ci);
            b->setAngularFactor(btVector3(0, 1, 0));  // kept upright the cheap way
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
        for (int i = 0; i < int(kWarmUp / kStep); ++i) Step();
    }

    void Step() {
        const float steer = std::atan(setup.wheelBase / kCircle);
        const float reach = setup.suspensionDistance + setup.wheelRadius;
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            const btVector3 up = t.getBasis().getColumn(1), forward = t.getBasis().getColumn(2);
            for (int w = 0; w < 2; ++w) {
                const float z = w == 0 ? setup.wheelBase / 2 : -setup.wheelBase / 2;
                const btVector3 from = t * btVector3(0, -setup.bodySize.y / 2, z);
                const btVector3 to = from - up * reach;
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                world.rayTest(from, to, ray);
                if (!ray.hasHit() || ray.m_collisionObject == b.get()) continue;
                const btVector3 at = ray.m_hitPointWorld, arm = at - b->getCenterOfMassPosition();
                const btVector3 v = b->getVelocityInLocalPoint(arm);
                const float x = reach - ray.m_closestHitFraction * reach;
                const float load =
                    std::max(0.0f, setup.spring * (x - 0.5f * setup.suspensionDistance) -
                                       setup.damper * v.dot(ray.m_hitNormalWorld));
                btVector3 heading = w == 0 ? forward.rotate(up, -steer) : forward;
                const btVector3 side = ray.m_hitNormalWorld.cross(heading).normalized();
                btVector3 force = ray.m_hitNormalWorld * load;
                force -= side * std::clamp(-4000 * v.dot(side), -load, load) * -1.0f;
                if (w == 1)
                    force += heading * std::clamp(200 * (kCruise - v.dot(heading)), 0.0f, 500.0f);
                b->applyForce(force, arm);
            }
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) bare.Step();
    float speed = 0;
    for (auto& b : bare.bodies) speed += b->getLinearVelocity().length() / kBikes;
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

// Console output plus the ratio of our median step to bare Bullet's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ours = medians_.find("BM_OurStep"), bare = medians_.find("BM_BareBulletStep");
        if (ours == medians_.end() || bare == medians_.end() || bare->second <= 0) return;
        std::printf(
            "median per step: ours %.2f us, bare Bullet %.2f us, ratio %.3f (goal <= 1.3)\n",
            ours->second, bare->second, ours->second / bare->second);
    }

  private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
