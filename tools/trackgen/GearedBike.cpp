/*
 * Builds the scene description of one motorbike as nested JSON and writes no file itself.
 * GearedBike first makes the visible body with its parts, rider, axles and flames, all placed from
 * the bike's middle, and then shifts them so that the body pivots on the rear axle. Next it takes
 * the shared tuning from GearedBikeTuning and adds the values of this bike and the paths of the
 * parts that BikeControl works on. Those paths are plain strings starting with the bike's name, so
 * the object names and the paths must be changed together.
 */
#include "GearedBike.h"

#include "GearedRider.h"
#include "SceneJson.h"

namespace apex::scenejson {

namespace {
constexpr float kRearAxle = -0.72f;  ///< m, along the bike from its middle
}  // namespace

// The result is a flat object: the dots are part of each key, not nested levels. Each call returns
// a fresh copy, to which GearedBike adds its own keys; a key set in both places would end with the
// value given there.
json GearedBikeTuning() {
    return {{"bikeWheels.setting.Radius", 0.33f},
            {"bikeWheels.setting.Weight", 12},
            {"bikeWheels.setting.Distance", 0.2f},
            {"bikeSetting.springs", 30000},
            {"bikeSetting.dampers", 3000},
            {"bikeSetting.bikePower", 10},
            {"bikeSetting.shiftPower", 20},
            {"bikeSetting.brakePower", 1500},
            {"bikeSetting.shiftCentre", V({0, -0.3f, 0})},
            {"bikeSetting.maxSteerAngle", 25},
            {"bikeSetting.maxTurn", 1.2f},
            {"bikeSetting.shiftDownRPM", 1300},
            {"bikeSetting.shiftUpRPM", 2200},
            {"bikeSetting.idleRPM", 700},
            {"bikeSetting.stiffness", 2},
            {"bikeSetting.maxWheelie", 30},
            {"bikeSetting.speedWheelie", 40},
            {"bikeSetting.slipBrake", 2},
            {"bikeSetting.automatic", true},
            {"bikeSetting.gears", {-6, 7, 4.7f, 3.2f, 2.3f, 1.7f, 1.3f}}};
}

json GearedBike(const GearedBikeSpec& s) {
    const Vec4 dark{0.08f, 0.08f, 0.09f, 1}, metal{0.65f, 0.66f, 0.7f, 1};
    const Vec4 tyre{0.1f, 0.1f, 0.11f, 1}, red{0.9f, 0.05f, 0.05f, 1};
    const std::string& n = s.name;
    // The wheel has no position of its own, so it sits exactly at the axle's origin. Axle and
    // wheel stay separate objects because BikeControl is given a path to each of them.
    auto axle = [&](const char* axleName, const char* wheelName, float z) {
        return json{{"name", axleName},
                    {"position", V({0, 0, z})},
                    {"children",
                     {{{"name", wheelName},
                       {"components",
                        {Comp("MeshRenderer", {{"mesh", Asset("Wheel")}, {"color", C(tyre)}})}}}}}};
    };
    // The emission rate starts at zero, so a bike is built without visible flames. BikeControl
    // receives both emitters through its shiftParticle fields below.
    auto flame = [&](const char* name, float x) {
        // Facing backwards: the flames leave along the emitter's forward axis.
        return json{{"name", name},
                    {"position", V({x, 0.07f, -0.78f})},
                    {"rotation", V({0, 180, 0})},
                    {"components",
                     {Comp("ParticleSystem", {{"emissionRate", 0},
                                              {"startColor", C({1, 0.55f, 0.1f, 1})},
                                              {"startLifetime", 0.25f},
                                              {"startSpeed", 3},
                                              {"startSize", 0.18f},
                                              {"spread", 12},
                                              {"additive", true},
                                              {"worldSpace", false}})}}};
    };
    // The rider is a ragdoll whose bones the clips turn and whose hands and feet IK pins.
    const Vec4 suit{0.95f, 0.95f, 0.95f, 1}, helmet = s.paint;
    // The path passed in spells out where the rider ends up, under MainBody of this bike, so it
    // has to follow any change to the nesting below.
    json rider = GearedRider(n + "/MainBody/Rider", {0, 0.57f, -0.15f}, suit, helmet);
    json body = {
        {"name", "MainBody"},
        {"children",
         {Part("Frame", "Box", {0, 0.22f, 0}, {0.3f, 0.3f, 1.0f}, s.paint),
          Part("Tank", "Box", {0, 0.45f, 0.22f}, {0.34f, 0.22f, 0.45f}, s.paint),
          Part("Seat", "Box", {0, 0.43f, -0.3f}, {0.26f, 0.08f, 0.5f}, dark),
          Part("Fairing", "Box", {0, 0.47f, 0.58f}, {0.36f, 0.35f, 0.25f}, s.paint, {-20, 0, 0}),
          Part("Fork", "Box", {0, 0.25f, 0.72f}, {0.05f, 0.6f, 0.05f}, metal, {-25, 0, 0}),
          {{"name", "Handlebar"},
           {"position", V({0, 0.65f, 0.55f})},
           {"children",
            [&] {
                // The grips come as an array and the bar is appended to it. All of them are
                // children of Handlebar, the object handed over as bikeSteer, so they move with
                // it. The 0.65 is also the bar's length; change both together.
                json c = RiderGrips(0.65f);
                c.push_back(Part("Bar", "Box", {0, 0, 0}, {0.65f, 0.04f, 0.04f}, dark));
                return c;
            }()}},
          Part("Exhaust", "Cylinder", {0.18f, 0.07f, -0.45f}, {0.6f, 0.1f, 0.1f}, metal,
               {0, 90, 0}),
          {{"name", "BrakeLight"},
           {"position", V({0, 0.4f, -0.6f})},
           {"scale", V({0.16f, 0.06f, 0.04f})},
           {"components",
            {Comp("MeshRenderer", {{"mesh", Asset("Box")}, {"color", C(red)}}),
             Comp("Light", {{"kind", 0},
                            {"intensity", 0},
                            {"color", C(red)},
                            {"range", 3},
                            {"glowSize", 0.12f}})}}},
          rider,
          RiderPegs()[0],
          RiderPegs()[1],
          axle("AxleFront", "WheelFront", 0.75f),
          axle("AxleBack", "WheelBack", kRearAxle),
          flame("Flame1", 0.18f),
          flame("Flame2", -0.18f)}}};
    // The visible body turns about the rear axle, so the boost's wheelie lifts the front wheel
    // and the fork with it, and a lean tilts the wheels too; its parts are placed from the bike's
    // middle as before.
    body["position"] = V({0, 0, kRearAxle});
    // Taking the pivot off each z cancels the move of the body, so nothing shifts in the world.
    // AxleFront goes from 0.75 to 1.47, and -0.72 + 1.47 is 0.75 again; AxleBack lands on 0, the
    // pivot itself. A part without a position counts as being at the middle and gets z 0.72. Only
    // direct children are shifted, since deeper ones follow their parent. The loop must run once,
    // after the last part is in the list.
    for (json& part : body["children"]) {
        const json at = part.contains("position") ? part["position"] : V({0, 0, 0});
        part["position"] =
            V({at[0].get<float>(), at[1].get<float>(), at[2].get<float>() - kRearAxle});
    }
    // The tuning is the same for each bike; the values that differ come from the spec and are laid
    // over it here.
    json fields = GearedBikeTuning();
    fields["controlMode"] = s.controlMode;
    fields["isAI"] = s.isAI;
    fields["steerSet"] = s.steerSet;
    // Wheels and axles sit below MainBody, so their paths go through it. Two bikes with the same
    // name in a scene would have identical paths here.
    fields["bikeWheels.wheels.wheelFront"] = Obj(n + "/MainBody/AxleFront/WheelFront");
    fields["bikeWheels.wheels.wheelBack"] = Obj(n + "/MainBody/AxleBack/WheelBack");
    fields["bikeWheels.wheels.AxleFront"] = Obj(n + "/MainBody/AxleFront");
    fields["bikeWheels.wheels.AxleBack"] = Obj(n + "/MainBody/AxleBack");
    fields["bikeSetting.MainBody"] = Obj(n + "/MainBody");
    fields["bikeSetting.bikeSteer"] = Obj(n + "/MainBody/Handlebar");
    fields["bikeLights.brakeLights"] = {Obj(n + "/MainBody/BrakeLight")};
    // Nitro hangs from the bike's root, not from MainBody, so its path is one level shorter than
    // those of the flames.
    fields["bikeSounds.nitro"] = Obj(n + "/Nitro");
    fields["bikeParticles.shiftParticle1"] = Obj(n + "/MainBody/Flame1");
    fields["bikeParticles.shiftParticle2"] = Obj(n + "/MainBody/Flame2");
    // The rigid body and the box collider belong to the root, while leaning and wheelies turn the
    // MainBody child, so those movements leave the collision box as it is.
    return {
        {"name", n},
        {"tag", s.tag},
        {"layer", s.layer},
        {"position", V(s.position)},
        {"rotation", V({0, s.heading, 0})},
        {"components",
         {Comp("RigidBody", {{"mass", 220},
                             {"drag", 0.05f},
                             {"angularDrag", 10},
                             {"interpolation", 1},
                             {"constraints", 512}}),
          Comp("BoxCollider", {{"size", V({0.45f, 0.5f, 1.1f})}, {"center", V({0, 0.45f, 0})}}),
          Comp("AudioSource", {{"clip", Asset("EngineLoop")}, {"loop", true}, {"volume", 0.5f}}),
          Comp("BikeControl", fields), RiderAnimation(n)}},
        {"children",
         {body,
          {{"name", "Nitro"},
           {"components", {Comp("AudioSource", {{"playOnAwake", false}, {"loop", true}})}}},
          {{"name", "CrashSound"},
           {"components",
            {Comp("AudioSource", {{"clip", Asset("Crash")}, {"playOnAwake", false}})}}},
          {{"name", "EventPoint"}, {"position", V({0, 0.3f, 1.1f})}}}}};
}

}  // namespace apex::scenejson
