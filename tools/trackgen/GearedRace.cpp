/*
 * Turns a generated track into a complete race scene and writes it out as JSON, with a second file
 * for the intro camera's flight. WriteGearedRace fills one list of objects: cameras, track
 * surfaces, waypoints, checkpoints, AI zones, four bikes, HUD, countdown, menus and race logic.
 * The small helpers before it each return one kind of object or component, and TightBends and At
 * translate between distances along the lap and places on the track. Objects refer to each other
 * by name or path, often before the target has been added, so a rename must be carried through to
 * each reference.
 */
#include "GearedRace.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "GearedBike.h"
#include "SceneJson.h"

namespace apex::scenejson {

namespace {

using track::TrackFrame;
using track::TrackGeometry;
using track::TrackSpec;

constexpr int kBikeLayer = 8;
constexpr int kTriggerLayer = 10;
constexpr float kNoZoneAfterStart = 120;  ///< m after the start line
// These serve both as object names and as reference targets. The AI loop pairs entry i with grid
// slot i and paint i, so another rider needs a further paint, a grid slot and a new loop bound.
const char* const kAiNames[] = {"AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)"};
const char* const kPlayer = "Player_Motorbike";

// Heading 0 looks along +z and +x gives 90, hence x before z in the atan2. The height of d is
// ignored, so a slope does not change the heading.
float Yaw(const Vec3& d) {
    return WrapDegrees(std::atan2(d.x, d.z) * kRad2Deg);
}
// Euler angles that look along d.
Vec3 Look(const Vec3& d) {
    // The sign is flipped because a positive pitch looks down: d = (0, -1, 1) gives 45. Dividing
    // by the horizontal length through atan2 also copes with a d that points straight up or down.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg;
    return {WrapDegrees(pitch), Yaw(d), 0};
}

// Makes an upright trigger box standing on the track at frame f. Only the heading is taken from
// the frame, so the box does not tilt with a slope.
json Volume(const std::string& name, const TrackFrame& f, Vec3 size, json comps,
            const char* tag = nullptr) {
    // The collider goes in front of the caller's components, which must therefore arrive as an
    // array. Its centre is raised by half the height so that the bottom rests on the frame's
    // position: a box 6 m high gets its centre at 3 m.
    comps.insert(comps.begin(),
                 Comp("BoxCollider",
                      {{"isTrigger", true}, {"size", V(size)}, {"center", V({0, size.y / 2, 0})}}));
    json o = {{"name", name},
              {"layer", kTriggerLayer},
              {"position", V(f.position)},
              {"rotation", V({0, Yaw(f.forward), 0})},
              {"components", comps}};
    if (tag) o["tag"] = tag;
    return o;
}

json Label(const std::string& name, const std::string& text, json rect, const char* style,
           bool active = true, int depth = 1) {
    json o = {
        {"name", name},
        {"components",
         {Comp("UiLabel",
               {{"text", text}, {"rect", rect}, {"style", Asset(style)}, {"depth", depth}})}}};
    // The field is written only for hidden labels; a visible one carries no "active" entry at all.
    if (!active) o["active"] = false;
    return o;
}

// The pivot is given as fractions of the rect. The tachometer needle uses {0.5, 1}: its rect
// starts at (636, 570) and measures 8 by 70, so the pivot is at (640, 640), which is also the
// centre of the 200 by 200 dial at (540, 540). The boost bar uses {0, 0.5}, the middle of its left
// edge.
json Picture(const std::string& name, const char* texture, json rect, int depth = 0,
             Vec2 pivot = {0.5f, 0.5f}, Vec4 colour = Vec4(1)) {
    return {{"name", name},
            {"components",
             {Comp("ScreenPicture", {{"texture", Asset(texture)},
                                     {"rect", rect},
                                     {"depth", depth},
                                     {"color", C(colour)},
                                     {"pivot", {pivot.x, pivot.y}}})}}};
}

// `click` is a whole component that is put next to the UiButton on the same object. It decides
// what the button does: a Message for the HUD, PauseButtons or LoadNextLevel for the menus.
json Button(const std::string& name, const char* image, json rect, json click,
            const std::string& caption = "", int depth = 2) {
    return {{"name", name},
            {"components",
             {Comp("UiButton", {{"rect", rect},
                                {"image", Asset(image)},
                                {"caption", caption},
                                {"style", Asset("HudSmall")},
                                {"depth", depth}}),
              click}}};
}

json Message(const std::string& to, const std::string& msg) {
    return Comp("OnClickMsg", {{"mySpecs", Obj(to)}, {"msg", msg}});
}

// Where the bends are tighter than `radius`: the distance along the lap where each begins
// and ends.
struct Bend {
    // For a bend that runs across the start line `to` is smaller than `from`, and for a bend of a
    // single waypoint the two are equal, so their difference is not a reliable length.
    float from, to;  ///< m from the start line
};
// Estimates the radius at each waypoint from its two neighbours, then joins consecutive tight
// waypoints into bends. The lap is treated as a closed loop throughout. Without waypoints the
// result is empty.
std::vector<Bend> TightBends(const TrackGeometry& g, float radius) {
    const size_t n = g.waypoints.size();
    std::vector<bool> tight(n);
    for (size_t i = 0; i < n; ++i) {
        const TrackFrame& a = g.waypoints[(i + n - 1) % n];
        const TrackFrame& b = g.waypoints[(i + 1) % n];
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN; the clamp prevents that. The angle has no sign, so left and right bends
        // count alike.
        const float turn = std::acos(std::clamp(glm::dot(a.forward, b.forward), -1.0f, 1.0f));
        const float arc = glm::distance(a.position, b.position);
        // Arc length over angle is the radius: neighbours 10 m apart whose directions differ by
        // 0.5 rad give 20 m. The straight-line distance stands in for the arc. The test on `turn`
        // comes first so that a straight never divides by zero.
        tight[i] = turn > 1e-4f && arc / turn < radius;
    }
    std::vector<Bend> bends;
    for (size_t i = 0; i < n; ++i) {
        if (!tight[i] || tight[(i + n - 1) % n]) continue;  // the first tight one of a run
        // j may run past n so that a run can cross the start line. With 100 waypoints and 98, 99,
        // 0 and 1 tight, the run starts at 98 and j stops at 101, which is waypoint 1. Waypoint 0
        // starts no second bend, because its predecessor 99 is tight. If the whole lap is tight no
        // run has a start, and no bend is returned.
        size_t j = i;
        while (tight[(j + 1) % n] && (j + 1) % n != i) ++j;
        bends.push_back({g.waypoints[i].distance, g.waypoints[j % n].distance});
    }
    return bends;
}

// Finds the stored sample nearest to a distance along the lap, without interpolating between
// samples. At least one sample must exist.
TrackFrame At(const TrackGeometry& g, float distance) {
    // Callers may pass a distance beyond the lap's end: on a 1000 m lap 1030 becomes 30. fmod
    // keeps the sign of its input, so a negative value needs the length added: -28 becomes 972.
    distance = std::fmod(distance, g.length);
    if (distance < 0) distance += g.length;
    const TrackFrame* best = &g.samples[0];
    for (const TrackFrame& s : g.samples)
        if (std::abs(s.distance - distance) < std::abs(best->distance - distance)) best = &s;
    return *best;
}

json IntroClip(const TrackGeometry& g, Vec3 centre, Vec3 fwd, Vec3 right) {
    // The flight starts high and 70 m ahead of the grid, swings round its right side and ends low
    // behind it. The number of keys must match the number of entries in "times" below.
    const Vec3 keys[] = {centre + fwd * 70.0f + right * 10.0f + Vec3(0, 28, 0),
                         centre + right * 35.0f + fwd * 10.0f + Vec3(0, 12, 0),
                         centre - fwd * 18.0f + right * 6.0f + Vec3(0, 5, 0),
                         centre - fwd * 9.0f + Vec3(0, 3, 0)};
    json pos = json::array(), rot = json::array();
    for (const Vec3& k : keys) {
        pos.push_back(V(k));
        // Each key looks at the same point, 6 m ahead of the grid's centre, so the grid stays in
        // view as the camera moves. On level ground the last key is 15 m behind that point and 3 m
        // above it, which gives a pitch of about 11 degrees.
        rot.push_back(V(Look(centre + fwd * 6.0f - k)));
    }
    (void)g;
    return {
        {"length", 4.0f},
        {"loop", false},
        {"tracks",
         {{{"path", ""}, {"times", {0, 1.4f, 3.0f, 4.0f}}, {"position", pos}, {"rotation", rot}}}}};
}

}  // namespace

// Needs at least four grid slots, with slot 3 for the player, and an existing content/scenes
// directory. The intro clip is written on the way, the scene itself only at the very end.
int WriteGearedRace(const std::filesystem::path& content, const TrackSpec& track,
                    const TrackGeometry& g, const GearedRaceSpec& spec) {
    const std::string& n = spec.scene;
    const std::string& m = spec.meshes;
    json objects = json::array();
    // The player comes first in this list, which goes to the RaceTracker as Bikes. The start and
    // the finish take the player and the enemies separately.
    std::vector<std::string> bikes = {kPlayer};
    for (const char* a : kAiNames) bikes.push_back(a);
    json enemies = json::array(), allBikes = json::array();
    for (const char* a : kAiNames) enemies.push_back(Obj(a));
    for (const auto& b : bikes) allBikes.push_back(Obj(b));
    // The HUD and the touch buttons form one group, shared by the start, the finish and the pause
    // menu, so that these act on the same objects. Anything else that should come and go with the
    // HUD belongs in this list.
    const json hudParts = {Obj("HUD"), Obj("GUIButtons")};

    // The chase camera, which also carries the finish.
    const TrackFrame& pole = g.grid[3];
    // Starts 6 m behind the player's grid slot, the same distance that BikeCamera is given below.
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", V(pole.position - pole.forward * 6.0f + Vec3(0, 3, 0))},
         {"rotation", V({15, Yaw(pole.forward), 0})},
         {"components",
          {Comp("Camera", CameraFields(spec.sky, spec.skybox)), Comp("AudioListener"),
           Comp("AudioSource", {{"playOnAwake", false}}),
           Comp("PlayFX",
                {{"click", Asset("Click")}, {"buy", Asset("Buy")}, {"crash", Asset("Crash")}}),
           Comp("BikeCamera", {{"target", Obj(kPlayer)},
                               {"BikerMan", Obj(std::string(kPlayer) + "/MainBody/Rider")},
                               {"distance", 6},
                               {"height", 1.4f},
                               {"Angle", 14},
                               {"cameraSwitchView", {Obj("View1"), Obj("View2"), Obj("View3")}},
                               {"lineOfSightMask", 1}}),
           Comp("FinishGame", {{"TimerUI", Obj("HUD/Clock")},
                               {"FinishMenu", Obj("Results")},
                               {"FinishLabel", Obj("Results/Outcome")},
                               {"FinishPos", Obj("Results/Place")},
                               {"FinishCoins", Obj("Results/Prize")},
                               {"TimerObj", Obj("HUD/Clock")},
                               {"FinishTime", Obj("Results/Time")},
                               {"PlayerBike", Obj(kPlayer)},
                               {"EnemyBike", enemies},
                               {"PositionLabel", Obj("HUD/Position")},
                               {"Contents", hudParts}})}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", V({50, 330, 0})},
                       {"components", {Comp("DirectionalLight")}}});
    // Adds a piece of track to the scene, using the same mesh for collision and for drawing. A
    // null tag leaves the tag out, as for the terrain.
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
    surface("Road", "Track", m + "_Road", "TrackRoad", 1.0f, false);
    surface("Barriers", "Track", m + "_Barriers", "Barrier", 0.3f, true);
    surface("Terrain", nullptr, m + "_Terrain", spec.ground.c_str(), 0.8f, false);
    // Scenery is optional: a null value means none, anything else is added as a single object.
    if (!spec.scenery.is_null()) objects.push_back(spec.scenery);

