// Makes the free-ride scene: an open field at dusk with a loop road, ramps on its straights,
// a few obstacles, the stand-alone motorbike with its head light and both cameras, and 3D
// buttons. Meshes go to content/tracks/FreeRide/, the scene to
// content/scenes/FreeRide.scene.json, the phone button styles to content/gui/.
// Usage: ridegen CONTENTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TrackGeometry.h"
#include "platform/scene/MeshFile.h"

using nlohmann::json;
using namespace apex;
using namespace apex::track;

namespace {

constexpr const char* kName = "FreeRide";
constexpr int kBikeLayer = 8;        // the cameras' line of sight looks through it
constexpr float kRampPitch = 11;     ///< degrees
constexpr float kRampLength = 9;     ///< m
constexpr float kRampWidth = 11;     ///< m
constexpr float kRampThickness = 1;  ///< m

json V(const Vec3& v) {
    return json::array({v.x, v.y, v.z});
}
json C(float r, float g, float b, float a = 1) {
    return json::array({r, g, b, a});
}
json R(float x, float y, float w, float h) {
    return json::array({x, y, w, h});
}
json Obj(const std::string& name) {
    return {{"object", name}};
}
json Asset(const std::string& name) {
    return {{"asset", name}};
}
json Comp(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}
json Part(const std::string& name, const char* mesh, Vec3 at, Vec3 size, json colour,
          Vec3 turn = Vec3(0), bool lit = true) {
    return {{"name", name},
            {"position", V(at)},
            {"rotation", V(turn)},
            {"scale", V(size)},
            {"components",
             {Comp("MeshRenderer",
                   {{"mesh", Asset(mesh)}, {"color", std::move(colour)}, {"lit", lit}})}}};
}

float YawOf(const Vec3& f) {
    return WrapDegrees(std::atan2(f.x, f.z) * kRad2Deg);
}

// `sideGrip` scales the sideways tyre curve.
json Wheel(const std::string& name, float x, float sideGrip = 1) {
    return {{"name", name},
            {"position", V({x, 0.45f, 0})},
            {"rotation", V({0, 90, 0})},  // rolls along the bike's nose (+x)
            {"components",
             {Comp("PhysicsWheel", {{"radius", 0.33f},
                                    {"mass", 2},
                                    {"suspensionDistance", 0.25f},
                                    {"spring", 4000},
                                    {"damper", 400},
                                    {"wheelDampingRate", 0.02f},
                                    {"targetPosition", 0.5f},
                                    {"forwardFriction.extremumSlip", 0.3f},
                                    {"forwardFriction.extremumValue", 1.3f},
                                    {"forwardFriction.asymptoteSlip", 0.8f},
                                    {"forwardFriction.asymptoteValue", 0.9f},
                                    {"sidewaysFriction.extremumSlip", 0.25f},
                                    {"sidewaysFriction.extremumValue", 2.0f},
                                    {"sidewaysFriction.asymptoteSlip", 0.6f},
                                    {"sidewaysFriction.asymptoteValue", 1.4f},
                                    {"sidewaysFriction.stiffness", sideGrip}})}}};
}

// The rider sits in the model's frame (nose along +z there); A and D play the lean clips.
json Rider() {
    const json suit = C(0.12f, 0.14f, 0.2f), helmet = C(0.95f, 0.6f, 0.05f),
               dark = C(0.08f, 0.08f, 0.1f);
    return {
        {"name", "Rider"},
        {"position", V({0, 0.9f, -0.15f})},
        {"components",
         {Comp("Animation",
               {{"clips", {Asset("DriveLoop"), Asset("DriveLeft"), Asset("DriveRight")}},
                {"clip", Asset("DriveLoop")}}),
          Comp("Animate")}},
        {"children",
         {Part("Torso", "Box", {0, 0.3f, 0}, {0.38f, 0.5f, 0.24f}, suit),
          Part("Head", "Sphere", {0, 0.75f, 0.1f}, {0.3f, 0.3f, 0.32f}, helmet),
          Part("ArmL", "Box", {-0.22f, 0.45f, 0.25f}, {0.09f, 0.09f, 0.5f}, suit),
          Part("ArmR", "Box", {0.22f, 0.45f, 0.25f}, {0.09f, 0.09f, 0.5f}, suit),
          Part("LegL", "Box", {-0.17f, -0.05f, 0.12f}, {0.12f, 0.12f, 0.55f}, dark, {25, 0, 0}),
          Part("LegR", "Box", {0.17f, -0.05f, 0.12f}, {0.12f, 0.12f, 0.55f}, dark, {25, 0, 0})}}};
}

json Bike(const TrackFrame& start) {
    const json paint = C(0.1f, 0.45f, 0.95f), dark = C(0.08f, 0.08f, 0.09f),
               metal = C(0.65f, 0.66f, 0.7f);
    // The drawn bike faces +z in its own frame, turned a quarter round so its nose is the
    // body's +x, the axis the engine pitches about z and leans about x.
    json model = {
        {"name", "Model"},
        {"rotation", V({0, 90, 0})},
        {"children",
         {Part("Frame", "Box", {0, 0.55f, 0}, {0.3f, 0.3f, 1.0f}, paint),
          Part("Tank", "Box", {0, 0.78f, 0.22f}, {0.34f, 0.22f, 0.45f}, paint),
          Part("Seat", "Box", {0, 0.76f, -0.3f}, {0.26f, 0.08f, 0.5f}, dark),
          Part("Fairing", "Box", {0, 0.8f, 0.58f}, {0.36f, 0.35f, 0.25f}, paint, {-20, 0, 0}),
          Part("Exhaust", "Cylinder", {0.18f, 0.4f, -0.45f}, {0.6f, 0.1f, 0.1f}, metal, {0, 90, 0}),
          // The brake light glows by itself: unlit, coloured by the engine.
          Part("BrakeLight", "Box", {0, 0.84f, -0.58f}, {0.2f, 0.08f, 0.06f}, C(0.3f, 0.02f, 0.02f),
               {0, 0, 0}, false),
          Part("Lens", "Sphere", {0, 0.86f, 0.72f}, {0.16f, 0.16f, 0.08f}, C(1, 0.95f, 0.8f),
               {0, 0, 0}, false),
          // Steering pivots: their local z is the steering axis, as the engine turns them.
          {{"name", "SteerPivot"},
           {"position", V({0, 0.98f, 0.55f})},
           {"rotation", V({-90, 0, 0})},
           {"children", {Part("Handlebar", "Box", {0, 0, 0}, {0.65f, 0.04f, 0.04f}, dark)}}},
          {{"name", "ForkPivot"},
           {"position", V({0, 0.6f, 0.72f})},
           {"rotation", V({-90, 0, 0})},
           {"children", {Part("Fork", "Box", {0, 0, 0}, {0.05f, 0.05f, 0.6f}, metal)}}},
          {{"name", "HeadLight"},
           {"position", V({0, 0.86f, 0.8f})},
           {"rotation", V({6, 0, 0})},
           {"components",
            {Comp("Light", {{"kind", 1},
                            {"color", C(1, 0.95f, 0.82f)},
                            {"intensity", 4},
                            {"range", 45},
                            {"spotAngle", 48}})}}},
          Rider()}}};
    json children = {
        Wheel("FrontWheel", 0.75f),
        // Under throttle the low centre of mass loads the front: near the speed limit the back
        // carries a quarter of the weight, and with the front's tyre it let go in a hard turn
        // and spun the bike round.
        Wheel("BackWheel", -0.72f, 3),
        Part("FrontWheelMesh", "Wheel", {0.75f, 0.33f, 0}, {1, 1, 1}, C(0.1f, 0.1f, 0.11f)),
        Part("BackWheelMesh", "Wheel", {-0.72f, 0.33f, 0}, {1, 1, 1}, C(0.1f, 0.1f, 0.11f)),
        // What the cameras follow: the bike's heading is its nose, a quarter
        // turn from its own z.
        {{"name", "ViewPivot"}, {"position", V({0, 0.6f, 0})}, {"rotation", V({0, 90, 0})}},
        model};
    json engine = {{"RedLightON", C(1, 0.08f, 0.05f)},
                   {"RedLightOFF", C(0.3f, 0.02f, 0.02f)},
                   {"FrontLight", Obj("MotorBike/Model/HeadLight")},
                   {"Body", Obj("MotorBike/Model/BrakeLight")},
                   {"WheelSteer", Obj("MotorBike/Model/SteerPivot")},
                   {"FrontPart", Obj("MotorBike/Model/ForkPivot")},
                   {"FrontWheelMesh", Obj("MotorBike/FrontWheelMesh")},
                   {"BackWheelMesh", Obj("MotorBike/BackWheelMesh")},
                   {"FrontWheel", Obj("MotorBike/FrontWheel")},
                   {"BackWheel", Obj("MotorBike/BackWheel")},
                   {"ButtonRearUp", Asset("ButtonThrottle")},
                   {"ButtonRearDown", Asset("ButtonReverse")},
                   {"GUIAccelerate", Asset("FreeRideAccelerate")},
                   {"GUIBrake", Asset("FreeRideBrake")},
                   {"GUIRear", Asset("FreeRideRear")},
                   {"GUIStuntButton", Asset("FreeRideStunt")},
                   {"GUIArrowLeft", Asset("FreeRideLeft")},
                   {"GUIArrowRight", Asset("FreeRideRight")},
                   {"GUIStyleSpeed", Asset("HudBig")},
                   {"StandaloneCamera", Obj("Main Camera")},
                   {"MobileCamera", Obj("Chase Camera")},
                   {"MapTerrain", Obj("Hills")}};
    // The nose (+x) along the road.
    const float yaw = WrapDegrees(std::atan2(-start.forward.z, start.forward.x) * kRad2Deg);
    return {
        {"name", "MotorBike"},
        {"tag", "Player"},
        {"layer", kBikeLayer},
        {"position", V(start.position + Vec3(0, 0.1f, 0))},
        {"rotation", V({0, yaw, 0})},
        {"components",
         {// Light, as the engine's torques and brake torques are sized for: about 2 m/s² of
          // pull, held at the speed limit by the back wheel's brake.
          // Roll about its own nose (x) is locked: the lean is the engine's pose alone. Left
          // free, the tyres rolled the body on its own between the engine's lean writes and
          // each write snapped it back, bouncing the bike off the ground in hard turns.
          Comp("RigidBody",
               {{"mass", 25}, {"angularDrag", 3}, {"interpolation", 1}, {"constraints", 1 << 7}}),
          Comp("BoxCollider", {{"size", V({1.6f, 0.5f, 0.45f})}, {"center", V({0, 0.8f, 0})}}),
          Comp("AudioSource", {{"clip", Asset("EngineLoop")}, {"loop", true}, {"volume", 0.7f}}),
          Comp("MotorBike_Engine", engine), Comp("PositionManager")}},
        {"children", children}};
}

// A wedge to jump from: a slab tilted nose-up, its top's low edge at the road.
json Ramp(const std::string& name, const TrackFrame& f) {
    const float yaw = YawOf(f.forward);
    const Quat q = EulerToQuat({-kRampPitch, yaw, 0});
    const Vec3 fwd = q * Vec3(0, 0, 1), up = q * Vec3(0, 1, 0);
    const Vec3 centre = f.position + fwd * (kRampLength / 2) - up * (kRampThickness / 2 + 0.03f);
    return {{"name", name},
            {"position", V(centre)},
            {"rotation", V({-kRampPitch, yaw, 0})},
            {"scale", V({kRampWidth, kRampThickness, kRampLength})},
            {"components",
             {Comp("BoxCollider", {{"size", V({1, 1, 1})}}),
              Comp("MeshRenderer", {{"mesh", Asset("Box")}, {"texture", Asset("Barrier")}})}}};
}

json Obstacle(const std::string& name, const char* mesh, Vec3 at, Vec3 size, json colour) {
    json o = Part(name, mesh, at + Vec3(0, size.y / 2, 0), size, std::move(colour));
    o["components"].push_back(Comp("BoxCollider", {{"size", V({1, 1, 1})}}));
    return o;
}

// A lamp post by the road with a warm light at its top.
json Lamp(const std::string& name, Vec3 at) {
    return {
        {"name", name},
        {"position", V(at)},
        {"children",
         {Part("Post", "Cylinder", {0, 3, 0}, {6, 0.15f, 0.15f}, C(0.3f, 0.3f, 0.32f), {0, 0, 90}),
          Part("Bulb", "Sphere", {0, 6.1f, 0}, {0.5f, 0.3f, 0.5f}, C(1, 0.85f, 0.55f), {0, 0, 0},
               false),
          {{"name", "Glow"},
           {"position", V({0, 5.8f, 0})},
           {"components",
            {Comp("Light", {{"kind", 0},
                            {"color", C(1, 0.8f, 0.5f)},
                            {"intensity", 1.6f},
                            {"range", 16}})}}}}}};
}

// 3D buttons by the start: pressed by a tap or a left click, they dip and come back.
json Buttons(const TrackFrame& f) {
    const Vec3 side = f.right * 10.0f;
    json list = json::array();
    const json colours[] = {C(0.9f, 0.2f, 0.15f), C(0.2f, 0.8f, 0.3f), C(0.2f, 0.45f, 0.95f)};
    for (int i = 0; i < 3; ++i) {
        const Vec3 at = f.position + side + f.forward * (6.0f + 3.0f * float(i)) + Vec3(0, 1.2f, 0);
        json b = Part("Button" + std::to_string(i + 1), "Box", at, {1.6f, 1.6f, 1.6f}, colours[i],
                      {0, YawOf(f.forward), 0});
        b["components"].push_back(Comp("BoxCollider", {{"size", V({1, 1, 1})}}));
        list.push_back(b);
    }
    return list;
}

json Scene(const TrackGeometry& g) {
    // On the centre line a few metres before the line, facing along the road.
    const TrackFrame& start = g.samples[g.samples.size() - 5];
    json objects = json::array();
    const Vec3 behind = start.position - start.forward * 8.0f + Vec3(0, 3.5f, 0);
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", V(behind)},
         {"rotation", V({12, YawOf(start.forward), 0})},
         {"components",
          {Comp("Camera",
                {{"fieldOfView", 60}, {"farClip", 900}, {"background", C(0.02f, 0.03f, 0.08f)}}),
           Comp("AudioSource", {{"playOnAwake", false}}),
           Comp("PlayFX",
                {{"click", Asset("Click")}, {"buy", Asset("Buy")}, {"crash", Asset("Crash")}}),
           Comp("MotorBike_CameraStandalone", {{"target", Obj("MotorBike/ViewPivot")},
                                               {"distance", 7},
                                               {"targetHeight", 1.6f}})}}});
    objects.push_back(
        {{"name", "Chase Camera"},
         {"tag", "MainCamera"},
         {"active", false},
         {"position", V(behind)},
         {"components",
          {Comp("Camera",
                {{"fieldOfView", 60}, {"farClip", 900}, {"background", C(0.02f, 0.03f, 0.08f)}}),
           Comp("MotorBike_CameraMobile",
                {{"target", Obj("MotorBike/ViewPivot")}, {"height", 2}, {"xAngle", 10}})}}});
    // Dusk: a low, dim moon and a dark sky, so the head light carries the road.
    objects.push_back({{"name", "Moon"},
                       {"rotation", V({25, 200, 0})},
                       {"components",
                        {Comp("DirectionalLight", {{"color", C(0.55f, 0.62f, 0.85f)},
                                                   {"intensity", 0.35f},
                                                   {"ambient", C(0.1f, 0.11f, 0.17f)},
                                                   {"shadows", true}})}}});
    auto surface = [&](const char* name, const std::string& mesh, const char* texture,
                       float friction) {
        objects.push_back(
            {{"name", name},
             {"components",
              {Comp("MeshCollider", {{"sharedMesh", Asset(mesh)}, {"friction", friction}}),
               Comp("MeshRenderer", {{"mesh", Asset(mesh)},
                                     {"texture", Asset(texture)},
                                     {"castShadows", false}})}}});
    };
    surface("Road", std::string(kName) + "_Road", "Asphalt", 1.0f);
    surface("Field", std::string(kName) + "_Terrain", "Grass", 0.8f);
    // Far hills for the look (hidden on phones, where they cost the most).
    json hills = {{"name", "Hills"}, {"children", json::array()}};
    for (int i = 0; i < 10; ++i) {
        const float a = 6.2831853f * float(i) / 10;
        hills["children"].push_back(
            Part("Hill" + std::to_string(i), "Sphere", {std::cos(a) * 330, -20, std::sin(a) * 300},
                 {160, 70 + 20 * float(i % 3), 120}, C(0.12f, 0.16f, 0.12f)));
    }
    objects.push_back(hills);

    // Ramps on the two long straights, a little past their middles.
    const size_t n = g.samples.size();
    objects.push_back(Ramp("Ramp1", g.samples[n / 12]));
    objects.push_back(Ramp("Ramp2", g.samples[n / 2 + n / 12]));
    // Obstacles in the field, inside and outside the loop.
    const json crate = C(0.55f, 0.38f, 0.2f), rock = C(0.4f, 0.4f, 0.42f),
               barrel = C(0.75f, 0.2f, 0.1f);
    objects.push_back(Obstacle("Crate1", "Box", {20, 0, 18}, {2, 2, 2}, crate));
    objects.push_back(Obstacle("Crate2", "Box", {-35, 0, -12}, {3, 1.5f, 3}, crate));
    objects.push_back(Obstacle("Rock1", "Sphere", {0, 0, 0}, {6, 3, 5}, rock));
    objects.push_back(Obstacle("Rock2", "Sphere", {150, 0, 95}, {8, 4, 7}, rock));
    objects.push_back(Obstacle("Barrel1", "Cylinder", {-60, 0, 20}, {1.6f, 1, 1}, barrel));
    objects.push_back(Obstacle("Barrel2", "Cylinder", {60, 0, -25}, {1.6f, 1, 1}, barrel));
    for (int i = 0; i < 8; ++i) {
        const TrackFrame& f = g.samples[(n * size_t(i)) / 8];
        objects.push_back(Lamp("Lamp" + std::to_string(i + 1), f.position - f.right * 10.0f));
    }

    objects.push_back(Bike(start));
    for (json& b : Buttons(start)) objects.push_back(b);
    objects.push_back(
        {{"name", "GUIManager"}, {"components", {Comp("GUIManagerJS"), Comp("InputManagerJS")}}});
    // A ride with no touches for a while must not let the screen dim.
    objects.push_back({{"name", "StayAwake"}, {"components", {Comp("StayAwake")}}});
    objects.push_back({{"name", "Exit"},
                       {"components",
                        {Comp("SceneButton", {{"scene", "Menu"},
                                              {"key", "escape"},
                                              {"label", ""},
                                              {"buttonStyle", Asset("HudMenu")},
                                              {"buttonR", R(1100, 20, 160, 60)}})}}});
    return {{"objects", objects}};
}

