// What the physics benchmarks share: the track, the ring the bikes start on, the same world in
// bare Bullet with the tyre work done by hand, and a run that prints a line from the medians.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/testing/VehicleFixture.h"

namespace apex::bench {

inline testbed::GroundMesh Track() {
    return testbed::MakeGrid(400, 100, testbed::RollingHills);
}  // 100 x 100 x 2 triangles

// Where bike i of n starts: on a ring around the middle (at height 0), heading along it.
inline Vec3 RingStart(int i, int n) {
    const float a = float(i) * 6.2831853f / float(n);
    return {60 * std::cos(a), 0, 60 * std::sin(a)};
}
inline float RingHeading(int i, int n) {
    return -float(i) * 360.0f / float(n);
}

// A Bullet world with the track mesh as its ground. Whatever else its bodies and joints need
// (shapes, rider parts) is declared before it, so that it is still there when the world goes.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    testbed::GroundMesh mesh = Track();
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  ///< the bikes

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        indices.assign(mesh.indices.begin(), mesh.indices.end());
        array = std::make_unique<btTriangleIndexVertexArray>(
            int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
            int(mesh.vertices.size()), &mesh.vertices[0].x, int(sizeof(Vec3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
        groundShape->setMargin(0);
        ground.setCollisionShape(groundShape.get());
        world.addCollisionObject(&ground);
    }
    // Bullet's world reads what it still holds as it goes, so it is emptied first.
    ~BareWorld() {
        for (int i = world.getNumConstraints() - 1; i >= 0; --i)
            world.removeConstraint(world.getConstraint(i));
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // A bike body that turns only about up: kept upright the cheap way.
    btRigidBody& AddBike(btCollisionShape& shape, float mass, Vec3 at, float headingDeg) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &shape, inertia);
        ci.m_startWorldTransform = btTransform(
            btQuaternion(btVector3(0, 1, 0), headingDeg * kDeg2Rad), btVector3(at.x, at.y, at.z));
        auto b = std::make_unique<btRigidBody>(ci);
        b->setAngularFactor(btVector3(0, 1, 0));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return *bodies.back();
    }
};

// A bike's two wheels as rays: a spring, a simple tyre, and drive on the back wheel up to a
// cruise speed.
struct BareTyres {
    float spring, damper, travel, radius;
    float front, back;  ///< the wheels' z on the body
    float rayY;         ///< the rays' start below the body's centre
    float cruise;       ///< m/s
    float maxDrive;     ///< N
};

inline void ApplyTyres(btCollisionWorld& world, btRigidBody& b, const BareTyres& s, float steer) {
    const float reach = s.travel + s.radius;
    const btTransform& t = b.getWorldTransform();
    const btVector3 up = t.getBasis().getColumn(1), forward = t.getBasis().getColumn(2);
    for (int w = 0; w < 2; ++w) {
        const btVector3 from = t * btVector3(0, s.rayY, w == 0 ? s.front : s.back);
        const btVector3 to = from - up * reach;
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        world.rayTest(from, to, ray);
        if (!ray.hasHit() || ray.m_collisionObject == &b) continue;
        const btVector3 at = ray.m_hitPointWorld, arm = at - b.getCenterOfMassPosition();
        const btVector3 v = b.getVelocityInLocalPoint(arm);
        const float x = reach - ray.m_closestHitFraction * reach;
        const float load = std::max(
            0.0f, s.spring * (x - 0.5f * s.travel) - s.damper * v.dot(ray.m_hitNormalWorld));
        const btVector3 heading = w == 0 ? forward.rotate(up, -steer) : forward;
        const btVector3 side = ray.m_hitNormalWorld.cross(heading).normalized();
        btVector3 force = ray.m_hitNormalWorld * load;
        force += side * std::clamp(-4000 * v.dot(side), -load, load);
        if (w == 1)
            force += heading * std::clamp(200 * (s.cruise - v.dot(heading)), 0.0f, s.maxDrive);
        b.applyForce(force, arm);
    }
}

// Median wall time (us) of each benchmark, by its function's name.
using Medians = std::map<std::string, double>;

// Runs the benchmarks with console output, then hands the medians to `summary`.
inline int RunWithMedians(int argc, char** argv, std::function<void(const Medians&)> summary) {
    class Reporter : public benchmark::ConsoleReporter {
      public:
        explicit Reporter(std::function<void(const Medians&)> s) : summary_(std::move(s)) {}
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs)
                if (r.aggregate_name == "median")
                    medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
        void Finalize() override {
            ConsoleReporter::Finalize();
            summary_(medians_);
        }

      private:
        std::function<void(const Medians&)> summary_;
        Medians medians_;
    };
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter(std::move(summary));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace apex::bench