    json wps = json::array();
    for (size_t i = 0; i < g.waypoints.size(); ++i) {
        std::string id = std::to_string(i);
        // Pads the number to three digits, so that sorting by name keeps lap order up to 999: 7
        // becomes "007". The min stops the unsigned subtraction from wrapping round for longer
        // numbers, so 1234 stays as it is.
        wps.push_back(
            {{"name", "WayPoint " + std::string(3 - std::min<size_t>(3, id.size()), '0') + id},
             {"position", V(g.waypoints[i].position)},
             {"rotation", V({0, Yaw(g.waypoints[i].forward), 0})}});
    }
    objects.push_back({{"name", "WayPoint Container"}, {"children", wps}});

    // Reaches from barrier to barrier, so that a gate or zone covers the whole drivable width: a
    // 14 m road with barriers 1 m off each edge gives 16 m.
    const float width = track.roadWidth + 2 * track.barrierOffset;
    json gates = json::array();
    for (size_t i = 0; i < g.checkpoints.size(); ++i) {
        const std::string name = "Checkpoint_" + std::to_string(i);
        objects.push_back(Volume(name, g.checkpoints[i], {width, 6, 2}, {Comp("RaceCheckpoint")}));
        // The references keep the order of the track's checkpoints, and the RaceTracker gets them
        // in that order.
        gates.push_back(Obj(name));
    }
    // Before each tight bend a zone that makes an AI bike lift off (its wheels then brake) while
    // it steers hard; after it one that lets it drive through any steering again. None brakes
    // hard while inside: a bike that came in slowly, after a put-back, would stop there and
    // never leave.
    // A zone is thin, so a bike at speed brakes only briefly in it; none lies where bikes are
    // still slow off the grid (one could stop inside and never leave it) or on a waypoint
    // (where a put-back bike lands).
    int zones = 0;
    // Remembers where the brake zones lie, for the fixed viewpoints further down.
    std::vector<float> zoneAt;
    for (const Bend& b : TightBends(g, spec.tightRadius)) {
        // The zone goes 28 m ahead of the bend. With a bend at 140 m that is 112 m, inside the
        // stretch after the start, so the bend gets neither a brake zone nor an exit zone; a bend
        // at 160 m gets its brake zone at 132 m.
        float at = b.from - 28;
        if (at < kNoZoneAfterStart) continue;
        // A zone closer than 3 m to a waypoint moves to 4 m past it: with a waypoint at 130 m, 132
        // becomes 134. The box is 3 m deep and centred, so it then begins about 2.5 m after the
        // waypoint.
        for (const TrackFrame& w : g.waypoints)
            if (std::abs(w.distance - at) < 3) at = w.distance + 4;
        const std::string k = std::to_string(zones++);
        zoneAt.push_back(at);
        // Lowers the steering limit from the 0.9 that the AI bikes start with to 0.3; the exit
        // zone sets 0.9 again. The two belong together, since a bike that passes only the first
        // keeps the low limit.
        objects.push_back(Volume("BrakeZone_" + k, At(g, at), {width, 4, 3},
                                 {Comp("AIBrakeZone", {{"isEnttry", false}, {"SteerSet", 0.3f}})},
                                 "BrakeZone"));
        // The distance may pass the end of the lap, and At wraps it: with a 1000 m lap and a bend
        // ending at 998 m, the exit zone lies at 4 m.
        objects.push_back(Volume("ExitZone_" + k, At(g, b.to + 6), {width, 4, 4},
                                 {Comp("AIBrakeZone", {{"isEnttry", false}, {"SteerSet", 0.9f}})},
                                 "BrakeZone"));
    }

