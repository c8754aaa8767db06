/*
 * Assembles a complete rideable bike and its waypoints inside the test engine, so that tests can
 * drive it by input, by direct calls or by messages. A GearedSpec says where and how the bike
 * starts, MakeGeared creates the object tree and connects it to the controller, and the returned
 * GearedBike gives direct access to the parts a test reads. Tune fills in the same handling values
 * for each bike. Waypoints go under one shared container that exists as soon as the rig is
 * constructed.
 */
#pragma once
// A geared motorbike built in code on real physics, with the pieces BikeControl is wired to.
#include <string>

#include "game/player/BikeControl.h"
#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "tests/player/BikeRig.h"

namespace geared_test {

using bike_test::kStep;

// The pointers refer to objects made through the rig's engine and stay null until MakeGeared fills
// them in, so a copy is useful only while its rig lives.
struct GearedBike {
    apex::GameObject* object = nullptr;
    apex::RigidBody* body = nullptr;
    BikeControl* control = nullptr;
    apex::Transform* mainBody = nullptr;
    apex::Transform* handlebar = nullptr;
    apex::Light* brakeLight = nullptr;
    apex::AudioSource* nitro = nullptr;
    apex::ParticleSystem* flame1 = nullptr;
    apex::ParticleSystem* flame2 = nullptr;

    apex::Vec3 position() const { return body->position(); }
    apex::Vec3 forward() const { return body->rotation() * apex::Vec3(0, 0, 1); }
    // Index 0 is the front and 1 the rear, the order in which MakeGeared lists the wheels.
    // MakeGeared does not fill control->wheels itself.
    apex::PhysicsWheel& front() const { return *control->wheels[0].collider; }
    apex::PhysicsWheel& rear() const { return *control->wheels[1].collider; }
};

struct GearedSpec {
    apex::Vec3 at{0, 0.6f, 0};
    float heading = 0;  ///< degrees about y; 0 faces +z
    // The mode and the isAI flag are copied separately and neither is derived from the other; a
    // bike that rides itself sets both.
    BikeControl::ControlMode mode = BikeControl::ControlMode::touch;
    bool isAI = false;
};

// Tuning of the proving-ground bikes, kept in one place for the tests.
inline void Tune(BikeControl& c) {
    // A reference, so the assignments below land in the component itself and not in a copy.
    BikeControl::BikeSetting& s = c.bikeSetting;
    s.springs = 30000;
    s.dampers = 3000;
    s.bikePower = 10;
    s.shiftPower = 20;
    s.brakePower = 1500;
    s.shiftCentre = {0, -0.3f, 0};
    s.maxSteerAngle = 25;
    s.maxTurn = 1.2f;
    s.shiftDownRPM = 1300;
    s.shiftUpRPM = 2200;
    s.idleRPM = 700;
    s.stiffness = 2;
    // Entry 0 is the only negative one; the six after it fall from 7 to 1.3. The gearbox test
    // needs enough entries for at least three changes up.
    s.gears = {-6, 7, 4.7f, 3.2f, 2.3f, 1.7f, 1.3f};
    s.maxWheelie = 30;
    s.speedWheelie = 40;
    s.slipBrake = 2;
    c.bikeWheels.setting = {0.33f, 12, 0.2f};
}

struct GearedRig : bike_test::Rig {
    apex::GameObject* container = nullptr;

    GearedRig() { container = &engine.CreateObject("WayPoint Container"); }

    // Takes the heading in degrees about y and converts it, since angleAxis expects radians. Names
    // count up from 0 in the order of the calls, so add points in riding order.
    apex::Transform& Point(const apex::Vec3& p, float heading = 0) {
        auto& o = engine.CreateObject("WayPoint " + std::to_string(points_++), container);
        o.transform().SetPosition(p);
        o.transform().SetRotation(glm::angleAxis(heading * apex::kDeg2Rad, apex::Vec3(0, 1, 0)));
        return o.transform();
    }

    // Builds from the root outwards: collider and body, then the child transforms, lamp, sound and
    // flames, and BikeControl last, when the parts it points to exist. Its fields are set after
    // AddComponent returns, so a test should let a frame pass before relying on the wired bike.
    GearedBike MakeGeared(const GearedSpec& s = {}, const std::string& name = "Player") {
        using namespace apex;
        GearedBike b;
        GameObject& o = engine.CreateObject(name);
        o.transform().SetPosition(s.at);
        o.transform().SetRotation(glm::angleAxis(s.heading * kDeg2Rad, Vec3(0, 1, 0)));
        b.object = &o;
        auto& box = o.AddComponent<BoxCollider>();
        box.EditSettings().size = {0.4f, 0.5f, 1.4f};
        box.EditSettings().center = {0, 0.45f, 0};
        b.body = &o.AddComponent<RigidBody>();
        b.body->EditSettings().mass = 220;
        b.body->EditSettings().drag = 0.05f;
        o.AddComponent<AudioSource>().playOnAwake = false;

        auto child = [&](const char* n, GameObject& parent, const Vec3& p) -> Transform& {
            GameObject& c = engine.CreateObject(n, &parent);
            c.transform().SetLocalPosition(p);
            return c.transform();
        };
        b.mainBody = &child("MainBody", o, Vec3(0));
        b.handlebar = &child("Handlebar", b.mainBody->gameObject(), Vec3(0, 0.8f, 0.5f));
        // The axles sit 0.7 ahead of and behind the root, 1.4 apart, and each wheel hangs at the
        // origin of its axle.
        Transform& axleF = child("AxleFront", o, Vec3(0, 0, 0.7f));
        Transform& axleB = child("AxleBack", o, Vec3(0, 0, -0.7f));
        Transform& wheelF = child("WheelFront", axleF.gameObject(), Vec3(0));
        Transform& wheelB = child("WheelBack", axleB.gameObject(), Vec3(0));
        GameObject& light = engine.CreateObject("BrakeLight", &b.mainBody->gameObject());
        b.brakeLight = &light.AddComponent<Light>();
        b.brakeLight->intensity = 0;
        GameObject& sounds = engine.CreateObject("Sounds", &o);
        b.nitro = &sounds.AddComponent<AudioSource>();
        b.nitro->playOnAwake = false;
        b.flame1 = &child("Flame1", o, Vec3(0.1f, 0.3f, -0.8f))
                        .gameObject()
                        .AddComponent<ParticleSystem>();
        b.flame2 = &child("Flame2", o, Vec3(-0.1f, 0.3f, -0.8f))
                        .gameObject()
                        .AddComponent<ParticleSystem>();
        // Both flames start at rate 0, so any emission seen later was switched on by the
        // controller.
        b.flame1->emissionRate = b.flame2->emissionRate = 0;

        BikeControl& c = o.AddComponent<BikeControl>();
        Tune(c);
        c.controlMode = s.mode;
        c.isAI = s.isAI;
        // The order matters: front wheel, rear wheel, front axle, rear axle.
        c.bikeWheels.wheels = {&wheelF, &wheelB, &axleF, &axleB};
        c.bikeSetting.MainBody = b.mainBody;
        c.bikeSetting.bikeSteer = b.handlebar;
        c.bikeLights.brakeLights = {b.brakeLight};
        c.bikeSounds.nitro = b.nitro;
        c.bikeParticles.shiftParticle1 = b.flame1;
        c.bikeParticles.shiftParticle2 = b.flame2;
        b.control = &c;
        return b;
    }

  private:
    int points_ = 0;
};

}  // namespace geared_test
