#pragma once
// A motorbike built in code on real physics, for the rider tests of the player and the AI.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/player/MotoBike_01.h"
#include "game/race/myPosition.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPicture.h"
#include "tests/support/InputFeed.h"

namespace bike_test {

// Frames one physics step long: every frame runs exactly one step.
inline constexpr double kStep = apex::Time::kFixedStep;

// Answers the named messages it is given and keeps them in order.
class Recorder : public apex::Component {
    APEX_COMPONENT(Recorder)
  public:
    explicit Recorder(std::vector<std::string> names) : names_(std::move(names)) {}
    std::vector<std::string> got;
    void Messages(apex::MessageTable& m) override {
        for (const std::string& n : names_)
            m.Add(n, [this, n](const apex::MessageArg&) {
                got.push_back(n);
                return true;
            });
    }

  private:
    std::vector<std::string> names_;
};

using InputFeed = apex::test::InputFeed;

// The parts of a motorbike the riding components are wired to.
struct Bike {
    apex::GameObject* object = nullptr;
    apex::RigidBody* body = nullptr;
    apex::PhysicsWheel* front = nullptr;
    apex::PhysicsWheel* rear = nullptr;
    apex::Transform* frontMesh = nullptr;
    apex::Transform* rearMesh = nullptr;
    apex::Transform* com = nullptr;
    apex::AudioSource* sound = nullptr;

    apex::Vec3 position() const { return body->position(); }
    apex::Vec3 forward() const { return body->rotation() * apex::Vec3(0, 0, 1); }
    // Places it and gives it a velocity at once (a teleport keeps the velocity it is given).
    void Put(const apex::Vec3& p, const apex::Vec3& v = apex::Vec3(0)) const {
        body->SetPosition(p);
        body->SetVelocity(v);
        body->SetAngularVelocity(apex::Vec3(0));
    }
    // A velocity whose speed reading (3 x its size) is `reading`, straight ahead.
    void SetReading(float reading) const { body->SetVelocity(forward() * (reading / 3)); }

    template <class Rider>
    Rider& Ride(Rider& r) const {
        r.WheelF = front;
        r.WheelR = rear;
        r.WFmesh = frontMesh;
        r.WRmesh = rearMesh;
        r.CoM = com;
        return r;
    }
};

struct BikeSpec {
    apex::Vec3 at{0, 0.45f, 0};
    apex::Quat rotation{1, 0, 0, 0};  // applied before the heading
    float heading = 0;                ///< degrees about y; 0 faces +z
    float scale = 1;
    float mass = 120;      ///< kg
    bool lockRoll = true;  // two wheels in line fall over without it
    float wheelRadius = 0.3f;
    float suspensionDistance = 0.2f;
};

// An engine with input (a 1280 x 800 screen, so virtual units are pixels), physics, GUI, silent
// audio, a main camera that hears "Crash", the "Waypoints" container and a rider object with
// the clips the player plays. Members are ordered so the modules outlive the objects.
struct Rig {
    apex::InputState input;
    InputFeed feed{input};
    apex::Engine engine;
    std::unique_ptr<apex::PhysicsWorld> physics;
    std::unique_ptr<apex::Gui> gui;
    std::unique_ptr<apex::AudioSystem> audio;
    std::vector<std::unique_ptr<apex::Asset>> owned;

    apex::GameObject* camera = nullptr;
    apex::BlurEffect* blur = nullptr;
    Recorder* cameraEar = nullptr;
    apex::GameObject* waypoints = nullptr;
    apex::GameObject* rider = nullptr;
    apex::Animation* riderAnim = nullptr;

    Rig() {
        apex::ResetClassWideValues();  // they outlive scenes, and so tests

        input.SetScreenSize(1280, 800);
        engine.Provide<apex::InputState>(&input);
        engine.AddSubsystem(&feed);
        physics = apex::PhysicsWorld::Install(engine);
        gui = apex::Gui::Create(engine);
        audio = apex::AudioSystem::Create(engine, true, true);

        camera = &engine.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<apex::Camera>();
        blur = &camera->AddComponent<apex::BlurEffect>();
        blur->SetEnabled(false);
        cameraEar = &camera->AddComponent<Recorder>(std::vector<std::string>{"Crash"});

        waypoints = &engine.CreateObject("Waypoints");

        rider = &engine.CreateObject("Rider");
        riderAnim = &rider->AddComponent<apex::Animation>();
        riderAnim->playAutomatically = false;
        for (const char* name : {"Crash", "DriveLoop", "Wheelie"}) {
            auto clip = std::make_unique<apex::AnimationClip>(name);
            riderAnim->clips.push_back(clip.get());
            owned.push_back(std::move(clip));
        }
    }
    ~Rig() { engine.DestroySceneObjects(); }