    // Four geared bikes on the grid, the player last.
    const Vec4 paints[] = {{0.1f, 0.35f, 0.9f, 1}, {0.1f, 0.7f, 0.25f, 1}, {0.95f, 0.75f, 0.1f, 1}};
    for (int i = 0; i < 3; ++i) {
        GearedBikeSpec ai;
        ai.name = kAiNames[i];
        ai.tag = "EnemyBike";
        ai.controlMode = 3;
        ai.isAI = true;
        ai.steerSet = 0.9f;
        ai.paint = paints[i];
        ai.layer = kBikeLayer;
        // Grid positions are on the ground, while a bike's origin is at wheel-centre height, so
        // the bike has to be raised or its wheels would start in the road. The player's position
        // is raised in the same way.
        ai.position = g.grid[i].position + Vec3(0, kGearedRideHeight, 0);
        ai.heading = Yaw(g.grid[i].forward);
        json bike = GearedBike(ai);
        // Bikes ride anywhere across a 14-16 m road: the put-back's own waypoint count needs a
        // wider reach than its default 5 m to keep up with them (the player's too, below).
        bike["components"].push_back(Comp("AiBikeReset", {{"dist", 12}}));
        bike["components"].push_back(
            Comp("AutoBrake", {{"myPoint", Obj(ai.name + "/SidePoint")}, {"RayRange", 2.5f}}));
        // This is the object that AutoBrake's myPoint refers to. It hangs from the bike's root,
        // 1.4 m ahead, and so does not lean with MainBody.
        bike["children"].push_back({{"name", "SidePoint"}, {"position", V({0, 0.45f, 1.4f})}});
        objects.push_back(bike);
    }
    GearedBikeSpec me;
    me.name = kPlayer;
    me.tag = "Player";
    // Selects touch control in place of the spec's default, the keyboard. isAI and steerSet keep
    // their defaults.
    me.controlMode = 2;
    me.layer = kBikeLayer;
    me.paint = {0.85f, 0.1f, 0.08f, 1};
    me.position = pole.position + Vec3(0, kGearedRideHeight, 0);
    me.heading = Yaw(pole.forward);
    json player = GearedBike(me);
    player["components"].push_back(
        Comp("BikeResetAndWrongWay", {{"WrongWayHUD", Obj("HUD/WrongWay")}, {"dist", 12}}));
    // The needle, bar and readouts are children of the HUD built below, so their names there must
    // match these paths.
    player["components"].push_back(Comp("BikeGUI", {{"tachometerNeedle", Obj("HUD/Needle")},
                                                    {"barShiftGUI", Obj("HUD/BoostBar")},
                                                    {"speedText", Obj("HUD/Speed")},
                                                    {"GearText", Obj("HUD/Gear")}}));
    objects.push_back(player);

