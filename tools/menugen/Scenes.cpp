/*
 * Builds the front-end screens as JSON and writes them to disk: button styles, text styles, skins
 * and four scenes (splash, menu, garage, track selection). Small helpers make the pieces, from
 * colours and vectors up to named objects with components and children, and one function per
 * screen nests them into an "objects" list. The garage and track screens loop over two fixed
 * tables, so a new row there brings its own panel. WriteStylesAndScenes drives all of it and
 * carries on after a failed write. Styles, skins and scenes refer to each other by name strings,
 * so a rename must be made on both sides.
 */
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Menugen.h"

namespace menugen {

using Json = nlohmann::ordered_json;

// Row order matters: Garage() takes bikeIndex from it and activates the first row, so inserting a
// row in the middle renumbers the bikes after it. A price of 0 gives a bike that is not locked.
// The name also serves as the scene object's name and as the tail of its stats asset,
// "GarageStats_CBR_Red" for the first row, so it must be unique.
const std::vector<BikeEntry>& GarageBikes() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<BikeEntry> bikes = {
        {"CBR_Red", "CBR RED", 0, {0.85f, 0.1f, 0.08f}, 6, 6, 7},
        {"CBR_Blue", "CBR BLUE", 1500, {0.1f, 0.35f, 0.9f}, 7, 6, 8},
        {"CBR_Black", "CBR BLACK", 3000, {0.1f, 0.1f, 0.12f}, 8, 8, 6},
        {"CBR_Gold", "CBR GOLD", 6000, {0.95f, 0.7f, 0.15f}, 9, 9, 8},
    };
    return bikes;
}

// The number after the title is the xp threshold, and 0 leaves the track unlocked. It need not
// rise from row to row: Track3 at 1500 is followed by GearedTrack1 at 200. The name is used three
// ways in TrackSelection(): as the LoadTrack value, in the panel object "Track1Panel" and in the
// map asset "TrackMap_Track1".
const std::vector<TrackEntry>& Tracks() {
    static const std::vector<TrackEntry> tracks = {
        {"Track1", "COAST", 0, {500, 300, 150}, {120, 80, 40}},
        {"Track2", "CANYON", 500, {800, 500, 250}, {180, 120, 60}},
        {"Track3", "HARBOUR", 1500, {1200, 750, 400}, {260, 170, 90}},
        // The geared races pay their own prizes, credits only.
        {"GearedTrack1", "COAST GP", 200, {250, 150, 50}, {0, 0, 0}},
        {"GearedTrack2", "CANYON GP", 800, {250, 150, 50}, {0, 0, 0}},
    };
    return tracks;
}

