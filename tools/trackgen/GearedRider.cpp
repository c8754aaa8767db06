/*
 * Builds the scene JSON for a seated ragdoll rider and for the points on the bike its hands and
 * feet are sent to. GearedRider writes torso and head itself and calls Limb for each arm and leg;
 * Limb nests the end bone in the lower bone and that in the upper one, taking bodies from
 * LimbComponents and ties to the parent from Joint. Everything is linked by path strings, so a
 * bone's name, its nesting and the references to it have to change together. RiderAnimation
 * depends in the same way on the names given out by RiderGrips and RiderPegs.
 */
#include "GearedRider.h"

#include "SceneJson.h"

namespace apex::scenejson {

namespace {

// Lengths run from joint to joint. The next bone hangs at the end of this length, so collider,
// drawn box and child position all follow from one number.
constexpr float kUpperArm = 0.34f, kLowerArm = 0.34f;  ///< m
constexpr float kUpperLeg = 0.42f, kLowerLeg = 0.42f;
constexpr float kLimbRadius = 0.055f;

// A limb bone pointing down its own -y: a capsule body over its length and the mesh drawn on it.
json LimbComponents(float length, float mass, Vec3 meshSize) {
    (void)meshSize;
    // The capsule's round ends reach one radius past the joint at either end: a 0.34 m arm bone
    // gets a height of 0.34 + 2 * 0.055 = 0.45 m, centred 0.17 m below the bone's origin. The body
    // starts kinematic, so physics does not move it until that flag is cleared.
    return json::array(
        {Comp("RigidBody", {{"mass", mass}, {"isKinematic", true}, {"angularDrag", 2}}),
         Comp("CapsuleCollider", {{"radius", kLimbRadius},
                                  {"height", length + 2 * kLimbRadius},
                                  {"axis", 1},
                                  {"center", V({0, -length / 2, 0})}})});
}

json Mesh(const char* mesh, Vec3 at, Vec3 size, Vec4 colour) {
    return Part("Mesh", mesh, at, size, colour);
}

// The anchor is the bone's own origin, which works because every bone here has its origin at the
// joint with its parent.
json Joint(const char* type, const std::string& parentPath, json limits) {
    // Thrown into a wall at speed a light limb would come away from the torso for some steps;
    // projection holds each joint within a few millimetres.
    json f = {{"connectedBody", Obj(parentPath)},
              {"anchor", V({0, 0, 0})},
              {"enableProjection", true},
              {"projectionDistance", 0.004f}};
    // Copied in last, so a key in `limits` replaces a default of the same name.
    for (auto& [k, v] : limits.items()) f[k] = v;
    return Comp(type, f);
}

// Upper limb -> lower limb -> hand or foot, each turned about x from its parent (degrees).
json Limb(const std::string& side, const std::string& parentPath, const std::string& upper,
          const std::string& lower, const std::string& end, Vec3 at, float upperTurn,
          float lowerTurn, float upperLength, float lowerLength, float upperMass, float lowerMass,
          Vec4 colour, bool leg) {
    const std::string upperName = upper + side, lowerName = lower + side;
    const std::string upperPath = parentPath + "/" + upperName;
    const std::string lowerPath = upperPath + "/" + lowerName;
    json endBone = {{"name", end + side}, {"position", V({0, -lowerLength, 0})}};
    // The foot's box is pushed forward of the ankle, reaching from 0.06 m behind it to 0.18 m in
    // front. The end bone has no body of its own and moves with the lower limb.
    if (leg) endBone["children"] = {Mesh("Box", {0, -0.03f, 0.06f}, {0.1f, 0.08f, 0.24f}, colour)};
    json lowerBone = {
        {"name", lowerName},
        {"position", V({0, -upperLength, 0})},
        {"rotation", V({lowerTurn, 0, 0})},
        {"layer", kRiderLayer},
        {"components", LimbComponents(lowerLength, lowerMass, {})},
        {"children",
         {Mesh("Box", {0, -lowerLength / 2, 0}, {0.1f, lowerLength, 0.1f}, colour), endBone}}};
    // Knees and elbows fold opposite ways, so the ranges are mirrored. The seated turns have
    // matching signs: 93 for a knee, -40 for an elbow.
    lowerBone["components"].push_back(Joint(
        "HingeJoint", upperPath,
        {{"axis", V({1, 0, 0})}, {"minAngle", leg ? -10 : -150}, {"maxAngle", leg ? 150 : 10}}));
    json upperBone = {
        {"name", upperName},
        {"position", V(at)},
        {"rotation", V({upperTurn, 0, 0})},
        {"layer", kRiderLayer},
        {"components", LimbComponents(upperLength, upperMass, {})},
        {"children",
         {Mesh("Box", {0, -upperLength / 2, 0}, {0.12f, upperLength, 0.12f}, colour), lowerBone}}};
    // The twist axis runs down the limb, along -y; the head's joint uses +y because the head
    // stands up from the torso.
    upperBone["components"].push_back(Joint(
        "ConeTwistJoint", parentPath,
        {{"axis", V({0, -1, 0})}, {"swingSpan1", 70}, {"swingSpan2", 70}, {"twistSpan", 30}}));
    (void)lowerPath;
    return upperBone;
}

}  // namespace

// `path` has to end in "/Rider", the name given to the root below, or the joints and the Animator
// would refer to bones that are not there.
json GearedRider(const std::string& path, Vec3 seat, Vec4 suit, Vec4 helmet) {
    const Vec4 dark{0.12f, 0.12f, 0.14f, 1};
    const std::string hips = path + "/Hips";
    // The seated pose is the rest pose: torso bent 35 degrees over the tank, arms reaching
    // forward and down to the bar with the elbows dropped, knees bent up to the pegs.
    json head = {{"name", "Head"},
                 {"position", V({0, 0.56f, 0})},
                 {"rotation", V({-25, 0, 0})},
                 {"layer", kRiderLayer},
                 {"components",
                  {Comp("RigidBody", {{"mass", 5}, {"isKinematic", true}, {"angularDrag", 2}}),
                   Comp("SphereCollider", {{"radius", 0.14f}, {"center", V({0, 0.12f, 0.02f})}}),
                   Joint("ConeTwistJoint", hips,
                         {{"axis", V({0, 1, 0})},
                          {"swingSpan1", 40},
                          {"swingSpan2", 40},
                          {"twistSpan", 45}})}},
                 {"children", {Mesh("Sphere", {0, 0.12f, 0.02f}, {0.3f, 0.3f, 0.32f}, helmet)}}};
    // All turns are about x, so they add up down the chain: with the torso at 35, a thigh at -95
    // ends at -60 (forward and down) and its shin at -60 + 93 = 33 (down and back). The masses
    // come to 79: torso 20, head 5, arms 18, legs 36.
    json children = json::array({Mesh("Box", {0, 0.27f, 0}, {0.36f, 0.5f, 0.22f}, suit), head,
                                 Limb("L", hips, "UpperArm", "LowerArm", "Hand", {-0.21f, 0.47f, 0},
                                      -70, -40, kUpperArm, kLowerArm, 5, 4, suit, false),
                                 Limb("R", hips, "UpperArm", "LowerArm", "Hand", {0.21f, 0.47f, 0},
                                      -70, -40, kUpperArm, kLowerArm, 5, 4, suit, false),
                                 Limb("L", hips, "UpperLeg", "LowerLeg", "Foot", {-0.11f, 0, 0},
                                      -95, 93, kUpperLeg, kLowerLeg, 10, 8, dark, true),
                                 Limb("R", hips, "UpperLeg", "LowerLeg", "Foot", {0.11f, 0, 0}, -95,
                                      93, kUpperLeg, kLowerLeg, 10, 8, dark, true)});
    json torso = {
        {"name", "Hips"},
        {"rotation", V({35, 0, 0})},
        {"layer", kRiderLayer},
        {"components",
         {Comp("RigidBody", {{"mass", 20}, {"isKinematic", true}, {"angularDrag", 2}}),
          Comp("BoxCollider", {{"size", V({0.34f, 0.5f, 0.2f})}, {"center", V({0, 0.27f, 0})}})}},
        {"children", children}};
    return {{"name", "Rider"},
            {"position", V(seat)},
            {"layer", kRiderLayer},
            {"components",
             {Comp("Animator", {{"controller", Asset("GearedRider")},
                                {"clips",
                                 {Asset("RiderSeated"), Asset("RiderRide"), Asset("RiderLeanLeft"),
                                  Asset("RiderLeanRight"), Asset("RiderAir")}},
                                {"leftHand", Obj(hips + "/UpperArmL/LowerArmL/HandL")},
                                {"rightHand", Obj(hips + "/UpperArmR/LowerArmR/HandR")},
                                {"leftFoot", Obj(hips + "/UpperLegL/LowerLegL/FootL")},
                                {"rightFoot", Obj(hips + "/UpperLegR/LowerLegR/FootR")}})}},
            {"children", {torso}}};
}

json RiderGrips(float barWidth) {
    // Each grip sits 4 cm in from the bar's end: a 0.7 m bar gives 0.31 m either side. The offset
    // is in the handlebar's local units, so it is only right on an unscaled handlebar.
    const float x = barWidth / 2 - 0.04f;
    return json::array({{{"name", "GripL"}, {"position", V({-x, 0, 0})}},
                        {{"name", "GripR"}, {"position", V({x, 0, 0})}}});
}

json RiderPegs() {
    return json::array({{{"name", "PegL"}, {"position", V({-0.2f, -0.05f, -0.05f})}},
                        {{"name", "PegR"}, {"position", V({0.2f, -0.05f, -0.05f})}}});
}

json RiderAnimation(const std::string& bike) {
    // The grips must be children of MainBody/Handlebar and the pegs direct children of MainBody,
    // while EventPoint and CrashSound sit directly under the bike.
    const std::string body = bike + "/MainBody";
    return Comp("BikeAnimation", {{"ikActive", true},
                                  {"RestTime", 5},
                                  {"IKPoints.leftHand", Obj(body + "/Handlebar/GripL")},
                                  {"IKPoints.rightHand", Obj(body + "/Handlebar/GripR")},
                                  {"IKPoints.leftFoot", Obj(body + "/PegL")},
                                  {"IKPoints.rightFoot", Obj(body + "/PegR")},
                                  {"myBike", Obj(bike)},
                                  {"player", Obj(body + "/Rider")},
                                  {"eventPoint", Obj(bike + "/EventPoint")},
                                  {"crashSound", Obj(bike + "/CrashSound")}});
}

}  // namespace apex::scenejson