    // Fixed viewpoints by the bends' zones, like a broadcast's cameras; a quarter, a half and
    // three quarters round where there are fewer zones.
    for (int v = 1; v <= 3; ++v) {
        // With a single zone View1 stands at that zone, while View2 and View3 fall back to half
        // and three quarters of the lap. Zone v - 1 is read only if it exists.
        const TrackFrame f =
            At(g, size_t(v) <= zoneAt.size() ? zoneAt[v - 1] : g.length * float(v) / 4);
        // The camera stands 14 m left of the track point, 14 m further along and 5 m up, and looks
        // back at it, so that bikes come towards it.
        const Vec3 at = f.position - f.right * 14.0f + f.forward * 14.0f + Vec3(0, 5, 0);
        objects.push_back({{"name", "View" + std::to_string(v)},
                           {"position", V(at)},
                           {"rotation", V(Look(f.position - at))}});
    }

    // The HUD: shown with the count's "1", hidden under the pause menu and the results.
    json hud = {
        {"name", "HUD"},
        {"active", false},
        {"children",
         {Picture("PositionPanel", "HudPositionPanel", R(20, 20, 240, 120)),
          Label("Position", "1", R(20, 20, 240, 120), "HudBig"),
          Picture("LapPanel", "HudLapPanel", R(1020, 20, 240, 120)),
          Label("Lap", "Lap 1/" + std::to_string(spec.laps), R(1020, 20, 240, 120), "HudBig"),
          {{"name", "Clock"},
           {"components",
            {Comp("UiLabel", {{"text", "00:00:00"},
                              {"rect", R(490, 20, 300, 64)},
                              {"style", Asset("HudClock")},
                              {"depth", 1}}),
             Comp("RaceTimer", {{"myTimerLabel", Obj("HUD/Clock")}})}}},
          Label("WrongWay", "WRONG WAY", R(340, 160, 600, 90), "HudBig", false),
          Picture("Dial", "HudTachometer", R(540, 540, 200, 200), 1),
          Picture("Needle", "LoadingBarFill", R(636, 570, 8, 70), 2, {0.5f, 1}),
          Label("Speed", "0", R(560, 680, 160, 50), "HudBig", true, 3),
          Label("Gear", "N", R(600, 600, 80, 50), "HudBig", true, 3),
          Picture("BoostBack", "LoadingBarBack", R(540, 752, 200, 18), 1),
          Picture("BoostBar", "LoadingBarFill", R(540, 752, 200, 18), 2, {0, 0.5f},
                  {1, 0.55f, 0.1f, 1}),
          Button("Pause", "ButtonPause", R(1180, 150, 80, 80),
                 Message("Pause Control", "showMenu")),
          Button("CameraSwitch", "ShopButtonDark", R(1180, 240, 80, 80),
                 Message("Main Camera", "CameraSwitch"), "CAM"),
          Button("Reset", "ButtonReset", R(1180, 330, 80, 80), Message(kPlayer, "ResetBike"))}}};
    objects.push_back(hud);
    // The touch driving buttons; keys and pads press them too.
    auto drive = [](const std::string& name, const char* tex, json rect, Vec4 tint = Vec4(1)) {
        // Lets a tint be passed without repeating the depth and the centred pivot. The result is a
        // plain picture with no click component; TouchDriving gets each one by its path.
        return Picture(name, tex, rect, 0, {0.5f, 0.5f}, tint);
    };
    objects.push_back(
        {{"name", "GUIButtons"},
         {"active", false},
         {"components",
          {Comp("TouchDriving", {{"Bike", Obj(kPlayer)},
                                 {"Throttle", Obj("GUIButtons/Throttle")},
                                 {"Reverse", Obj("GUIButtons/Reverse")},
                                 {"Brake", Obj("GUIButtons/Brake")},
                                 {"Left", Obj("GUIButtons/Left")},
                                 {"Right", Obj("GUIButtons/Right")},
                                 {"Boost", Obj("GUIButtons/Boost")}})}},
         {"children",
          {drive("Left", "ButtonLeft", R(40, 620, 150, 150)),
           drive("Right", "ButtonRight", R(210, 620, 150, 150)),
           drive("Reverse", "ButtonReverse", R(920, 620, 150, 150)),
           drive("Throttle", "ButtonThrottle", R(1090, 620, 150, 150)),
           drive("Brake", "ButtonReverse", R(920, 470, 120, 120), {1, 0.45f, 0.45f, 1}),
           drive("Boost", "ButtonThrottle", R(1105, 470, 120, 120), {1, 0.7f, 0.2f, 1})}}});

