#pragma once
// The free-ride motorbike built in code on real physics: its nose along its own +x, wheels
// turned to match, a brake-light part, a head light and the two camera objects.
#include "game/player/MotorBike_Engine.h"
#include "platform/core/ClassWide.h"
#include "platform/fx/Light.h"
#include "platform/render/MeshRenderer.h"
#include "tests/player/BikeRig.h"

namespace bike_test {

struct FreeRideScene {
    static constexpr apex::Vec4 kOn{1, 0, 0, 1};
    static constexpr apex::Vec4 kOff{0.3f, 0, 0, 1};

    Rig rig;
    apex::GameObject* bike = nullptr;
    apex::RigidBody* body = nullptr;
    apex::PhysicsWheel* front = nullptr;
    apex::PhysicsWheel* back = nullptr;
    apex::MeshRenderer* brakeLight = nullptr;
    apex::Light* headLight = nullptr;
    apex::GameObject* standalone = nullptr;
    apex::GameObject* mobile = nullptr;
    apex::GameObject* terrain = nullptr;
    MotorBike_Engine* moto = nullptr;

    // On the ground, or weightless 50 m up where it keeps whatever velocity it is given.
    explicit FreeRideScene(bool ground = true) {
        using namespace apex;
        ResetClassWideValues();
        if (ground)
            rig.Ground();
        else
            rig.Weightless();
        bike = &rig.engine.CreateObject("MotorBike");
        bike->SetLayer(8);
        bike->transform().SetPosition({0, ground ? 0.45f : 50.0f, 0});
        auto& box = bike->AddComponent<BoxCollider>();
        box.EditSettings().size = {1.6f, 0.5f, 0.4f};
        box.EditSettings().center = {0, 0.35f, 0};
        body = &bike->AddComponent<RigidBody>();
        body->EditSettings().mass = 150;
        body->EditSettings().angularDrag = 3;
        auto wheel = [&](const char* n, float x) {
            GameObject& w = rig.engine.CreateObject(n, bike);
            w.transform().SetLocalPosition({x, 0, 0});
            w.transform().SetLocalEulerAngles({0, 90, 0});  // rolling along the bike's +x
            auto& pw = w.AddComponent<PhysicsWheel>();
            WheelSettings& ws = pw.EditSettings();
            ws.radius = 0.3f;
            ws.suspensionDistance = 0.2f;
            ws.mass = 10;
            ws.spring = 25000;
            ws.damper = 2500;
            return &pw;
        };
        front = wheel("FrontWheel", 0.7f);
        back = wheel("BackWheel", -0.7f);
        GameObject& tail = rig.engine.CreateObject("Tail", bike);
        brakeLight = &tail.AddComponent<MeshRenderer>();
        headLight = &rig.engine.CreateObject("HeadLight", bike).AddComponent<Light>();
        standalone = &rig.engine.CreateObject("StandaloneCamera");
        mobile = &rig.engine.CreateObject("MobileCamera");
        mobile->SetActive(false);
        terrain = &rig.engine.CreateObject("MapTerrain");

        moto = &bike->AddComponent<MotorBike_Engine>();
        moto->FrontWheel = front;
        moto->BackWheel = back;
        moto->Body = &tail;
        moto->FrontLight = headLight;
        moto->RedLightON = kOn;
        moto->RedLightOFF = kOff;
        moto->StandaloneCamera = standalone;
        moto->MobileCamera = mobile;
        moto->MapTerrain = terrain;
        moto->FrontWheelMesh = &rig.engine.CreateObject("FrontWheelMesh");
        moto->BackWheelMesh = &rig.engine.CreateObject("BackWheelMesh");
    }
    ~FreeRideScene() { apex::ResetClassWideValues(); }

    apex::Vec3 nose() const { return body->rotation() * apex::Vec3(1, 0, 0); }
    // Moving along its nose, level, at a speed reading (3.2 x m/s); the vertical velocity is
    // left to the suspension.
    void SetReading(float reading) const {
        apex::Vec3 flat = nose();
        flat.y = 0;
        apex::Vec3 v = glm::normalize(flat) * (reading / 3.2f);
        v.y = body->velocity().y;
        body->SetVelocity(v);
    }
    float pitch() const { return Signed(bike->transform().localEulerAngles().z); }
    float lean() const { return Signed(bike->transform().localEulerAngles().x); }
    static float Signed(float a) { return a > 180 ? a - 360 : a; }
};

}  // namespace bike_test
