// Makes the race tracks: meshes into content/tracks/NAME/ and the race scene
// content/scenes/NAME.scene.json. Usage: trackgen CONTENTDIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "GearedRace.h"
#include "ProvingGround.h"
#include "RaceHudContent.h"
#include "RaceRider.h"
#include "SceneJson.h"
#include "Scenery.h"
#include "TrackGeometry.h"
#include "Tracks.h"
#include "platform/scene/MeshFile.h"

using nlohmann::json;
using namespace apex;
using namespace apex::track;
using namespace apex::scenejson;

namespace {

using apex::scenejson::Asset;  // not the engine's asset class

// Layers: the world, the bikes, the trigger volumes.
constexpr int kBikeLayer = 8;
constexpr int kTriggerLayer = 10;

Vec3 EulerOf(const TrackFrame& f) {
    const float yaw = std::atan2(f.forward.x, f.forward.z) * kRad2Deg;
    return {0, WrapDegrees(yaw), 0};
}

// What sets one motorbike apart: its motor, weight, air drag and tyres.
struct Tuning {
    float torque = 240;  ///< N m at full throttle
    float mass = 140;    ///< kg
    float drag = 0.12f;  ///< 1/s
    float grip = 2.0f;   // sideways peak friction
};

// The player's bike: a little quicker than the field on a straight, so a rider who keeps it
// on the road wins by seconds, not minutes.
const Tuning kPlayerTuning{250, 140, 0.155f, 2.0f};
// The three computer riders, each its own: a light quick-steering one, a steady one with the
// most grip, a heavy strong one that slides most.
const Tuning kRiders[3] = {
    {300, 135, 0.12f, 2.0f}, {260, 140, 0.12f, 2.2f}, {340, 150, 0.12f, 1.8f}};

// How far the run's seed moves each rider about its own tuning.
struct Bands {
    float torque = 0.1f, mass = 0.04f, grip = 0.04f;
};

// A track's field: the riders as above, with what the track asks of them. The canyon's bends
// come close together, so there the light quick rider would win on corner exits alone; its
// motor is held back a little and the seed given more say.
struct Field {
    Tuning riders[3];
    Bands bands;
};
Field FieldFor(const std::string& track) {
    Field f{{kRiders[0], kRiders[1], kRiders[2]}, {}};
    if (track == "Track2") {
        const float scale[3] = {0.9f, 0.98f, 0.94f};
        for (int i = 0; i < 3; ++i) f.riders[i].torque *= scale[i];
        f.bands = {0.12f, 0.05f, 0.06f};
    }
    // The coast's hairpin and the harbour's corners ask for more grip than the canyon's bends,
    // most of the rider that slides most; their motors are held back a little to match.
    if (track == "Track1" || track == "Track3") {
        const float grip[3] = {1.06f, 1.06f, 1.12f};
        for (int i = 0; i < 3; ++i) f.riders[i].grip *= grip[i], f.riders[i].torque *= 0.96f;
    }
    return f;
}

// One physics wheel under the body and the mesh object that shows it. The wheel is on the
// bikes' layer with its body, so its ray passes through a finished bike as the body does.
void Wheel(json& children, const std::string& name, float z, float grip) {
    children.push_back(
        {{"name", name},
         {"layer", kBikeLayer},
         {"position", V({0, 0.45f, z})},
         {"components",
          {Comp("PhysicsWheel", {{"radius", 0.33f},
                                 {"mass", 15},
                                 {"suspensionDistance", 0.25f},
                                 {"spring", 26000},
                                 {"damper", 2600},
                                 {"targetPosition", 0.5f},
                                 {"forwardFriction.extremumSlip", 0.3f},
                                 {"forwardFriction.extremumValue", 1.3f},
                                 {"forwardFriction.asymptoteSlip", 0.8f},
                                 {"forwardFriction.asymptoteValue", 0.9f},
                                 {"sidewaysFriction.extremumSlip", 0.25f},
                                 {"sidewaysFriction.extremumValue", grip},
                                 {"sidewaysFriction.asymptoteSlip", 0.6f},
                                 {"sidewaysFriction.asymptoteValue", grip * 0.7f}})}}});
    children.push_back({{"name", name + "Mesh"}, {"position", V({0, 0.33f, z})}});
}

// A motorbike with its rider: a body on two wheels, roll held by a lock about its own forward
// axis, the centre of mass low between the wheels.
// The four looks the shops sell, by index.
json ShopLooks(const std::string& prefix) {
    json list = json::array();
    for (int i = 0; i < 4; ++i) list.push_back(Asset(prefix + std::to_string(i)));
    return list;
}

json Bike(const std::string& name, const std::string& tag, const TrackFrame& slot, json driver,
          bool player, Vec4 paint, const Tuning& tune) {
    const Vec4 dark{0.08f, 0.08f, 0.09f, 1}, metal{0.65f, 0.66f, 0.7f, 1};
    json children = json::array();
    Wheel(children, "WheelF", 0.78f, tune.grip);
    Wheel(children, "WheelR", -0.72f, tune.grip);
    for (auto& c : children)
        if (c["name"].get<std::string>().ends_with("Mesh"))
            c["components"] = {Comp("MeshRenderer",
                                    {{"mesh", Asset("Wheel")}, {"color", {0.1f, 0.1f, 0.11f, 1}}})};
    children.push_back({{"name", "CoM"}, {"position", V({0, 0.35f, 0})}});
    // Frame, tank and fairing wear the paint picture of the bike chosen in the shop (the
    // player's) or drawn at random (the others), so they are white under it.
    const Vec4 white{1, 1, 1, 1};
    const json paintLook =
        player ? Comp("GetTex", {{"isBike", true}, {"Tex", ShopLooks("ShopBike_")}}) : json();
    auto painted = [&](json part) {
        part["components"][0]["fields"]["color"] = {white.x, white.y, white.z, white.w};
        if (player) part["components"].push_back(paintLook);
        return part;
    };
    const Vec3 frameAt{0, 0.55f, 0}, frameSize{0.3f, 0.3f, 1.0f};
    json frame = painted(Part("Frame", "Box", frameAt, frameSize, paint));
    frame["children"] = RaceRiderPegs(frameAt, frameSize);
    children.push_back(frame);
    children.push_back(
        painted(Part("Tank", "Box", {0, 0.78f, 0.22f}, {0.34f, 0.22f, 0.45f}, paint)));
    children.push_back(Part("Seat", "Box", {0, 0.76f, -0.3f}, {0.26f, 0.08f, 0.5f}, dark));
    children.push_back(painted(
        Part("Fairing", "Box", {0, 0.8f, 0.58f}, {0.36f, 0.35f, 0.25f}, paint, {-20, 0, 0})));
    children.push_back(
        Part("Fork", "Box", {0, 0.58f, 0.72f}, {0.05f, 0.6f, 0.05f}, metal, {-25, 0, 0}));
    // Bars where the rider's hands reach them with the elbows a little bent.
    const Vec3 barSize{kRiderMount.barWidth, 0.04f, 0.04f};
    json bar = Part("Handlebar", "Box", kRiderMount.bar, barSize, dark);
    bar["children"] = RaceRiderGrips(barSize);
    children.push_back(bar);
    children.push_back(
        Part("Exhaust", "Cylinder", {0.18f, 0.4f, -0.45f}, {0.6f, 0.1f, 0.1f}, metal, {0, 90, 0}));
    // The suit and helmet wear the rider picture: the one chosen in the shop, or a random one.
    json rider = RaceRider(name, white, white);
    const json riderLook = {{"Helmet", Obj(name + "/Rider/Head")},
                            {"HelmetTex", ShopLooks("ShopRider_")},
                            {"Body", Obj(name + "/Rider/Torso")},
                            {"BodyTex", ShopLooks("ShopRider_")}};
    if (player) {
        rider["components"].push_back(Comp("GetTex", riderLook));
    } else {
        json look = riderLook;
        look["isPlayer"] = true;  // its rider's look, not its bike's
        rider["components"].push_back(Comp("GetRandomTex", look));
    }
    children.push_back(rider);
    if (player)
        children.push_back(
            {{"name", "FrontTrigger"},
             {"position", V({0, 0.75f, 1.2f})},
             {"components",
              {Comp("BoxCollider", {{"isTrigger", true}, {"size", V({0.4f, 0.35f, 0.3f})}}),
               Comp("FrontTrigger")}}});

    json comps = {
        Comp("RigidBody", {{"mass", tune.mass},
                           {"drag", tune.drag},
                           {"angularDrag", 3},
                           {"interpolation", 1},
                           {"constraints", 1 << 9},
                           {"continuousCollision", true}}),
        // Low friction: two bikes that touch rub and part instead of hooking into each other.
        Comp("BoxCollider", {{"size", V({0.45f, 0.55f, 1.05f})},
                             {"center", V({0, 0.75f, 0})},
                             {"friction", 0.25f}}),
        Comp("AudioSource",
             {{"clip", Asset("EngineLoop")}, {"loop", true}, {"volume", player ? 0.7f : 0.35f}}),
    };
    for (auto& c : driver) comps.push_back(c);
    json leaning = json::array();
    for (const char* part :
         {"Frame", "Tank", "Seat", "Fairing", "Fork", "Handlebar", "Exhaust", "Rider"})
        leaning.push_back(Obj(name + "/" + part));
    comps.push_back(Comp("BikeLean", {{"parts", leaning}}));
    comps.push_back(Comp("OffTrackReset", {{"road", Obj("Road")},
                                           {"WheelF", Obj(name + "/WheelF")},
                                           {"WheelR", Obj(name + "/WheelR")}}));
    // A bike whose race is over rides through the others.
    comps.push_back(Comp("FinishedRider"));
    // Every bike keeps an odometer for the distance ranking.
    comps.push_back(Comp("PositionManager"));
    if (!player)
        comps.push_back(Comp("GetRandomTex",
                             {{"MainMat", Obj(name + "/Tank")}, {"Tex", ShopLooks("ShopBike_")}}));
    return {{"name", name},
            {"tag", tag},
            {"layer", kBikeLayer},
            {"position", V(slot.position)},
            {"rotation", V(EulerOf(slot))},
            {"components", comps},
            {"children", children}};
}

json WheelRefs() {
    return {{"WheelF", Obj("WheelF")},     {"WheelR", Obj("WheelR")}, {"WFmesh", Obj("WheelFMesh")},
            {"WRmesh", Obj("WheelRMesh")}, {"CoM", Obj("CoM")},       {"Anim", Obj("Rider")}};
}

// References to a bike's own parts name them by path, since every bike has a "WheelF".
json PathRefs(const std::string& bike) {
    json r = WheelRefs();
    for (auto& [k, v] : r.items()) v["object"] = bike + "/" + v["object"].get<std::string>();
    return r;
}

// Which controller rides the player's bike: MotoBike_01 with its reset button and pause
// picture, or BikeController, which has no GUI pass and follows "WayPoint Container".
enum class PlayerRider { MotoBike01, BikeController };

json PlayerBike(const std::string& track, const TrackGeometry& g, int checkpoints,
                PlayerRider kind) {
    json moto = PathRefs("MotoPlayer");
    moto.update({{"myback", Obj("GUIButtons/Reverse")},
                 {"myfarword", Obj("GUIButtons/Throttle")},
                 {"myleft", Obj("GUIButtons/Left")},
                 {"myright", Obj("GUIButtons/Right")},
                 {"Acts", {"Victory"}},
                 {"Torque", kPlayerTuning.torque},
                 {"SteerAngle", 25}});
    if (kind == PlayerRider::MotoBike01)
        moto.update({{"UpR", R(20, 150, 120, 56)},
                     {"ResetStyle", Asset("HudReset")},
                     {"PauseTex", Asset("ButtonPause")},
                     {"PauseR", R(605, 92, 70, 70)}});
    json checkpointsList = json::array();
    for (int i = 0; i < checkpoints; ++i)
        checkpointsList.push_back(Obj("Checkpoint_" + std::to_string(i)));
    json pos = {
        {"Bikes", {Obj("MotoEnemy_A"), Obj("MotoEnemy_B"), Obj("MotoEnemy_C")}},
        {"r1", R(20, 52, 240, 84)},
        {"r2", R(1180, 146, 70, 40)},
        {"r3", R(1020, 52, 240, 84)},
        {"r4", R(560, 700, 160, 48)},
        {"r5", R(490, 20, 300, 64)},
        {"mySkin", Asset("Hud")},
        {"Names", {"Ava Lindqvist", "", "Marco Bellini", "", "Kenji Sato"}},
        {"PosTex", Asset("HudBox")},
        {"PosR", R(20, 20, 240, 120)},
        {"LapsTex", Asset("HudLapBox")},
        {"LapsR", R(1020, 20, 240, 169)},
        {"Speedometer", Asset("HudSpeedometer")},
        {"SMR", R(540, 560, 200, 200)},
        {"SpeedTex", Asset("HudSpeedPanel")},
        {"SpeedR", R(570, 700, 140, 52)},
        {"PauseStyle", Asset("HudPause")},
        {"PauseButtonR", R(605, 92, 70, 70)},
        {"FinishTex", Asset("FinishBanner")},
        {"FinishR", R(240, 300, 800, 200)},
        {"StatsTex", Asset("ResultsPanel")},
        {"PausedTex", Asset("PausedPanel")},
        {"StatsR", R(320, 140, 640, 480)},
        // Rows close enough to leave a line for the prize under them.
        {"Pos1R", R(400, 232, 480, 54)},
        {"Pos2R", R(400, 290, 480, 54)},
        {"Pos3R", R(400, 348, 480, 54)},
        {"Pos4R", R(400, 406, 480, 54)},
        {"RestartR", R(380, 526, 240, 84)},
        {"RestartStyle", Asset("HudRestart")},
        {"ContinueR", R(660, 526, 240, 84)},
        {"ContinueStyle", Asset("HudContinue")},
        {"ResumeR", R(520, 250, 240, 84)},
        {"ResumeStyle", Asset("HudResume")},
        {"Restart2R", R(520, 350, 240, 84)},
        {"Restart2Style", Asset("HudRestart")},
        {"MainMenuR", R(520, 450, 240, 84)},
        {"MainMenuStyle", Asset("HudMenu")},
    };
    const char* rider = kind == PlayerRider::MotoBike01 ? "MotoBike_01" : "BikeController";
    json driver = {Comp(rider, moto), Comp("myPosition", pos), RaceHudComponent(track, g),
                   Comp("CarCheckpoint", {{"checkPointArray", checkpointsList}})};
    return Bike("MotoPlayer", "Player", g.grid[3], driver, true, {0.85f, 0.1f, 0.08f, 1},
                kPlayerTuning);
}

json EnemyBike(const std::string& name, const TrackFrame& slot, Vec4 paint, const Tuning& tune,
               const Bands& bands) {
    json ai = PathRefs(name);
    ai.update({{"Torque", tune.torque}});
    // The run's seed moves each rider a little about its own tuning.
    return Bike(
        name, "Enemy", slot,
        {Comp("AI_Bike", ai), Comp("EnemyLapGet"),
         Comp("RiderTuning",
              {{"torqueBand", bands.torque}, {"massBand", bands.mass}, {"gripBand", bands.grip}})},
        false, paint, tune);
}

json Trigger(const std::string& name, const TrackFrame& f, float width, json comps) {
    comps.insert(comps.begin(),
                 Comp("BoxCollider",
                      {{"isTrigger", true}, {"size", V({width, 6, 2})}, {"center", V({0, 3, 0})}}));
    return {{"name", name},
            {"layer", kTriggerLayer},
            {"position", V(f.position)},
            {"rotation", V(EulerOf(f))},
            {"components", comps}};
}

// `n` names the track whose meshes the scene rides on.
json Scene(const TrackSpec& spec, const TrackGeometry& g, PlayerRider rider, const json& scenery) {
    const std::string& n = spec.name;
    json objects = json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", V(g.grid[3].position - g.grid[3].forward * 7.0f + Vec3(0, 3, 0))},
         {"rotation", V(EulerOf(g.grid[3]) + Vec3(12, 0, 0))},
         {"components",
          {Comp("Camera", CameraFields(SkyColour(spec.theme), SkyTexture(spec.theme))),
           Comp("AudioSource", {{"playOnAwake", false}}),
           Comp("PlayFX",
                {{"click", Asset("Click")}, {"buy", Asset("Buy")}, {"crash", Asset("Crash")}}),
           {{"type", "BlurEffect"}, {"enabled", false}},
           Comp("ChaseCamera", {{"target", Obj("MotoPlayer")}})}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", V({50, 330, 0})},
                       {"components", {Comp("DirectionalLight")}}});
    // Road and barriers are tagged "Track": the player's front trigger crashes the bike on them.
    auto surface = [&](const char* name, const char* tag, const std::string& mesh,
                       const char* texture, float friction, bool shadows) {
        json o = {{"name", name},
                  {"components",
                   {Comp("MeshCollider", {{"sharedMesh", Asset(mesh)}, {"friction", friction}}),
                    Comp("MeshRenderer", {{"mesh", Asset(mesh)},
                                          {"texture", Asset(texture)},
                                          {"castShadows", shadows}})}}};
        if (tag) o["tag"] = tag;
        objects.push_back(o);
    };
    surface("Road", "Track", n + "_Road", "TrackRoad", 1.0f, false);
    // The kerbs are part of the road: a bike on them is still on the track.
    surface("Kerbs", "Track", n + "_Kerbs", "Kerb", 1.0f, false);
    {
        json kerbs = objects.back();
        objects.erase(objects.end() - 1);
        objects.back()["children"] = json::array({kerbs});
    }
    // Slick barriers: a bike that meets one slides along it rather than climbing it.
    surface("Barriers", "Track", n + "_Barriers", "Barrier", 0.05f, true);
    surface("Terrain", nullptr, n + "_Terrain", GroundTexture(spec.theme), 0.8f, false);
    objects.push_back(scenery);