    // The count: one label a second, the last one just before the riders go.
    json labels = json::array();
    // The index is the number still to count, so "Go!" is at 0 and "3" at 3. The Starter's
    // countMax is 3, the highest index, and has to change along with this list.
    const char* texts[] = {"Go!", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Count" + std::to_string(i);
        objects.push_back(Label(name, texts[i], R(440, 230, 400, 200), "HudCountdown", false, 5));
        labels.push_back(Obj(name));
    }
    // Midway between the first and the last grid slot, so the flight is centred on all four bikes
    // and not just on the player.
    const Vec3 centre = (g.grid[0].position + g.grid[3].position) * 0.5f;
    json clip = IntroClip(g, centre, pole.forward, pole.right);
    // One name ties three places together: the file written here, the Animation's clip asset and
    // the Starter's CamAnim. It contains the scene's name, so scenes with different names keep
    // separate clips.
    const std::string clipName = n + "_Intro";
    std::filesystem::create_directories(content / "anims");
    std::ofstream(content / "anims" / (clipName + ".clip.json")) << clip.dump(1) << "\n";
    // Takes its starting pose from the clip's first key, so the camera does not jump when the
    // flight begins.
    objects.push_back(
        {{"name", "Intro Rig"},
         {"position", clip["tracks"][0]["position"][0]},
         {"rotation", clip["tracks"][0]["rotation"][0]},
         {"components",
          {Comp("Animation", {{"clips", {Asset(clipName)}}, {"clip", Asset(clipName)}}),
           Comp("Camera", CameraFields(spec.sky, spec.skybox, 55)), Comp("AudioListener"),
           Comp("AudioSource", {{"clip", Asset("Countdown")}, {"volume", 0.6f}}),
           Comp("Starter", {{"countMax", 3},
                            {"LabelsObjs", labels},
                            {"Enemy", enemies},
                            {"Player", Obj(kPlayer)},
                            {"FollowCamera", Obj("Main Camera")},
                            {"myCam", Obj("Intro Rig")},
                            {"UITimer", Obj("HUD/Clock")},
                            {"UIContents", hudParts},
                            {"CamAnim", clipName}})}}});