std::vector<Vec3> Stadium() {
    // Two straights of 160 m joined by half circles of 55 m.
    std::vector<Vec3> c;
    const float half = 80, r = 55;
    for (int i = 0; i < 8; ++i) c.push_back({-half + 2 * half * float(i) / 8, 0, -r});
    for (int i = 0; i < 12; ++i) {
        const float a = -1.5707963f + 3.1415926f * float(i) / 12;
        c.push_back({half + r * std::cos(a), 0, r * std::sin(a)});
    }
    for (int i = 0; i < 8; ++i) c.push_back({half - 2 * half * float(i) / 8, 0, r});
    for (int i = 0; i < 12; ++i) {
        const float a = 1.5707963f + 3.1415926f * float(i) / 12;
        c.push_back({-half + r * std::cos(a), 0, r * std::sin(a)});
    }
    return c;
}

json Style(const char* texture) {
    return {{"normal", texture}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ridegen CONTENTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path content = argv[1];
    try {
        TrackSpec spec;
        spec.name = kName;
        spec.centre = Stadium();
        spec.roadWidth = 12;
        spec.terrainMargin = 120;
        TrackGeometry g = BuildTrack(spec);
        const fs::path dir = content / "tracks" / kName;
        fs::create_directories(dir);
        WriteMeshFile(g.road, (dir / (std::string(kName) + "_Road.mesh")).string());
        WriteMeshFile(g.terrain, (dir / (std::string(kName) + "_Terrain.mesh")).string());
        std::ofstream(content / "scenes" / (std::string(kName) + ".scene.json"))
            << Scene(g).dump(1) << "\n";
        const std::pair<const char*, const char*> styles[] = {
            {"FreeRideAccelerate", "ButtonThrottle"}, {"FreeRideBrake", "ButtonReverse"},
            {"FreeRideRear", "ButtonRestart"},        {"FreeRideStunt", "ButtonReset"},
            {"FreeRideLeft", "ButtonLeft"},           {"FreeRideRight", "ButtonRight"}};
        for (const auto& [name, texture] : styles)
            std::ofstream(content / "gui" / (std::string(name) + ".style.json"))
                << Style(texture).dump() << "\n";
        std::printf("%s: %.0f m loop, %zu triangles\n", kName, g.length,
                    g.road.triangleCount() + g.terrain.triangleCount());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ridegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
