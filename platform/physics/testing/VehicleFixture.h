#pragma once
// A small physics scene built in code, for tests and benchmarks: an engine with the physics
// installed, ground meshes, and test vehicles (a box on two wheels in line, or on four).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace apex::testbed {

struct GroundMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    size_t triangleCount() const { return indices.size() / 3; }
};

// A square grid `size` m across, centred on the origin, of cells x cells quads of two triangles,
// facing up, at the height given for each (x, z).
inline GroundMesh MakeGrid(float size, int cells,
                           const std::function<float(float, float)>& height = {}) {
    GroundMesh m;
    const int n = cells + 1;
    const float step = size / float(cells);
    m.vertices.reserve(size_t(n) * size_t(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = -size / 2 + step * float(i);
            const float z = -size / 2 + step * float(j);
            m.vertices.push_back({x, height ? height(x, z) : 0.0f, z});
        }
    m.indices.reserve(size_t(cells) * size_t(cells) * 6);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
            // Counter-clockwise seen from above.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Low, long hills: enough to work the suspension, gentle enough to ride on.
inline float RollingHills(float x, float z) {
    return 0.25f * std::sin(x * 0.07f) * std::cos(z * 0.05f);
}

struct VehicleSetup {
    int wheels = 2;                    // 2: one behind the other; 4: a car
    Vec3 bodySize{0.4f, 0.5f, 1.6f};   ///< m, the box
    float mass = 200;                  ///< kg
    float wheelBase = 1.4f;            ///< m from the front axle to the rear one
    float track = 1.2f;                ///< m between left and right wheels (four wheels)
    float wheelRadius = 0.3f;          ///< m
    float wheelMass = 15;              ///< kg
    float suspensionDistance = 0.2f;   ///< m
    float spring = 20000;              ///< N/m
    float damper = 2000;               ///< N·s/m
    bool lockRoll = true;              // keep it upright about its own forward axis
    std::optional<Vec3> centerOfMass;  ///< m, body frame; the box's centre if unset
    int layer = 0;
};

// Height of the body's centre above flat ground once settled (springs resting at mid travel).
inline float RestHeight(const VehicleSetup& s, float gravity = 9.81f) {
    const float perWheel = s.mass * gravity / float(s.wheels);
    const float compression =
        std::min(s.suspensionDistance, 0.5f * s.suspensionDistance + perWheel / s.spring);
    return s.bodySize.y / 2 + (s.suspensionDistance - compression) + s.wheelRadius;
}

struct TestVehicle {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    BoxCollider* box = nullptr;
    std::vector<PhysicsWheel*> wheels;  // front ones first, then the rear
    int frontCount = 1;

    PhysicsWheel& front() const { return *wheels.front(); }
    PhysicsWheel& rear() const { return *wheels.back(); }
    Vec3 forward() const { return body->rotation() * Vec3(0, 0, 1); }
    float forwardSpeed() const { return glm::dot(body->velocity(), forward()); }  ///< m/s

    void SetMotor(float torque) {  // rear-wheel drive
        for (size_t i = size_t(frontCount); i < wheels.size(); ++i) wheels[i]->motorTorque = torque;
    }
    void SetBrake(float torque) {
        for (PhysicsWheel* w : wheels) w->brakeTorque = torque;
    }
    void SetSteer(float degrees) {
        for (int i = 0; i < frontCount; ++i) wheels[size_t(i)]->steerAngle = degrees;
    }
};

inline TestVehicle SpawnVehicle(Engine& engine, const VehicleSetup& s, const Vec3& at,
                                float headingDegrees = 0, const std::string& name = "Vehicle") {
    TestVehicle v;
    GameObject& o = engine.CreateObject(name);
    o.SetLayer(s.layer);
    o.transform().SetPosition(at);
    o.transform().SetRotation(glm::angleAxis(headingDegrees * kDeg2Rad, Vec3(0, 1, 0)));
    v.object = &o;
    v.box = &o.AddComponent<BoxCollider>();
    v.box->EditSettings().size = s.bodySize;
    v.body = &o.AddComponent<RigidBody>();
    BodySettings& bs = v.body->EditSettings();
    bs.mass = s.mass;
    bs.angularDrag = 0.05f;
    if (s.lockRoll) bs.constraints = Freeze::LocalRotationZ;
    if (s.centerOfMass) v.body->SetCenterOfMass(*s.centerOfMass);

    std::vector<Vec3> places;
    const float y = -s.bodySize.y / 2;
    if (s.wheels == 4) {
        v.frontCount = 2;
        places = {{-s.track / 2, y, s.wheelBase / 2},
                  {s.track / 2, y, s.wheelBase / 2},
                  {-s.track / 2, y, -s.wheelBase / 2},
                  {s.track / 2, y, -s.wheelBase / 2}};
    } else {
        places = {{0, y, s.wheelBase / 2}, {0, y, -s.wheelBase / 2}};
    }
    const std::vector<std::string> names =
        s.wheels == 4 ? std::vector<std::string>{"FrontLeft", "FrontRight", "RearLeft", "RearRight"}
                      : std::vector<std::string>{"Front", "Rear"};
    for (size_t i = 0; i < places.size(); ++i) {
        GameObject& wo = engine.CreateObject(names[i], &o);
        wo.SetLayer(s.layer);
        wo.transform().SetLocalPosition(places[i]);
        auto& w = wo.AddComponent<PhysicsWheel>();
        WheelSettings& ws = w.EditSettings();
        ws.radius = s.wheelRadius;
        ws.mass = s.wheelMass;
        ws.suspensionDistance = s.suspensionDistance;
        ws.spring = s.spring;
        ws.damper = s.damper;
        v.wheels.push_back(&w);
    }
    return v;
}

// An engine with physics. Frames are one physics step long, so each Frame is one step.
class Sandbox {
  public:
    Engine engine;
    std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::Install(engine);

    PhysicsWorld& world() { return *physics; }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedStep);
    }
    void Seconds(float s) { Steps(int(std::lround(s / Time::kFixedStep))); }
    // Steps until `done` says so or the time runs out; returns the seconds it took, or -1.
    float StepUntil(const std::function<bool()>& done, float limit) {
        const int steps = int(std::lround(limit / Time::kFixedStep));
        for (int i = 1; i <= steps; ++i) {
            engine.Frame(Time::kFixedStep);
            if (done()) return float(i) * Time::kFixedStep;
        }
        return -1;
    }

    MeshCollider& Ground(const GroundMesh& m, const std::string& name = "Ground", int layer = 0) {
        GameObject& o = engine.CreateObject(name);
        o.SetLayer(layer);
        auto& c = o.AddComponent<MeshCollider>();
        c.SetMesh(m.vertices, m.indices);
        return c;
    }
    MeshCollider& FlatGround(float size = 200, int cells = 20) {
        return Ground(MakeGrid(size, cells));
    }

    // A box, static unless `mass` > 0.
    BoxCollider& Box(const std::string& name, const Vec3& at, const Vec3& size, float mass = 0,
                     int layer = 0) {
        GameObject& o = engine.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<BoxCollider>();
        c.EditSettings().size = size;
        if (mass > 0) o.AddComponent<RigidBody>().EditSettings().mass = mass;
        return c;
    }
    SphereCollider& Ball(const std::string& name, const Vec3& at, float radius, float mass = 0,
                         int layer = 0) {
        GameObject& o = engine.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<SphereCollider>();
        c.EditSettings().radius = radius;
        if (mass > 0) o.AddComponent<RigidBody>().EditSettings().mass = mass;
        return c;
    }
};

}  // namespace apex::testbed