    objects.push_back({{"name", "Race Tracker"},
                       {"components",
                        {Comp("RaceTracker", {{"Bikes", allBikes},
                                              {"Checkpoints", gates},
                                              {"Laps", spec.laps},
                                              {"PositionText", Obj("HUD/Position")},
                                              {"LapText", Obj("HUD/Lap")},
                                              {"Clock", Obj("HUD/Clock")}})}}});
    objects.push_back({{"name", "Lap Watch"},
                       {"components",
                        {Comp("LapFinished",
                              {{"FollowCam", Obj("Main Camera")}, {"myLabel", Obj("HUD/Lap")}})}}});

    // The pause menu: opened by the HUD's button and by the system pausing the app.
    objects.push_back(
        {{"name", "Pause Control"},
         {"components",
          {Comp("ShowPause", {{"PauseMenu", Obj("PauseMenu")}, {"myContents", hudParts}})}}});
    // The menu starts hidden, so the component that opens it sits on the separate Pause Control
    // object, which is active from the start. The three buttons share one component type and
    // differ in the flag they set; only Resume also needs the menu and the HUD parts.
    objects.push_back({{"name", "PauseMenu"},
                       {"active", false},
                       {"children",
                        {Picture("Panel", "PausedPanel", R(320, 140, 640, 480), 3),
                         Button("Resume", "ButtonResume", R(520, 250, 240, 84),
                                Comp("PauseButtons", {{"isResume", true},
                                                      {"MainContents", hudParts},
                                                      {"PauseMenu", Obj("PauseMenu")}}),
                                "", 6),
                         Button("Restart", "ButtonRestart", R(520, 350, 240, 84),
                                Comp("PauseButtons", {{"isRestart", true}}), "", 6),
                         Button("Exit", "ButtonMenu", R(520, 450, 240, 84),
                                Comp("PauseButtons", {{"isExit", true}}), "", 6)}}});