    // The world's edge, unseen behind the hills: nothing leaves the terrain.
    {
        const Vec3 lo = g.boundsMin, hi = g.boundsMax, mid = (lo + hi) * 0.5f, size = hi - lo;
        json walls = json::array();
        auto wall = [&](const char* name, Vec3 at, Vec3 extent) {
            walls.push_back({{"name", name},
                             {"position", V(at)},
                             {"components", {Comp("BoxCollider", {{"size", V(extent)}})}}});
        };
        wall("North", {mid.x, mid.y, hi.z + 1}, {size.x + 4, size.y, 2});
        wall("South", {mid.x, mid.y, lo.z - 1}, {size.x + 4, size.y, 2});
        wall("East", {hi.x + 1, mid.y, mid.z}, {2, size.y, size.z + 4});
        wall("West", {lo.x - 1, mid.y, mid.z}, {2, size.y, size.z + 4});
        objects.push_back({{"name", "WorldEdge"}, {"children", walls}});
    }

    json wps = json::array();
    for (size_t i = 0; i < g.waypoints.size(); ++i) {
        std::string name = std::to_string(i);
        name = "WP_" + std::string(3 - std::min<size_t>(3, name.size()), '0') + name;
        wps.push_back({{"name", name},
                       {"position", V(g.waypoints[i].position)},
                       {"rotation", V(EulerOf(g.waypoints[i]))}});
    }
    objects.push_back({{"name", "Waypoints"}, {"children", wps}});
    // BikeController follows its own container; the same points keep the counts comparable.
    if (rider == PlayerRider::BikeController)
        objects.push_back({{"name", "WayPoint Container"}, {"children", wps}});

