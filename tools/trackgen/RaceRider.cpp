#include "RaceRider.h"

#include <algorithm>
#include <cmath>

#include "SceneJson.h"

namespace apex::scenejson {

namespace {

// A grown rider on a sport bike: arms 0.33 + 0.32 m to the grip, legs 0.42 + 0.42 m.
constexpr float kUpperArm = 0.33f, kForearm = 0.32f;
constexpr float kThigh = 0.42f, kShin = 0.42f;

// A box from a to b, `thick` across, as a child of the bone at `origin`.
json Segment(const char* name, Vec3 origin, Vec3 a, Vec3 b, Vec2 thick, Vec4 colour) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    const float pitch = std::asin(std::clamp(-d.y / len, -1.0f, 1.0f)) * kRad2Deg;
    return Part(name, "Box", (a + b) * 0.5f - origin, {thick.x, thick.y, len}, colour,
                {pitch, yaw, 0});
}

// The joint between a bone of length l1 from `root` and one of l2 to `end`, bent towards `out`.
Vec3 Bend(Vec3 root, Vec3 end, float l1, float l2, Vec3 out) {
    const Vec3 d = end - root;
    const float D = glm::length(d);
    const Vec3 u = d / D;
    const float a = (l1 * l1 - l2 * l2 + D * D) / (2 * D);
    const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
    const Vec3 side = glm::normalize(out - glm::dot(out, u) * u);
    return root + u * a + side * h;
}

// Upper bone at `root`, lower bone at the joint, the end bone at `end` with `endMesh` on it:
// each bone at rest unturned, so the clips' turns and the IK start from the riding pose.
json Limb(const std::string& upper, const std::string& lower, const std::string& end, Vec3 root,
          Vec3 target, float l1, float l2, Vec3 out, Vec2 t1, Vec2 t2, Vec4 colour, json endMesh) {
    const Vec3 joint = Bend(root, target, l1, l2, out);
    json endBone = {{"name", end}, {"position", V(target - joint)}, {"children", {endMesh}}};
    json lowerBone = {{"name", lower},
                      {"position", V(joint - root)},
                      {"children", {Segment("Mesh", joint, joint, target, t2, colour), endBone}}};
    return {{"name", upper},
            {"position", V(root)},
            {"children", {Segment("Mesh", root, root, joint, t1, colour), lowerBone}}};
}

}  // namespace

json RaceRider(const std::string& bike, Vec4 suit, Vec4 helmet) {
    const Vec4 dark{0.1f, 0.1f, 0.12f, 1}, glove{0.16f, 0.16f, 0.18f, 1};
    const RiderMount& m = kRiderMount;
    json children = {Part("Torso", "Box", {0, 0.3f, 0}, {0.38f, 0.5f, 0.24f}, suit),
                     Part("Head", "Sphere", {0, 0.71f, 0.13f}, {0.28f, 0.28f, 0.3f}, helmet)};
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "L" : "R";
        const float x = float(side);
        // Shoulders at the top of the torso as the riding clip bends it over the tank.
        const Vec3 shoulder{0.235f * x, 0.49f, 0.065f};
        const Vec3 grip = m.bar + Vec3(x * (m.barWidth / 2 - 0.04f), 0, 0) - m.seat;
        children.push_back(Limb("Arm" + s, "Forearm" + s, "Hand" + s, shoulder, grip, kUpperArm,
                                kForearm, {x, -0.7f, 0}, {0.11f, 0.11f}, {0.09f, 0.09f}, suit,
                                Part("Mesh", "Box", {0, 0, 0.01f}, {0.08f, 0.07f, 0.11f}, glove)));
        const Vec3 hip{0.12f * x, -0.02f, -0.06f};
        const Vec3 peg = Vec3(m.peg.x * x, m.peg.y, m.peg.z) - m.seat;
        children.push_back(
            Limb("Leg" + s, "Shin" + s, "Foot" + s, hip, peg, kThigh, kShin, {0.35f * x, 0.2f, 1},
                 {0.16f, 0.15f}, {0.12f, 0.12f}, dark,
                 Part("Mesh", "Box", {0, -0.02f, 0.07f}, {0.1f, 0.1f, 0.26f}, dark)));
    }
    const std::string rider = bike + "/Rider/";
    const std::string frame = bike + "/Frame/", bar = bike + "/Handlebar/";
    return {{"name", "Rider"},
            {"position", V(m.seat)},
            {"components",
             {Comp("Animation", {{"clips", {Asset("Crash"), Asset("DriveLoop"), Asset("Victory")}},
                                 {"clip", Asset("DriveLoop")}}),
              Comp("RiderGrip", {{"leftHand", Obj(rider + "ArmL/ForearmL/HandL")},
                                 {"rightHand", Obj(rider + "ArmR/ForearmR/HandR")},
                                 {"leftFoot", Obj(rider + "LegL/ShinL/FootL")},
                                 {"rightFoot", Obj(rider + "LegR/ShinR/FootR")},
                                 {"leftGrip", Obj(bar + "GripL")},
                                 {"rightGrip", Obj(bar + "GripR")},
                                 {"leftPeg", Obj(frame + "PegL")},
                                 {"rightPeg", Obj(frame + "PegR")}})}},
            {"children", children}};
}

json RaceRiderGrips(Vec3 barScale) {
    const float x = (kRiderMount.barWidth / 2 - 0.04f) / barScale.x;
    return json::array({{{"name", "GripL"}, {"position", V({-x, 0, 0})}},
                        {{"name", "GripR"}, {"position", V({x, 0, 0})}}});
}

json RaceRiderPegs(Vec3 framePosition, Vec3 frameScale) {
    const Vec3 p = (kRiderMount.peg - framePosition) / frameScale;
    return json::array({{{"name", "PegL"}, {"position", V({-p.x, p.y, p.z})}},
                        {{"name", "PegR"}, {"position", V(p)}}});
}

}  // namespace apex::scenejson