    // The results panel, filled in at the finish and shown 2 s later.
    objects.push_back(
        {{"name", "Results"},
         {"active", false},
         {"children",
          {Picture("Panel", "ResultsPanel", R(320, 140, 640, 480), 3),
           Label("Outcome", "", R(320, 245, 640, 60), "HudBig", true, 6),
           Label("Place", "", R(320, 310, 640, 55), "HudBig", true, 6),
           Label("Prize", "", R(320, 370, 640, 55), "HudBig", true, 6),
           Label("Time", "", R(320, 430, 640, 55), "HudBig", true, 6),
           Button("Restart", "ButtonRestart", R(380, 520, 240, 84),
                  Comp("LoadNextLevel", {{"NextLevel", n}}), "", 6),
           Button("Menu", "ButtonContinue", R(660, 520, 240, 84),
                  Comp("LoadNextLevel", {{"NextLevel", "Menu"}, {"isContinue", true}}), "", 6)}}});
    objects.push_back({{"name", "Interstitial Ad"}, {"components", {Comp("AdManager")}}});

    // Runs last because the list has to be complete: the dump takes the objects as they are at
    // this moment.
    std::ofstream(content / "scenes" / (n + ".scene.json"))
        << json{{"objects", objects}}.dump(1) << "\n";
    // Counts the bends that were given zones, not the volumes: five tight bends with one too close
    // to the start give 4, although eight boxes were placed.
    return zones;
}

}  // namespace apex::scenejson