    for (size_t i = 0; i < g.checkpoints.size(); ++i)
        objects.push_back(Trigger("Checkpoint_" + std::to_string(i), g.checkpoints[i],
                                  spec.roadWidth + 2 * spec.barrierOffset, {Comp("checkpoints")}));
    objects.push_back(Trigger("EnemyLap", g.checkpoints[0], spec.roadWidth + 2 * spec.barrierOffset,
                              {Comp("EnemyLap")}));

    objects.push_back(PlayerBike(n, g, int(g.checkpoints.size()), rider));
    const Field field = FieldFor(n);
    objects.push_back(
        EnemyBike("MotoEnemy_A", g.grid[0], {0.1f, 0.35f, 0.9f, 1}, field.riders[0], field.bands));
    objects.push_back(
        EnemyBike("MotoEnemy_B", g.grid[1], {0.1f, 0.7f, 0.25f, 1}, field.riders[1], field.bands));
    objects.push_back(
        EnemyBike("MotoEnemy_C", g.grid[2], {0.95f, 0.75f, 0.1f, 1}, field.riders[2], field.bands));
    objects.push_back({{"name", "RankManager"},
                       {"components",
                        {Comp("RankManager", {{"dist", {0, 0, 0, 0}},
                                              {"Bikes",
                                               {Obj("MotoEnemy_A"), Obj("MotoEnemy_B"),
                                                Obj("MotoEnemy_C"), Obj("MotoPlayer")}}})}}});