    void Frame(std::function<void(apex::InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(int(std::lround(s / kStep))); }

    // No gravity: a bike put in the air stays where it is and keeps its velocity exactly.
    void Weightless() { physics->SetGravity(apex::Vec3(0)); }

    // A flat static track 400 m across at height 0.
    void Ground(float size = 400) {
        auto& o = engine.CreateObject("Ground");
        o.SetTag("Track");
        const float h = size / 2;
        o.AddComponent<apex::MeshCollider>().SetMesh(
            {{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}}, {0, 2, 1, 1, 2, 3});
    }

    // A plane through the origin leaning `degrees` about the world's forward axis, with gravity
    // pressing into it: a bike stands on it with both wheels down, leaning that much against
    // the world's up. Returns the plane's up.
    apex::Vec3 Slope(float degrees) {
        const apex::Quat q = glm::angleAxis(degrees * apex::kDeg2Rad, apex::Vec3(0, 0, 1));
        std::vector<apex::Vec3> v = {
            {-200, 0, -200}, {200, 0, -200}, {-200, 0, 200}, {200, 0, 200}};
        for (apex::Vec3& p : v) p = q * p;
        engine.CreateObject("Slope").AddComponent<apex::MeshCollider>().SetMesh(v,
                                                                                {0, 2, 1, 1, 2, 3});
        const apex::Vec3 up = q * apex::Vec3(0, 1, 0);
        physics->SetGravity(-9.81f * up);
        return up;
    }

    apex::Transform& Waypoint(const apex::Vec3& p, apex::Transform* parent = nullptr) {
        auto& o = engine.CreateObject("WP" + std::to_string(count_++),
                                      parent ? &parent->gameObject() : waypoints);
        o.transform().SetPosition(p);
        return o.transform();
    }

    Bike MakeBike(const BikeSpec& s = {}, const std::string& name = "MotoPlayer") {
        using namespace apex;
        Bike b;
        GameObject& o = engine.CreateObject(name);
        o.transform().SetPosition(s.at);
        o.transform().SetRotation(glm::angleAxis(s.heading * kDeg2Rad, Vec3(0, 1, 0)) * s.rotation);
        o.transform().SetLocalScale(Vec3(s.scale));
        b.object = &o;
        // The box sits above the wheels' tops so their rays never start inside it.
        auto& box = o.AddComponent<BoxCollider>();
        box.EditSettings().size = {0.4f, 0.5f, 1.6f};
        box.EditSettings().center = {0, 0.35f, 0};
        b.body = &o.AddComponent<RigidBody>();
        BodySettings& bs = b.body->EditSettings();
        bs.mass = s.mass;
        bs.angularDrag = 0;
        if (s.lockRoll) bs.constraints = Freeze::LocalRotationZ;
        b.sound = &o.AddComponent<AudioSource>();
        b.sound->playOnAwake = false;

        auto wheel = [&](const char* n, float z) {
            GameObject& w = engine.CreateObject(n, &o);
            w.transform().SetLocalPosition({0, 0, z});
            auto& pw = w.AddComponent<PhysicsWheel>();
            WheelSettings& ws = pw.EditSettings();
            ws.radius = s.wheelRadius;
            ws.suspensionDistance = s.suspensionDistance;
            ws.mass = 10;
            ws.spring = 20000;
            ws.damper = 2000;
            return &pw;
        };
        b.front = wheel("WheelF", 0.7f);
        b.rear = wheel("WheelR", -0.7f);
        b.frontMesh = &engine.CreateObject("WFmesh", &o).transform();
        b.rearMesh = &engine.CreateObject("WRmesh", &o).transform();
        b.com = &engine.CreateObject("CoM", &o).transform();
        b.com->SetLocalPosition({0, -0.1f, 0});
        return b;
    }

    apex::ScreenPicture& Picture(const std::string& name, const apex::Rect& r) {
        auto& p = engine.CreateObject(name).AddComponent<apex::ScreenPicture>();
        p.rect = r;
        return p;
    }
    template <class T>
    T* Own(std::unique_ptr<T> a) {
        T* raw = a.get();
        owned.push_back(std::move(a));
        return raw;
    }

  private:
    int count_ = 0;
};

// A screen point in the middle of a virtual-screen rectangle, as a touch gives it (pixels,
// bottom-left origin; the screen is as big as the virtual one).
inline glm::vec2 Centre(const apex::Rect& r) {
    return {r.x + r.width / 2, 800 - (r.y + r.height / 2)};
}

// Rotation about an axis by some degrees, for test poses.
inline apex::Quat Turn(float degrees, const apex::Vec3& axis) {
    return glm::angleAxis(degrees * apex::kDeg2Rad, glm::normalize(axis));
}

}  // namespace bike_test
