/*
 * Generates a flat test scene for the geared bikes: a ground mesh in one file and a JSON list of
 * objects in another. Loop is the common source for the layout, as the waypoints, the player's
 * start and the computer rider's first heading are all taken from it. Scene collects the objects
 * in one array and links them by name or path, so renaming an object means changing the references
 * to it too. WriteProvingGround writes both files, and the mesh name has to be the same in Ground,
 * Scene and the file name.
 */
#include "ProvingGround.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GearedBike.h"
#include "SceneJson.h"
#include "platform/scene/MeshFile.h"

namespace apex::scenejson {

namespace {

constexpr int kBikeLayer = 8;
constexpr int kBlockingLayer = 11;  // what the chase camera cannot see through
constexpr float kGroundSize = 300;  ///< m across
constexpr int kGroundCells = 30;

// A grid of 31 x 31 vertices, 10 m apart and centred on the origin, making 1800 triangles. The
// texture coordinates come from the position in metres, so the picture repeats every 8 m whatever
// the cell size.
Mesh Ground() {
    Mesh m("ProvingGround_Ground");
    const float h = kGroundSize / 2, cell = kGroundSize / kGroundCells;
    for (int j = 0; j <= kGroundCells; ++j)
        for (int i = 0; i <= kGroundCells; ++i) {
            const Vec3 p{-h + cell * float(i), 0, -h + cell * float(j)};
            m.positions.push_back(p);
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({p.x / 8, p.z / 8});
        }
    const uint32_t row = kGroundCells + 1;
    for (uint32_t j = 0; j < uint32_t(kGroundCells); ++j)
        for (uint32_t i = 0; i < uint32_t(kGroundCells); ++i) {
            // Corners of one cell: b is a step along x, c a step along z. The first cell is 0, 1,
            // 31, 32. The order a, c, b and b, c, d makes both triangles face up, in line with the
            // normals; swapping two indices would turn a face over.
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A loop of waypoints round an oval, each facing along it (anticlockwise seen from above).
struct Frame {
    Vec3 position;
    float heading;  ///< degrees
};
// Steps are equal in angle, not in distance: neighbours are about 35 m apart on the long sides and
// 24 m at the ends. Point 0 is (0, 0, -45).
std::vector<Frame> Loop() {
    std::vector<Frame> out;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * float(i) / float(n);
        const Vec3 p{70 * std::sin(t), 0, -45 * std::cos(t)};
        // The derivative of the position, so it points along the path. Heading is measured from +z
        // towards +x: point 0 faces +x at 90 degrees, point 3 faces +z at 0.
        const Vec3 d{70 * std::cos(t), 0, 45 * std::sin(t)};
        out.push_back({p, WrapDegrees(std::atan2(d.x, d.z) * kRad2Deg)});
    }
    return out;
}

// `at` is the middle of the base, not of the box: the 3 m wall is raised 1.5 m to stand on the
// ground. The object's scale carries the size.
json Block(const std::string& name, Vec3 at, Vec3 size, Vec4 colour, float heading = 0,
           int layer = 0) {
    return {{"name", name},
            {"layer", layer},
            {"position", V(at + Vec3(0, size.y / 2, 0))},
            {"rotation", V({0, heading, 0})},
            {"scale", V(size)},
            {"components",
             {Comp("BoxCollider"),
              Comp("MeshRenderer", {{"mesh", Asset("Box")}, {"color", C(colour)}})}}};
}

json Scene() {
    json objects = json::array();
    const std::vector<Frame> loop = Loop();
    const Vec3 start = loop[0].position;
    // The line-of-sight mask holds one bit per layer, so the layer number is shifted into place;
    // of the blocks below only the wall is on that layer.
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", V(start + Vec3(0, 3, -6))},
         {"components",
          {Comp("Camera", {{"fieldOfView", 60}, {"farClip", 1000}}),
           Comp("BikeCamera", {{"target", Obj("Player")},
                               {"BikerMan", Obj("Player/MainBody/Rider")},
                               {"cameraSwitchView", {Obj("View1"), Obj("View2"), Obj("View3")}},
                               {"lineOfSightMask", 1 << kBlockingLayer}})}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", V({50, 330, 0})},
                       {"components", {Comp("DirectionalLight")}}});
    objects.push_back({{"name", "Ground"},
                       {"tag", "Track"},
                       {"components",
                        {Comp("MeshCollider", {{"sharedMesh", Asset("ProvingGround_Ground")}}),
                         Comp("MeshRenderer", {{"mesh", Asset("ProvingGround_Ground")},
                                               {"texture", Asset("Asphalt")},
                                               {"castShadows", false}})}}});
    // Obstacles inside the loop and on its far side, and a long wall past its top.
    const Vec4 crate{0.75f, 0.55f, 0.3f, 1}, concrete{0.6f, 0.6f, 0.62f, 1};
    objects.push_back(Block("Obstacle1", {-20, 0, 0}, {2, 1, 2}, crate, 20));
    objects.push_back(Block("Obstacle2", {15, 0, 10}, {3, 1.5f, 1.5f}, crate, -35));
    objects.push_back(Block("Obstacle3", {0, 0, -15}, {1.2f, 2, 1.2f}, crate));
    objects.push_back(Block("Wall", {0, 0, 62}, {80, 3, 1}, concrete, 0, kBlockingLayer));

    json wps = json::array();
    for (size_t i = 0; i < loop.size(); ++i) {
        const std::string id = std::to_string(i);
        // Pads the number to two digits, giving "WayPoint 00" to "WayPoint 11", so that sorting by
        // name keeps the riding order. The min keeps the unsigned subtraction from wrapping once
        // an id is longer than two digits.
        wps.push_back(
            {{"name", "WayPoint " + std::string(2 - std::min<size_t>(2, id.size()), '0') + id},
             {"position", V(loop[i].position)},
             {"rotation", V({0, loop[i].heading, 0})}});
    }
    objects.push_back({{"name", "WayPoint Container"}, {"children", wps}});

    // Three fixed viewpoints, each looking at a part of the loop.
    auto view = [&](const char* name, Vec3 at, Vec3 lookAt) {
        const Vec3 d = lookAt - at;
        const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
        // Positive pitch looks down, hence the minus sign: View1 sees its target 12 m lower and 30
        // m ahead, which gives about 22 degrees.
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg;
        objects.push_back({{"name", name},
                           {"position", V(at)},
                           {"rotation", V({WrapDegrees(pitch), WrapDegrees(yaw), 0})}});
    };
    view("View1", {0, 12, -75}, {0, 0, -45});
    view("View2", {95, 8, 0}, {70, 0, 0});
    view("View3", {-40, 25, 40}, {0, 0, 0});

    // The name is left at the spec's default, while the camera and the start message both look for
    // "Player".
    GearedBikeSpec player;
    player.position = start + Vec3(0, kGearedRideHeight, 0);
    player.heading = loop[0].heading;
    json bike = GearedBike(player);
    bike["components"].push_back(Comp("BikeResetAndWrongWay", {{"WrongWayHUD", Obj("WrongWay")}}));
    objects.push_back(bike);

    GearedBikeSpec ai;
    ai.name = "AI_Motorbike";
    ai.tag = "Enemy";
    ai.controlMode = 3;
    ai.isAI = true;
    ai.paint = {0.1f, 0.35f, 0.9f, 1};
    // A stopped bike cannot turn on the spot: it starts facing its first target and may
    // steer hard and still drive.
    ai.steerSet = 0.6f;
    ai.position = start + Vec3(3, kGearedRideHeight, -4);
    {
        // Only x and z count, so the ride height does not matter. From (3, -49) to waypoint 1 at
        // about (35, -39) the heading is some 73 degrees, where the loop's own heading at the
        // start is 90.
        const Vec3 d = loop[1].position - ai.position;
        ai.heading = WrapDegrees(std::atan2(d.x, d.z) * kRad2Deg);
    }
    objects.push_back(GearedBike(ai));

    objects.push_back({{"name", "WrongWay"},
                       {"active", false},
                       {"components",
                        {Comp("UiLabel", {{"text", "WRONG WAY"},
                                          {"rect", R(340, 120, 600, 90)},
                                          {"style", Asset("HudBig")}})}}});
    // On a phone: buttons that stand for the keyboard's axes.
    auto pad = [](const std::string& name, const std::string& tex, json rect, const char* axis,
                  float value) {
        // The button refers to itself through its parent, so a pad works only as a child of
        // "TouchAxes".
        return json{
            {"name", name},
            {"components",
             {Comp("ScreenPicture", {{"texture", Asset(tex)}, {"rect", rect}}),
              Comp("AxisButton",
                   {{"button", Obj("TouchAxes/" + name)}, {"axis", axis}, {"value", value}})}}};
    };
    objects.push_back(
        {{"name", "TouchAxes"},
         {"children",
          {pad("Left", "ButtonLeft", R(40, 620, 150, 150), "Horizontal", -1),
           pad("Right", "ButtonRight", R(210, 620, 150, 150), "Horizontal", 1),
           pad("Reverse", "ButtonReverse", R(920, 620, 150, 150), "Vertical", -1),
           pad("Throttle", "ButtonThrottle", R(1090, 620, 150, 150), "Vertical", 1)}}});
    // No race starter here: the bikes take their controls when the scene starts.
    objects.push_back(
        {{"name", "Start"},
         {"components",
          {Comp("SendOnStart", {{"message", "EnableControls"},
                                {"targets", {Obj("Player"), Obj("AI_Motorbike")}}})}}});
    return {{"objects", objects}};
}

}  // namespace

void WriteProvingGround(const std::filesystem::path& content) {
    // Only the mesh's folder is created here; content/scenes has to exist beforehand.
    const Mesh ground = Ground();
    const std::filesystem::path dir = content / "tracks" / "ProvingGround";
    std::filesystem::create_directories(dir);
    WriteMeshFile(ground, (dir / "ProvingGround_Ground.mesh").string());
    std::ofstream(content / "scenes" / "ProvingGround.scene.json") << Scene().dump(1) << "\n";
    std::printf("ProvingGround: %zu waypoints, %zu triangles\n", Loop().size(),
                ground.triangleCount());
}

}  // namespace apex::scenejson