    auto button = [](const std::string& name, const std::string& tex, json rect) {
        return json{{"name", name},
                    {"components",
                     {Comp("ScreenPicture",
                           {{"texture", Asset(tex)}, {"rect", rect}, {"preserveAspect", true}})}}};
    };
    objects.push_back({{"name", "GUIButtons"},
                       {"children",
                        {button("Left", "ButtonLeft", R(40, 620, 150, 150)),
                         button("Right", "ButtonRight", R(210, 620, 150, 150)),
                         button("Reverse", "ButtonReverse", R(920, 620, 150, 150)),
                         button("Throttle", "ButtonThrottle", R(1090, 620, 150, 150))}}});
    objects.push_back({{"name", "CountDown"},
                       {"components",
                        {Comp("AudioSource", {{"playOnAwake", false}}),
                         Comp("CountDown", {{"countMax", 3},
                                            {"r1", R(340, 110, 600, 240)},
                                            {"mySkin", Asset("Hud")},
                                            {"StartAudio", Asset("Countdown")}})}}});
    objects.push_back({{"name", "AdMobManager"}, {"components", {Comp("AdMobManager")}}});
    objects.push_back({{"name", "PlayServices"}, {"components", {Comp("PlayServices")}}});
    return {{"objects", objects}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trackgen CONTENTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path content = argv[1];
    try {
        for (const TrackSpec& spec : RaceTracks()) {
            TrackGeometry g = BuildTrack(spec);
            const fs::path dir = content / "tracks" / spec.name;
            fs::create_directories(dir);
            WriteMeshFile(g.road, (dir / (spec.name + "_Road.mesh")).string());
            WriteMeshFile(g.kerbs, (dir / (spec.name + "_Kerbs.mesh")).string());
            WriteMeshFile(g.barriers, (dir / (spec.name + "_Barriers.mesh")).string());
            WriteMeshFile(g.terrain, (dir / (spec.name + "_Terrain.mesh")).string());
            const Scenery scenery = BuildScenery(spec, g);
            WriteScenery(scenery, spec.name, content / "scenery" / spec.name);
            const json dressing = SceneryObject(spec, scenery);
            if (!scenejson::WriteMinimap(dir / (spec.name + "_Map.png"), g))
                throw std::runtime_error("cannot write the minimap of " + spec.name);
            std::ofstream(content / "scenes" / (spec.name + ".scene.json"))
                << Scene(spec, g, PlayerRider::MotoBike01, dressing).dump(1) << "\n";
            // Coast once more with the second controller, which the pad's axes drive.
            if (spec.name == "Track1")
                std::ofstream(content / "scenes" / "Track1Pad.scene.json")
                    << Scene(spec, g, PlayerRider::BikeController, dressing).dump(1) << "\n";
            std::printf(
                "%s: %.0f m a lap, tightest bend %.0f m, %zu waypoints, %zu triangles, "
                "%zu of scenery\n",
                spec.name.c_str(), g.length, g.minRadius, g.waypoints.size(),
                g.road.triangleCount() + g.barriers.triangleCount() + g.terrain.triangleCount(),
                scenery.props.triangleCount() + scenery.marks.triangleCount() +
                    scenery.cliffs.triangleCount() + scenery.beach.triangleCount() +
                    scenery.water.triangleCount());
            // The same track as a geared race, on the same meshes.
            if (spec.name != "Track3") {
                scenejson::GearedRaceSpec geared;
                geared.scene = "Geared" + spec.name;
                geared.meshes = spec.name;
                geared.scenery = dressing;
                geared.ground = GroundTexture(spec.theme);
                geared.sky = SkyColour(spec.theme);
                geared.skybox = SkyTexture(spec.theme);
                const int zones = scenejson::WriteGearedRace(content, spec, g, geared);
                std::printf("%s: %d laps, %d brake zones\n", geared.scene.c_str(), geared.laps,
                            zones);
            }
        }
        WriteProvingGround(content);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trackgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