namespace {

// The JSON library reads a brace list as an object when every element is a pair that starts with a
// string, and as an array otherwise. So this yields an object with one key, while the lists of
// scene objects further down become arrays without saying so.
Json Asset(const std::string& name) {
    return {{"asset", name}};
}
// Points at a scene object by name alone, so the target must be spelled exactly the same, and two
// objects sharing a name could not be told apart.
Json Ref(const std::string& name) {
    return {{"object", name}};
}
// The order is x, y, width, height. Floats are widened to double when stored, so whole numbers
// come out as 390.0 and a value such as 0.85f is written as 0.8500000238418579. Such digits in the
// output are expected.
Json R(float x, float y, float w, float h) {
    return Json::array({x, y, w, h});
}
Json V3(float x, float y, float z) {
    return Json::array({x, y, z});
}
// A component without settings gets no "fields" key at all, rather than an empty object.
Json Component(const std::string& type, Json fields = Json::object()) {
    Json c = {{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}
// Keys keep the order in which they are added, because Json is the ordered variant. "components"
// is present even when empty, and Menu() and Garage() rely on that when they index into it later.
// "children" is written only when there are some.
Json Object(const std::string& name, std::vector<Json> components = {},
            std::vector<Json> children = {}) {
    Json o = {{"name", name}};
    // Set before the loop so that an object without components still gets an empty array; the loop
    // alone would leave the key out.
    o["components"] = Json::array();
    for (auto& c : components) o["components"].push_back(std::move(c));
    if (!children.empty()) {
        o["children"] = Json::array();
        for (auto& c : children) o["children"].push_back(std::move(c));
    }
    return o;
}
// Writes all three keys each time, overwriting earlier values. An object that never passes through
// here, such as a GUI holder or a manager, has no position, rotation or scale in the output.
Json& Place(Json& o, Json position, Json rotation = V3(0, 0, 0), Json scale = V3(1, 1, 1)) {
    o["position"] = std::move(position);
    o["rotation"] = std::move(rotation);
    o["scale"] = std::move(scale);
    return o;
}
// Place() needs a named object to modify, so a freshly built temporary cannot be passed to it.
// This version takes its own copy, places that and returns it, which lets calls be nested.
Json Placed(Json o, Json position, Json rotation = V3(0, 0, 0), Json scale = V3(1, 1, 1)) {
    Place(o, std::move(position), std::move(rotation), std::move(scale));
    return o;
}
// The leaf of every model here: one object with a single MeshRenderer, its shape made by
// stretching a shared mesh with the scale. Anything added to its components later comes after that
// renderer.
Json Part(const std::string& name, const std::string& mesh, Json colour, Json position,
          Json rotation, Json scale) {
    return Placed(
        Object(name, {Component("MeshRenderer", {{"mesh", Asset(mesh)}, {"color", colour}})}),
        std::move(position), std::move(rotation), std::move(scale));
}
Json Rgba(float r, float g, float b) {
    return Json::array({r, g, b, 1});
}

// The main camera of every front-end screen: it plays the interface cues.
Json MainCamera(Json position, Json rotation, Json background) {
    // Every screen calls this, so a change to the field of view or the cue assets reaches all
    // four. The AudioSource has no clip and does not play on awake; it is there for PlayFX.
    Json cam = Object(
        "Main Camera",
        {Component("Camera", {{"fieldOfView", 50}, {"background", std::move(background)}}),
         Component("AudioSource", {{"playOnAwake", false}}),
         Component("PlayFX",
                   {{"click", Asset("Click")}, {"buy", Asset("Buy")}, {"crash", Asset("Crash")}})});
    // The tag sits on the object itself, beside its name, and not in the fields of a component.
    cam["tag"] = "MainCamera";
    return Placed(std::move(cam), std::move(position), std::move(rotation));
}

Json Sun() {
    return Placed(Object("Sun", {Component("DirectionalLight")}), V3(0, 5, 0), V3(45, -35, 0));
}

// A sport bike from the primitive meshes, along z with its wheels on the ground.
std::vector<Json> BikeParts(const float paint[3]) {
    const Json body = Rgba(paint[0], paint[1], paint[2]);
    // The trim is the paint at 60 percent, so a new colour in the table needs no second shade: red
    // 0.85, 0.1, 0.08 gives 0.51, 0.06, 0.048.
    const Json trim = Rgba(paint[0] * 0.6f, paint[1] * 0.6f, paint[2] * 0.6f);
    const Json tyre = Rgba(0.12f, 0.12f, 0.13f), chrome = Rgba(0.78f, 0.78f, 0.82f);
    const Json black = Rgba(0.06f, 0.06f, 0.07f), engine = Rgba(0.25f, 0.26f, 0.28f);
    // The tilted parts are placed to meet the axles at height 0.33, z 0.72 and -0.72. With a box
    // one unit in size, the fork is 0.66 long and tilted 19.5 degrees, so its lower end is at
    // height 0.64 - 0.33 * cos = 0.33 and z 0.61 + 0.33 * sin = 0.72. The swingarm's rear end
    // reaches the rear axle in the same way. Moving a wheel means recalculating these parts.
    return {
        Part("WheelFront", "Wheel", tyre, V3(0, 0.33f, 0.72f), V3(0, 0, 0), V3(1, 1, 1)),
        Part("WheelRear", "Wheel", tyre, V3(0, 0.33f, -0.72f), V3(0, 0, 0), V3(1, 1, 1)),
        Part("Frame", "Box", trim, V3(0, 0.62f, 0), V3(0, 0, 0), V3(0.16f, 0.22f, 1.0f)),
        Part("Engine", "Box", engine, V3(0, 0.45f, 0.05f), V3(0, 0, 0), V3(0.24f, 0.26f, 0.36f)),
        Part("Tank", "Box", body, V3(0, 0.82f, 0.22f), V3(0, 0, 0), V3(0.3f, 0.2f, 0.46f)),
        Part("Fairing", "Box", body, V3(0, 0.78f, 0.58f), V3(-25, 0, 0), V3(0.34f, 0.36f, 0.22f)),
        Part("Seat", "Box", black, V3(0, 0.83f, -0.3f), V3(0, 0, 0), V3(0.26f, 0.08f, 0.5f)),
        Part("Tail", "Box", body, V3(0, 0.86f, -0.62f), V3(12, 0, 0), V3(0.22f, 0.12f, 0.3f)),
        Part("Fork", "Box", chrome, V3(0, 0.64f, 0.61f), V3(-19.5f, 0, 0), V3(0.06f, 0.66f, 0.06f)),
        Part("Swingarm", "Box", chrome, V3(0, 0.4f, -0.38f), V3(-12, 0, 0), V3(0.08f, 0.06f, 0.7f)),
        Part("Handlebar", "Cylinder", black, V3(0, 0.98f, 0.48f), V3(0, 0, 0),
             V3(0.62f, 0.04f, 0.04f)),
        Part("Headlight", "Sphere", Rgba(1, 0.95f, 0.8f), V3(0, 0.84f, 0.72f), V3(0, 0, 0),
             V3(0.12f, 0.12f, 0.06f)),
        Part("Exhaust", "Cylinder", chrome, V3(0.14f, 0.42f, -0.45f), V3(0, 90, 0),
             V3(0.5f, 0.08f, 0.08f)),
    };
}

// A rider seated on the bike; the parts are named as the rider clips know them.
Json Rider(std::vector<Json> components) {
    const Json suit = Rgba(0.15f, 0.16f, 0.2f), helmet = Rgba(0.95f, 0.95f, 0.97f);
    // Each arm is an empty object with the capsule hung 0.2 below its origin. Turning the object
    // therefore swings the arm from the shoulder, whereas turning the capsule itself would spin it
    // about its middle. The clip name belongs to the outer object and the capsule gets the suffix
    // "Mesh".
    auto arm = [&](const std::string& name, float x) {
        return Placed(Object(name, {},
                             {Part(name + "Mesh", "Capsule", suit, V3(0, -0.2f, 0), V3(0, 0, 0),
                                   V3(0.09f, 0.2f, 0.09f))}),
                      V3(x, 0.5f, 0.12f), V3(-60, 0, 0));
    };
    // The parts are positioned relative to this origin, 0.9 up and just above the seat, whose
    // centre is at 0.83. The rider is not a child of the bike, so a change to the seat height has
    // to be repeated here.
    return Placed(Object("Rider", std::move(components),
                         {Part("Torso", "Capsule", suit, V3(0, 0.28f, 0.05f), V3(20, 0, 0),
                               V3(0.32f, 0.3f, 0.22f)),
                          Part("Head", "Sphere", helmet, V3(0, 0.72f, 0.18f), V3(0, 0, 0),
                               V3(0.3f, 0.3f, 0.3f)),
                          arm("ArmL", -0.2f), arm("ArmR", 0.2f),
                          Part("LegL", "Capsule", suit, V3(-0.16f, 0.02f, 0.12f), V3(70, 0, 0),
                               V3(0.1f, 0.24f, 0.1f)),
                          Part("LegR", "Capsule", suit, V3(0.16f, 0.02f, 0.12f), V3(70, 0, 0),
                               V3(0.1f, 0.24f, 0.1f))}),
                  V3(0, 0.9f, -0.15f));
}

Json Floor(float diameter) {
    // The cylinder mesh lies along x, as the handlebar shows, so the turn of 90 about z stands its
    // axis upright and the first scale value becomes the thickness. Lowering the centre by 0.025,
    // half of 0.05, puts the top surface at height 0, where the wheels stand.
    return Part("Floor", "Cylinder", Rgba(0.2f, 0.23f, 0.3f), V3(0, -0.025f, 0), V3(0, 0, 90),
                V3(0.05f, diameter, diameter));
}

// The stand-in for a plug-in object; its component is named as the object.
Json Stand(const std::string& name) {
    return Object(name, {Component(name)});
}

// The pressed texture's name is derived, not passed in: "MenuExit" is paired with "MenuExitDown",
// so both textures must exist under those names.
Json ButtonStyle(const std::string& texture) {
    return {{"normal", texture}, {"active", texture + "Down"}};
}
Json TextStyle(int size, const std::string& alignment, Json colour = Rgba(1, 1, 1)) {
    return {{"textColor", std::move(colour)},
            {"fontSize", size},
            {"alignment", alignment},
            {"bold", true}};
}

// This screen and the track selection contain no meshes, so neither of them adds the Sun.
Json Splash() {
    Json music = Object(
        "MusicManager",
        {Component("AudioSource", {{"clip", Asset("MusicLoop")}, {"loop", true}, {"volume", 0.6}}),
         Component("MusicManager"), Component("DontDestry")});
    return {{"objects",
             {MainCamera(V3(0, 1, -10), V3(0, 0, 0), Rgba(0.05f, 0.06f, 0.12f)),
              Object("SplashScreen",
                     {Component("SplashScreen", {{"background", Asset("SplashBackground")},
                                                 {"r1", R(390, 716, 500, 50)},
                                                 {"guiSkin", Asset("SplashSkin")}})}),
              music}}};
}

Json Menu() {
    const float red[3] = {0.85f, 0.1f, 0.08f};
    Json bike = Object("Bike", {}, BikeParts(red));
    // The rider waves a moment after the menu comes up.
    Json rider =
        Rider({Component("Animation", {{"clips", Json::array({Asset("Victory")})},
                                       {"playAutomatically", false}}),
               Component("AnimSpeed", {{"Anim", "Victory"}, {"Speed", 1}, {"myDelay", 0.8}})});
    // Floor, bike and rider hang under one rotating object, so they turn together and the rider
    // stays on the seat. Its x of 1.45 sets the group to one side of the camera, which stands at x
    // 0.
    Json showroom = Placed(Object("Showroom", {Component("Rotate", {{"speed", V3(0, 25, 0)}})},
                                  {Floor(3.2f), std::move(bike), std::move(rider)}),
                           V3(1.45f, 0, 0.8f));
    // Each hint is aligned with its button: PlayerR ends at x 480 and PlayerHintR starts at 500
    // with the same y and height, and BikeR and BikeHintR match likewise. Move them as pairs.
    Json gui = Component("MenuGUI",
                         {
                             {"QuickR", R(80, 250, 400, 96)},
                             {"QuickStyle", Asset("MenuQuickRaceStyle")},
                             {"CareerR", R(80, 360, 400, 96)},
                             {"CareerStyle", Asset("MenuCareerStyle")},
                             {"CustomR", R(80, 470, 400, 96)},
                             {"CustomStyle", Asset("MenuCustomStyle")},
                             {"ControlsR", R(80, 580, 400, 96)},
                             {"ControlsStyle", Asset("MenuControlsStyle")},
                             {"PlayerR", R(80, 300, 400, 96)},
                             {"PlayerStyle", Asset("MenuRiderStyle")},
                             {"BikeR", R(80, 420, 400, 96)},
                             {"BikeStyle", Asset("MenuBikeStyle")},
                             {"SensorStyle", Asset("MenuTiltStyle")},
                             {"TouchStyle", Asset("MenuTouchStyle")},
                             {"BackR", R(80, 560, 250, 60)},
                             {"BackStyle", Asset("MenuBackStyle")},
                             {"ExitR", R(80, 706, 250, 60)},
                             {"Exit", Asset("MenuExitStyle")},
                             {"LogoR", R(40, 30, 620, 180)},
                             {"Logo", Asset("MenuLogo")},
                             {"Leads", Asset("MenuLeadsStyle")},
                             {"LeadsR", R(1040, 680, 96, 96)},
                             {"Achiv", Asset("MenuAchivStyle")},
                             {"AchivR", R(1150, 680, 96, 96)},
                             {"Credit", Asset("GarageCredit")},
                             {"CreditR", R(880, 40, 56, 56)},
                             {"myCreditsR", R(946, 40, 300, 56)},
                             {"XP", Asset("GarageXP")},
                             {"XPr", R(880, 108, 56, 56)},
                             {"myXPr", R(946, 108, 300, 56)},
                             {"InfoStyle", Asset("GarageNumber")},
                             {"HintStyle", Asset("MenuHint")},
                             {"PlayerHint", "SHOPS: bikes, riders, tracks,\nyour name, settings"},
                             {"PlayerHintR", R(500, 300, 520, 96)},
                             {"BikeHint", "GARAGE: buy a bike and\npick the one you race"},
                             {"BikeHintR", R(500, 420, 520, 96)},
                             {"Tick", Asset("SettingsTick")},
                         });
    // The leaderboard and achievements open in a panel of their own over the menu.
    Json services =
        Object("PlayServices", {Component("PlayServices", {{"panel", Asset("ProfilePanel")},
                                                           {"panelRect", R(290, 60, 700, 680)},
                                                           {"titleRect", R(290, 80, 700, 70)},
                                                           {"firstRowRect", R(350, 165, 580, 44)},
                                                           {"closeRect", R(520, 640, 240, 76)},
                                                           {"titleStyle", Asset("LeaderTitle")},
                                                           {"rowStyle", Asset("LeaderRow")},
                                                           {"closeStyle", Asset("LeaderClose")}})});
    // Free ride has a button of its own beside the menu's pages, clear of the showroom's
    // 3D buttons so one click presses one of them.
    Json freeRide = Object("FreeRideButton",
                           {Component("SceneButton", {{"scene", "FreeRide"},
                                                      {"label", ""},
                                                      {"buttonStyle", Asset("MenuFreeRideStyle")},
                                                      {"buttonR", R(350, 706, 250, 60)}})});
    // Two 3D buttons on the showroom floor: a tap or a left click dips them.
    auto plinth = [](const std::string& name, float x, Json colour) {
        Json p = Part(name, "Box", std::move(colour), V3(x, 0.12f, -1.0f), V3(0, 0, 0),
                      V3(0.35f, 0.25f, 0.35f));
        // Part() gives the box only a renderer, so the collider is appended here to give clicks
        // something to hit.
        p["components"].push_back(Component("BoxCollider", {{"size", V3(1, 1, 1)}}));
        return p;
    };
    // These stand beside the Showroom object and not under it, so they keep still while it turns.
    // Their x of 0.9 and 2.0 lies 0.55 to either side of the showroom's 1.45 and should follow if
    // that moves.
    Json buttons =
        Object("ShowroomButtons", {Component("GUIManagerJS"), Component("InputManagerJS")},
               {plinth("ButtonRed", 0.9f, Rgba(0.9f, 0.15f, 0.1f)),
                plinth("ButtonBlue", 2.0f, Rgba(0.15f, 0.35f, 0.9f))});
    return {{"objects",
             {MainCamera(V3(0, 1.5f, -4.2f), V3(8, 0, 0), Rgba(0.06f, 0.09f, 0.16f)), Sun(),
              std::move(showroom), Object("MenuGUI", {std::move(gui)}), std::move(services),
              std::move(freeRide), std::move(buttons)}}};
}

// The balance line, arrows and back button that the garage and the track selection share.
Json Frame(const std::string& name, const std::string& stepper, float arrowY, float arrowSize) {
    // The arrows keep a margin of 40 on a screen 1280 wide: with a size of 110 the left one covers
    // 40 to 150 and the right one 1130 to 1240. The stepper names the manager object the arrows
    // work with, and the scene must contain an object of that name. GarageGUI has to stay the
    // first component, because Garage() changes its fields by position.
    return Object(
        name,
        {Component("GarageGUI", {
                                    {"R_ArrowR", R(1240 - arrowSize, arrowY, arrowSize, arrowSize)},
                                    {"L_ArrowR", R(40, arrowY, arrowSize, arrowSize)},
                                    {"L_Arrow", Asset("GarageArrowLeftStyle")},
                                    {"R_Arrow", Asset("GarageArrowRightStyle")},
                                    {"CreditR", R(880, 28, 56, 56)},
                                    {"Credit", Asset("GarageCredit")},
                                    {"XPr", R(880, 96, 56, 56)},
                                    {"XP", Asset("GarageXP")},
                                    {"myXPr", R(946, 96, 300, 56)},
                                    {"mySkin", Asset("GarageSkin")},
                                    {"myCreditsR", R(946, 28, 300, 56)},
                                    {"bikeManager", Ref(stepper)},
                                    {"BackR", R(30, 716, 250, 60)},
                                    {"BackStyle", Asset("MenuBackStyle")},
                                    {"LogoR", R(30, 20, 330, 96)},
                                    {"Logo", Asset("MenuLogo")},
                                })});
}

Json Garage() {
    std::vector<Json> bikes;
    Json inUse = Json::array();
    for (size_t i = 0; i < GarageBikes().size(); ++i) {
        const BikeEntry& b = GarageBikes()[i];
        // This one flag sets both "locked" and "show", so a free bike starts with both false and a
        // priced one with both true.
        const bool free = b.price == 0;
        Json panel = Component("BikeLocked", {
                                                 {"BikeName", b.name},
                                                 {"BikePrice", b.price},
                                                 {"bikeIndex", int(i)},
                                                 {"locked", !free},
                                                 {"SpecsR", R(30, 140, 360, 200)},
                                                 {"Specs", Asset("GarageStats_" + b.name)},
                                                 {"show", !free},
                                                 {"SelectR", R(490, 690, 300, 72)},
                                                 {"SelectStyle", Asset("GarageSelectStyle")},
                                                 {"BuyStyle", Asset("GarageBuyStyle")},
                                                 {"LockR", R(600, 250, 80, 100)},
                                                 {"Lock", Asset("GarageLock")},
                                                 {"PriceTagR", R(880, 680, 280, 96)},
                                                 {"PriceTag", Asset("GaragePriceTag")},
                                                 {"PriceR", R(930, 680, 220, 96)},
                                                 {"mySkin", Asset("GarageSkin")},
                                             });
        // The panel sits on the bike object itself, so the "active" flag below covers the model
        // and its texts together.
        Json bike = Object(b.name, {std::move(panel)}, BikeParts(b.colour));
        // Only the first bike starts active. They all share one spot on the turntable and would
        // otherwise stand inside each other.
        bike["active"] = i == 0;
        bikes.push_back(std::move(bike));
        // Pushed in table order, so a bike's place in BikeInUse equals its bikeIndex.
        inUse.push_back(Ref(b.name));
    }
    Json turntable =
        Object("Turntable", {Component("Rotate", {{"speed", V3(0, 30, 0)}})}, std::move(bikes));
    // The balance beside the coin is the "CreditManager" label, which every purchase refreshes.
    // The garage's own balance text keeps the figure it read on entering, so after a purchase it
    // showed credits already spent: it stands off the screen.
    Json frame = Frame("GarageGUI", "BikeManager", 352, 110);
    // This relies on GarageGUI being component 0 of the frame. The width is 300, so the text ends
    // at x -700, well clear of the left edge. The track selection keeps the position set in
    // Frame().
    frame["components"][0]["fields"]["myCreditsR"] = R(-1000, 28, 300, 56);
    // Takes over the rectangle that Frame() gives the balance text, so the two must be changed
    // together. MoneyLabel refers back to this same object, since it carries both the label and
    // the manager.
    Json credits = Object("CreditManager",
                          {Component("UiLabel", {{"text", "0"},
                                                 {"rect", R(946, 28, 300, 56)},
                                                 {"style", Asset("ShopCredits")},
                                                 {"depth", 1}}),
                           Component("CreditManager", {{"MoneyLabel", Ref("CreditManager")}})});
    return {{"objects",
             {MainCamera(V3(0, 1.3f, -3.4f), V3(12, 0, 0), Rgba(0.08f, 0.1f, 0.15f)), Sun(),
              Floor(3.0f), std::move(turntable), std::move(frame), std::move(credits),
              Object("BikeManager", {Component("BikeManager", {{"BikeInUse", std::move(inUse)}})}),
              Stand("PlayServices")}}};
}

Json TrackSelection() {
    // Collected in a vector because the number of panels depends on the table; the fixed objects
    // go in first and the managers after the loop.
    std::vector<Json> objects = {
        MainCamera(V3(0, 1, -10), V3(0, 0, 0), Rgba(0.04f, 0.06f, 0.1f)),
        Object("Backdrop", {Component("ScreenPicture", {{"texture", Asset("TrackBackdrop")},
                                                        {"rect", R(0, 0, 1280, 800)},
                                                        {"depth", -10}})}),
        Frame("TrackFrame", "TrackManager", 330, 100),
    };
    Json inUse = Json::array();
    for (size_t i = 0; i < Tracks().size(); ++i) {
        const TrackEntry& t = Tracks()[i];
        // Money and XP each take the row's whole list of three prizes, while myXP is the single
        // threshold that also decides "locked" and "show". Track1, with a threshold of 0, gets
        // false for both.
        Json panel = Component("TrackGUI", {
                                               {"TrackName", t.name},
                                               {"myXP", t.xp},
                                               {"locked", t.xp > 0},
                                               {"show", t.xp > 0},
                                               {"TrackR", R(160, 150, 560, 420)},
                                               {"Track", Asset("TrackMap_" + t.name)},
                                               {"LabelR1", R(836, 241, 270, 48)},
                                               {"LabelR2", R(836, 311, 270, 48)},
                                               {"LabelR3", R(836, 381, 270, 48)},
                                               {"LabelR4", R(770, 480, 360, 100)},
                                               {"LockR", R(380, 290, 120, 150)},
                                               {"Lock", Asset("GarageLock")},
                                               {"PrizeR", R(750, 160, 380, 300)},
                                               {"PrizeTex", Asset("TrackPrizeTable")},
                                               {"Money", t.money},
                                               {"XP", t.points},
                                               {"mySkin", Asset("TrackSkin")},
                                               {"SelectR", R(790, 600, 300, 72)},
                                               {"SelectStyle", Asset("TrackRaceStyle")},
                                               {"LoadTrack", t.name},
                                           });
        Json o = Object(t.name + "Panel", {std::move(panel)});
        // The panels use the same rectangles, so only the first one starts active.
        o["active"] = i == 0;
        objects.push_back(std::move(o));
        // Must be built exactly like the object name above, or TrackManager would refer to a panel
        // that does not exist.
        inUse.push_back(Ref(t.name + "Panel"));
    }
    objects.push_back(
        Object("TrackManager", {Component("TrackManager", {{"TrackInUse", std::move(inUse)}})}));
    objects.push_back(Stand("PlayServices"));
    return {{"objects", std::move(objects)}};
}

// The target folder must already exist, since opening a file stream does not create directories.
// An existing file is overwritten.
bool Write(const std::string& path, const Json& j) {
    std::ofstream out(path);
    out << j.dump(1) << "\n";
    // A stream that failed to open stays in the failed state and ignores the output, so this one
    // check after writing covers a bad path as well.
    if (!out) std::fprintf(stderr, "menugen: cannot write %s\n", path.c_str());
    return bool(out);
}

}  // namespace

// Expects the "gui" and "scenes" folders inside contentDir. Returns true only if no write reported
// a failure; after a failure the files already written stay in place.
bool WriteStylesAndScenes(const std::string& contentDir) {
    const std::string gui = contentDir + "/gui/", scenes = contentDir + "/scenes/";
    bool ok = true;
    // One name gives the file and both textures: "MenuQuickRace" becomes
    // MenuQuickRaceStyle.style.json, which the menu asks for as "MenuQuickRaceStyle". Write()
    // stands to the left of && on purpose: the other way round, the first failure would skip all
    // later files and their error messages.
    for (const char* t :
         {"MenuQuickRace", "MenuCareer", "MenuCustom", "MenuControls", "MenuExit", "MenuRider",
          "MenuBike", "MenuTilt", "MenuTouch", "MenuBack", "MenuFreeRide", "MenuLeads", "MenuAchiv",
          "GarageArrowLeft", "GarageArrowRight", "GarageBuy", "GarageSelect", "TrackRace"})
        ok = Write(gui + t + "Style.style.json", ButtonStyle(t)) && ok;
    ok = Write(gui + "SplashTap.style.json", TextStyle(30, "MiddleCenter")) && ok;
    ok = Write(gui + "GarageNumber.style.json", TextStyle(34, "MiddleLeft")) && ok;
    ok = Write(gui + "GaragePrice.style.json", TextStyle(36, "MiddleCenter")) && ok;
    ok = Write(gui + "TrackPrize.style.json", TextStyle(26, "MiddleLeft")) && ok;
    ok =
        Write(gui + "MenuHint.style.json", TextStyle(24, "MiddleLeft", Rgba(0.85f, 0.9f, 1))) && ok;
    // Each screen's texts sit at the custom style number its component reads.
    auto skin = [](int index, const std::string& style, Json before = Json::array()) {
        Json customs = std::move(before);
        while (int(customs.size()) < index) customs.push_back(nullptr);
        customs.push_back(style);
        return Json{{"label", nullptr}, {"button", nullptr}, {"customStyles", customs}};
    };
    ok = Write(gui + "SplashSkin.skin.json", skin(2, "SplashTap")) && ok;
    Json garage = skin(7, "GaragePrice");
    // Follows "GaragePrice" at 7 and so lands at number 8. The order of these two lines decides
    // both numbers.
    garage["customStyles"].push_back("GarageNumber");
    ok = Write(gui + "GarageSkin.skin.json", garage) && ok;
    ok = Write(gui + "TrackSkin.skin.json", skin(9, "TrackPrize")) && ok;

    // The part of the file name before the first dot is the scene's name. The scenes hold only
    // names of styles and skins, so they could be written before them just as well.
    ok = Write(scenes + "Splash.scene.json", Splash()) && ok;
    ok = Write(scenes + "Menu.scene.json", Menu()) && ok;
    ok = Write(scenes + "Garage.scene.json", Garage()) && ok;
    ok = Write(scenes + "TrackSelection.scene.json", TrackSelection()) && ok;
    return ok;
}

}  // namespace menugen
