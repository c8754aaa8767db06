/*
 * Builds the player selection and loading scenes, the text styles and two slide clips as JSON,
 * then writes them into the content folder. Small helpers make references, rects and components,
 * while Obj wraps one object's JSON and gathers components and children through chained calls.
 * PlayerSelection and Loading only build values in memory; MakeShopScenes hands them to Write,
 * which does the file output. Objects refer to each other, and to pictures, styles and clips, by
 * plain strings that nothing here checks, so a rename must be carried to each place that spells
 * the name. J keeps keys in the order they were added, which keeps the written text stable.
 */
#include "ShopScenes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using J = nlohmann::ordered_json;

// --- scene file pieces ---

J Ref(const std::string& name) {
    // A brace list made up of pairs that start with a string becomes a JSON object, here
    // {"object": name}.
    return {{"object", name}};
}
J Refs(std::initializer_list<std::string> names) {
    // Starts as an array, not as the default null, so that an empty list is written as [].
    J a = J::array();
    for (const auto& n : names) a.push_back(Ref(n));
    return a;
}
// Same shape as Ref under another key: Ref names an object of the scene, Asset names content such
// as a picture, mesh or style.
J Asset(const std::string& name) {
    return {{"asset", name}};
}
// A rect as left, top, width and height in virtual screen units.
J R(double x, double y, double w, double h) {
    return J::array({x, y, w, h});
}
// The default is an empty object rather than null, so Comp("DirectionalLight") still gets
// "fields": {}.
J Comp(const std::string& type, J fields = J::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}

// One scene object under construction. The setters write straight into `j` and return *this so
// that calls chain; a setter that is not called leaves its key out of the file. Child and the
// conversion to J copy the tree as it stands, so an object must be finished before it is added to
// its parent.
struct Obj {
    J j;
    explicit Obj(const std::string& name) { j = {{"name", name}}; }
    Obj& Inactive() {
        j["active"] = false;
        return *this;
    }
    Obj& At(double x, double y, double z) {
        j["position"] = J::array({x, y, z});
        return *this;
    }
    Obj& Turn(double x, double y, double z) {
        j["rotation"] = J::array({x, y, z});
        return *this;
    }
    Obj& Size(double x, double y, double z) {
        j["scale"] = J::array({x, y, z});
        return *this;
    }
    Obj& Tag(const std::string& t) {
        j["tag"] = t;
        return *this;
    }
    // The first push_back turns the missing entry into an array. Order counts: BackKey and Icon
    // reach into component 0, so the UiButton has to be added first.
    Obj& With(J component) {
        j["components"].push_back(std::move(component));
        return *this;
    }
    Obj& Child(const Obj& o) {
        j["children"].push_back(o.j);
        return *this;
    }
    // Lets a finished Obj be pushed into a J array or returned where a J is wanted.
    operator J() const { return j; }
};

// A picture in the UI's own drawing order: a button that takes no clicks.
Obj Picture(const std::string& name, const std::string& texture, J rect, int depth = 0) {
    // With returns a reference to the temporary; the move takes its JSON into the result before
    // the temporary ends, instead of copying the tree. Label, Button and Mesh do the same.
    return std::move(Obj(name).With(Comp("UiButton", {{"rect", std::move(rect)},
                                                      {"image", Asset(texture)},
                                                      {"depth", depth},
                                                      {"interactable", false}})));
}
// The default depth is one above Picture's, so text lies over its backing. Text on something
// already at depth 1 has to ask for 2.
Obj Label(const std::string& name, const std::string& text, J rect, const std::string& style,
          int depth = 1) {
    return std::move(Obj(name).With(Comp(
        "UiLabel",
        {{"text", text}, {"rect", std::move(rect)}, {"style", Asset(style)}, {"depth", depth}})));
}
// What a click does comes from a further component that the caller adds with With; the UiButton
// made here stays component 0.
Obj Button(const std::string& name, const std::string& texture, const std::string& caption, J rect,
           int depth = 1, const std::string& style = "ShopCaption") {
    return std::move(Obj(name).With(Comp("UiButton", {{"rect", std::move(rect)},
                                                      {"image", Asset(texture)},
                                                      {"caption", caption},
                                                      {"style", Asset(style)},
                                                      {"depth", depth}})));
}
// `to` names the object that carries the item logic: the buy button names its panel, the NEXT
// button its shop.
J SendOnClick(const std::string& to, const std::string& message) {
    return Comp("OnClickMsg", {{"mySpecs", Ref(to)}, {"msg", message}});
}
// Screens are given by name, so a button may name a screen that is added to the scene after it.
J SwitchTo(std::initializer_list<std::string> hide, std::initializer_list<std::string> show) {
    return Comp("ScreenSwitch", {{"hide", Refs(hide)}, {"show", Refs(show)}});
}
Obj Mesh(const std::string& name, const std::string& mesh, J colour,
         const std::string& texture = "") {
    J fields = {{"mesh", Asset(mesh)}, {"color", std::move(colour)}};
    // Without a texture the key is left out, and the mesh carries only its colour.
    if (!texture.empty()) fields["texture"] = Asset(texture);
    return std::move(Obj(name).With(Comp("MeshRenderer", std::move(fields))));
}

J Camera(bool withCues) {
    Obj cam("Main Camera");
    cam.Tag("MainCamera").At(0, 1.35, -4.2).Turn(8, 0, 0);
    cam.With(Comp("Camera", {{"fieldOfView", 60}, {"background", J::array({0.1, 0.11, 0.15, 1})}}));
    // PlayerSelection asks for the sounds; Loading passes false and gets the bare camera.
    if (withCues) {
        cam.With(Comp("AudioSource", {{"playOnAwake", false}}));
        cam.With(
            Comp("PlayFX",
                 {{"click", Asset("Click")}, {"buy", Asset("Buy")}, {"crash", Asset("Crash")}}));
    }
    return cam;
}

// --- the screens of "PlayerSelection" (1280 x 800 virtual screen, top-left origin) ---

constexpr double kPanelX = 720, kPanelW = 520, kInX = 760, kInW = 440;

// One thing for sale. The tables below fill it by position, so {"CBR_2", "BIKE 2", 500, 20, 15}
// means price 500, bonus 20 and style 15.
struct Item {
    std::string key;    // lock key
    std::string title;  // shown
    int price, bonus, style;
};

// The position in the list is the item's index throughout: row 1 gives BikePanel_1, bikeIndex 1
// and picture ShopBike_1. A new row needs a livery of the same number from MakeShopPictures, and
// moving a row changes which livery it wears.
const std::vector<Item> kBikes = {{"CBR_1", "BIKE 1", 0, 10, 10},
                                  {"CBR_2", "BIKE 2", 500, 20, 15},
                                  {"CBR_3", "BIKE 3", 1200, 30, 25},
                                  {"CBR_4", "BIKE 4", 2500, 45, 40}};
// Same rule as for kBikes, with the suits ShopRider_0 to ShopRider_3.
const std::vector<Item> kRiders = {{"Player_1", "ROOKIE", 0, 5, 10},
                                   {"Player_2", "RACER", 400, 15, 20},
                                   {"Player_3", "PRO", 900, 25, 30},
                                   {"Player_4", "LEGEND", 1600, 40, 45}};

// One buy-and-select panel; `kind` "Bike" or "Rider" names its objects apart.
Obj ItemPanel(const std::string& kind, int i, const Item& item) {
    // Kind and index go into each name to keep the parts of the panels distinct: "Bike" and 2 give
    // BikeBuy_2, while the rider's is RiderBuy_2.
    const std::string n = std::to_string(i);
    const std::string panel = kind + "Panel_" + n;
    // Any kind other than "Bike" takes the rider's component and field names.
    const bool bike = kind == "Bike";
    Obj p(panel);
    p.Inactive();
    p.Child(Picture(kind + "PanelBack_" + n, "ShopPanel", R(kPanelX, 120, kPanelW, 560), 0));
    p.Child(Label(kind + "Title_" + n, item.title, R(kInX, 140, kInW, 60), "ShopTitle"));
    p.Child(Label(kind + "BonusCaption_" + n, "BONUS", R(kInX, 220, 200, 50), "ShopText"));
    // The value labels start blank. The numbers go into myBonus and myStyle further down, together
    // with references to these labels.
    p.Child(Label(kind + "Bonus_" + n, "", R(kInX + 240, 220, 200, 50), "ShopValue"));
    p.Child(Label(kind + "StyleCaption_" + n, "STYLE", R(kInX, 280, 200, 50), "ShopText"));
    p.Child(Label(kind + "Style_" + n, "", R(kInX + 240, 280, 200, 50), "ShopValue"));
    Obj tag(kind + "PriceTag_" + n);
    tag.With(Comp("UiButton", {{"rect", R(kInX, 360, kInW, 80)},
                               {"image", Asset("ShopPriceTag")},
                               {"depth", 1},
                               {"interactable", false}}));
    // Rects are screen positions, not offsets from the parent, so the text repeats its tag's rect;
    // depth 2 lays it over the tag.
    tag.Child(Label(kind + "Price_" + n, "", R(kInX, 360, kInW, 80), "ShopPrice", 2));
    p.Child(tag);
    // BUY and SELECT share one rect, so they must not be visible together; both are handed to the
    // panel's component below. Rider panels send the same "BuyBike" and "SelectBike" messages as
    // bike panels.
    p.Child(Button(kind + "Buy_" + n, "ShopButtonOrange", "BUY", R(kInX, 460, kInW, 90))
                .With(SendOnClick(panel, "BuyBike")));
    p.Child(Button(kind + "Select_" + n, "ShopButtonGreen", "SELECT", R(kInX, 460, kInW, 90))
                .With(SendOnClick(panel, "SelectBike")));
    Obj mark(kind + "Selected_" + n);
    mark.With(Comp("UiButton", {{"rect", R(kInX, 580, 64, 64)},
                                {"image", Asset("ShopCheck")},
                                {"depth", 1},
                                {"interactable", false},
                                {"preserveAspect", true}}));
    mark.Child(
        Label(kind + "SelectedText_" + n, "SELECTED", R(kInX + 80, 580, 300, 64), "ShopText"));
    p.Child(mark);
    // Sits just under the panel, which ends at 120 + 560 = 680.
    p.Child(Label(kind + "Message_" + n, "", R(kPanelX, 690, kPanelW, 86), "ShopWarning", 2));

    // The two components spell the name, price and index fields differently, down to the capitals
    // (bikeIndex, PlayerIndex); the remaining fields are shared. The component receives the key,
    // not the shown title.
    J f = {{bike ? "BikeName" : "PlayerName", item.key},
           {bike ? "BikePrice" : "PlayerPrice", item.price},
           {bike ? "bikeIndex" : "PlayerIndex", i},
           {"PriceTag", Ref(kind + "PriceTag_" + n)},
           {"PriceLabel", Ref(kind + "Price_" + n)},
           {"BuyButton", Ref(kind + "Buy_" + n)},
           {"SelectButton", Ref(kind + "Select_" + n)},
           {"SelectToggle", Ref(kind + "Selected_" + n)},
           {"myBonus", item.bonus},
           {"BonusLabel", Ref(kind + "Bonus_" + n)},
           {"myStyle", item.style},
           {"StyleLabel", Ref(kind + "Style_" + n)},
           {"MessageLabel", Ref(kind + "Message_" + n)}};
    p.With(Comp(bike ? "CBR_Locked" : "PlayerLocked", std::move(f)));
    return p;
}

// The top at 110 clears the top bar, which is 96 high.
Obj ScreenTitle(const std::string& name, const std::string& text) {
    return Label(name, text, R(40, 110, 600, 60), "ShopTitle");
}
// The back key (Escape, a pad's B) presses the screen's back button.
Obj& BackKey(Obj& button) {
    // Counts on component 0 being the UiButton, as Button makes it. operator[] creates what is
    // missing, so an object without components would gain a stray entry instead of raising an
    // error.
    button.j["components"][0]["fields"]["backKey"] = true;
    return button;
}
Obj BackToHub(const std::string& name, const std::string& screen) {
    Obj b = Button(name, "ShopButtonDark", "BACK", R(40, 690, 240, 86));
    // `screen` has to be the name of the screen this button sits in, or that screen would stay
    // open over the hub.
    b.With(SwitchTo({screen}, {"Hub"}));
    return BackKey(b);
}
Obj Icon(const std::string& name, const std::string& texture, J rect, int depth) {
    Obj o = Picture(name, texture, std::move(rect), depth);
    o.j["components"][0]["fields"]["preserveAspect"] = true;
    return o;
}

J Grey(double v) {
    return J::array({v, v, v, 1});
}

// A motorbike of primitive meshes; its frame wears the chosen livery.
Obj ShowroomBike() {
    // Only this parent carries Rotate, so the parts turn as one. BikeFrame is the one textured
    // part; it starts with ShopBike_0, and CBRManager is given it by name.
    Obj bike("ShowroomBike");
    bike.At(-1.6, 0.1, 0).Turn(0, 60, 0).With(Comp("Rotate", {{"speed", J::array({0, 30, 0})}}));
    bike.Child(
        Mesh("BikeFrame", "Box", Grey(1), "ShopBike_0").At(0, 0.62, 0).Size(0.28, 0.32, 1.1));
    bike.Child(Mesh("BikeTank", "Box", Grey(0.15)).At(0, 0.86, 0.18).Size(0.3, 0.16, 0.45));
    bike.Child(Mesh("BikeSeat", "Box", Grey(0.1)).At(0, 0.83, -0.35).Size(0.26, 0.08, 0.5));
    bike.Child(Mesh("BikeFork", "Cylinder", Grey(0.7))
                   .At(0, 0.62, 0.62)
                   .Turn(-20, 0, 0)
                   .Size(0.06, 0.62, 0.06));
    bike.Child(Mesh("BikeBars", "Cylinder", Grey(0.2))
                   .At(0, 0.95, 0.5)
                   .Turn(0, 0, 90)
                   .Size(0.05, 0.6, 0.05));
    bike.Child(Mesh("BikeFrontWheel", "Wheel", Grey(0.9)).At(0, 0.33, 0.75));
    bike.Child(Mesh("BikeRearWheel", "Wheel", Grey(0.9)).At(0, 0.33, -0.72));
    return bike;
}

// A rider of primitive meshes; suit and helmet wear the chosen texture.
Obj ShowroomRider() {
    // Stands at the same spot as the bike does in its own shop. Body and helmet are the textured
    // parts, and PlayerManager is given both by name; visor and legs keep fixed greys.
    Obj rider("ShowroomRider");
    rider.At(-1.6, 0.1, 0).Turn(0, 20, 0).With(Comp("Rotate", {{"speed", J::array({0, 30, 0})}}));
    rider.Child(
        Mesh("RiderBody", "Capsule", Grey(1), "ShopRider_0").At(0, 1.05, 0).Size(0.55, 0.42, 0.38));
    rider.Child(
        Mesh("RiderHelmet", "Sphere", Grey(1), "ShopRider_0").At(0, 1.68, 0).Size(0.4, 0.4, 0.4));
    rider.Child(Mesh("RiderVisor", "Box", Grey(0.05)).At(0, 1.7, 0.16).Size(0.26, 0.1, 0.1));
    rider.Child(Mesh("RiderLegL", "Capsule", Grey(0.15)).At(-0.13, 0.42, 0).Size(0.18, 0.3, 0.18));
    rider.Child(Mesh("RiderLegR", "Capsule", Grey(0.15)).At(0.13, 0.42, 0).Size(0.18, 0.3, 0.18));
    return rider;
}

// Added beside the model, not as its child, and without a Rotate, so it stays still while the
// model turns above it.
Obj Turntable(const std::string& name) {
    return std::move(
        Mesh(name, "Cylinder", Grey(1), "ShopFloor").At(-1.6, 0.02, 0).Size(2.4, 0.04, 2.4));
}

// TopBar, Hub, the shops, Settings and ProfilePanel all start inactive, and ProfileGate names the
// sets to open first. From then on the screens replace one another, while TopBar appears in none
// of the SwitchTo calls and so is left as it is.
J PlayerSelection() {
    J objects = J::array();
    objects.push_back(Camera(true));
    objects.push_back(Obj("Sun").Turn(50, -30, 0).With(Comp("DirectionalLight")));
    objects.push_back(Obj("Interstitial Ad").With(Comp("AdManager")));

    // Decides between the name entry and the menu each time it is enabled.
    objects.push_back(Obj("ProfileGate")
                          .With(Comp("CheckName", {{"MenuContents", Refs({"TopBar", "Hub"})},
                                                   {"NameContent", Ref("ProfilePanel")}})));

    Obj profile("ProfilePanel");
    profile.Inactive();
    profile.Child(Picture("ProfileBack", "ProfilePanel", R(290, 150, 700, 480), 0));
    profile.Child(Label("ProfileTitle", "WHAT'S YOUR NAME?", R(330, 190, 620, 70), "ProfileTitle"));
    // ProfileField is used twice: as the picture behind the text and as the text style, a .png and
    // a .style.json that share one name. The rect matches the picture's 600 by 90.
    profile.Child(Obj("NameInput")
                      .With(Comp("UiInputField", {{"text", ""},
                                                  {"placeholder", "Tap here to type"},
                                                  {"characterLimit", 16},
                                                  {"rect", R(340, 300, 600, 90)},
                                                  {"background", Asset("ProfileField")},
                                                  {"style", Asset("ProfileField")},
                                                  {"depth", 1}})));
    profile.Child(Label("NameWarning", "", R(340, 396, 600, 44), "ShopWarning", 1));
    // Names the same menu objects and panel as ProfileGate, so both ways into the menu open the
    // same set. Change the two together.
    profile.Child(Button("ConfirmName", "ShopButtonGreen", "OK", R(660, 470, 280, 90))
                      .With(Comp("SaveName", {{"InputField", Ref("NameInput")},
                                              {"warningText", "Please type a name"},
                                              {"MenuContents", Refs({"TopBar", "Hub"})},
                                              {"NameContent", Ref("ProfilePanel")},
                                              {"WarningLabel", Ref("NameWarning")}})));
    // A way back without a name: the menu, which asks again next time.
    Obj leave = Button("LeaveName", "ShopButtonDark", "BACK", R(340, 470, 280, 90));
    leave.With(Comp("LoadNextLevel", {{"NextLevel", "Menu"}}));
    // BackKey edits `leave` in place, which has to happen before Child takes its copy.
    profile.Child(BackKey(leave));
    objects.push_back(profile);

    Obj top("TopBar");
    top.Inactive();
    top.Child(Picture("TopBarBack", "ShopTopBar", R(0, 0, 1280, 96), 0));
    // Each screen says what it is below the bar; the bar says who and how much.
    top.Child(Label("RiderName", "", R(32, 18, 600, 60), "ShopText")
                  .With(Comp("GetName", {{"myLabel", Ref("RiderName")}})));
    top.Child(Icon("CoinIcon", "ShopCoin", R(960, 24, 48, 48), 1));
    // The component sits on the label it refers to. The track cards name this object as well, so
    // renaming it affects them.
    top.Child(Label("CreditManager", "0", R(1020, 18, 220, 60), "ShopCredits")
                  .With(Comp("CreditManager", {{"MoneyLabel", Ref("CreditManager")}})));
    objects.push_back(top);

    // The hub slides in from the left each time it is shown, and back out when TRACKS turns it
    // away for the track cards, which slide in from the right.
    Obj hub("Hub");
    hub.Inactive();
    // HubSlide is the clip that MakeShopScenes writes. It does not play by itself; AnimSpeed names
    // the same clip, so the two strings have to agree.
    hub.With(Comp("Animation",
                  {{"clips", J::array({Asset("HubSlide")})}, {"playAutomatically", false}}));
    hub.With(Comp("AnimSpeed", {{"Anim", "HubSlide"}, {"Speed", 1}, {"myDelay", 0}}));
    hub.Child(
        Label("HubTitle", "SHOP: WHAT DO YOU WANT TO CHANGE?", R(140, 120, 1000, 60), "ShopHint"));
    // The tiles form a grid: the second column starts at 140 + 480 + 40 = 660 and ends at 1140,
    // which leaves the same margin of 140 on both sides.
    hub.Child(Button("BikesButton", "ShopTileBikes", "BIKES", R(140, 200, 480, 190))
                  .With(SwitchTo({"Hub"}, {"BikeShop"})));
    hub.Child(Button("RidersButton", "ShopTileRiders", "RIDERS", R(660, 200, 480, 190))
                  .With(SwitchTo({"Hub"}, {"RiderShop"})));
    hub.Child(Button("TracksButton", "ShopTileTracks", "TRACKS", R(140, 420, 480, 190))
                  .With(Comp("ShowTrackSelection", {{"myMainContents", Refs({"Hub"})},
                                                    {"TrackSelection", Refs({"TrackShop"})}})));
    hub.Child(Button("SettingsButton", "ShopTileSettings", "SETTINGS", R(660, 420, 480, 190))
                  .With(SwitchTo({"Hub"}, {"Settings"})));
    Obj toMenu = Button("MenuButton", "ShopButton", "MAIN MENU", R(490, 660, 300, 90));
    toMenu.With(Comp("LoadNextLevel", {{"NextLevel", "Menu"}}));
    // On the hub the back key leaves for Menu; on the screens below it comes back to the hub.
    hub.Child(BackKey(toMenu));
    objects.push_back(hub);

    Obj bikes("BikeShop");
    bikes.Inactive();
    bikes.Child(ScreenTitle("BikesTitle", "BIKES"));
    bikes.Child(Turntable("BikeTurntable"));
    bikes.Child(ShowroomBike());
    // The panels all occupy the same place and start inactive; CBRManager receives them below in
    // list order.
    for (size_t i = 0; i < kBikes.size(); ++i) bikes.Child(ItemPanel("Bike", int(i), kBikes[i]));
    // NEXT sends to the shop object itself, because CBRManager sits there and not on a panel.
    bikes.Child(Button("NextBike", "ShopButton", "NEXT BIKE", R(300, 690, 320, 86))
                    .With(SendOnClick("BikeShop", "fwd")));
    bikes.Child(BackToHub("BikesBack", "BikeShop"));
    // Two parallel lists: entry i of each belongs to row i of kBikes. For i = 1 they hold
    // ShopBike_1 and BikePanel_1, the panel titled BIKE 2.
    J bikeTex = J::array(), bikeSpecs = J::array();
    for (size_t i = 0; i < kBikes.size(); ++i) {
        bikeTex.push_back(Asset("ShopBike_" + std::to_string(i)));
        bikeSpecs.push_back(Ref("BikePanel_" + std::to_string(i)));
    }
    bikes.With(
        Comp("CBRManager",
             {{"CBR_Mat", Ref("BikeFrame")}, {"CBR_Tex", bikeTex}, {"CBR_Specs", bikeSpecs}}));
    objects.push_back(bikes);

    Obj riders("RiderShop");
    riders.Inactive();
    riders.Child(ScreenTitle("RidersTitle", "RIDERS"));
    riders.Child(Turntable("RiderTurntable"));
    riders.Child(ShowroomRider());
    for (size_t i = 0; i < kRiders.size(); ++i)
        riders.Child(ItemPanel("Rider", int(i), kRiders[i]));
    riders.Child(Button("NextRider", "ShopButton", "NEXT RIDER", R(300, 690, 320, 86))
                     .With(SendOnClick("RiderShop", "fwd")));
    riders.Child(BackToHub("RidersBack", "RiderShop"));
    // Paired by row of kRiders in the same way as the bikes.
    J riderTex = J::array(), riderSpecs = J::array();
    for (size_t i = 0; i < kRiders.size(); ++i) {
        riderTex.push_back(Asset("ShopRider_" + std::to_string(i)));
        riderSpecs.push_back(Ref("RiderPanel_" + std::to_string(i)));
    }
    riders.With(Comp("PlayerManager", {{"Player_Mat", Ref("RiderBody")},
                                       {"Player_Helmet", Ref("RiderHelmet")},
                                       {"Player_Tex", riderTex},
                                       {"Player_Specs", riderSpecs}}));
    objects.push_back(riders);

    Obj tracks("TrackShop");
    tracks.Inactive();
    tracks.With(Comp("Animation",
                     {{"clips", J::array({Asset("TrackSlide")})}, {"playAutomatically", false}}));
    tracks.With(Comp("AnimSpeed", {{"Anim", "TrackSlide"}, {"Speed", 1}, {"myDelay", 0}}));
    tracks.Child(ScreenTitle("TracksTitle", "TRACKS"));
    tracks.Child(Label("TracksHint", "Buy a track with credits, then tap it to race.",
                       R(40, 170, 1200, 40), "ShopHint"));
    // `track` serves at once as object and picture suffix, TrackName and level to load. The x
    // values are the hub's two columns.
    const struct {
        const char* track;
        int price;
        double x;
    } cards[] = {{"Track2", 800, 140}, {"Track3", 1500, 660}};
    for (const auto& c : cards) {
        const std::string t = c.track;
        // The card's own caption is blank because a separate label below carries the text at depth
        // 4.
        Obj card = Button("Card" + t, "Shop" + t, "", R(c.x, 230, 480, 360));
        // Covers the upper 300 of the card's 360, so the caption strip from 530 to 590 is not
        // dimmed. Depths rise from card 1 through lock 2 and tag 3 to text 4.
        card.Child(Picture("Lock" + t, "ShopLock", R(c.x, 230, 480, 300), 2));
        Obj tag("PriceTag" + t);
        tag.With(Comp("UiButton", {{"rect", R(c.x + 80, 440, 320, 64)},
                                   {"image", Asset("ShopPriceTag")},
                                   {"depth", 3},
                                   {"interactable", false}}));
        // Unlike in the item panels, the price is written out here. The label and TrackPrice both
        // come from c.price, so they agree.
        tag.Child(
            Label("Price" + t, std::to_string(c.price), R(c.x + 80, 440, 320, 64), "ShopPrice", 4));
        card.Child(tag);
        card.Child(Label("Caption" + t, "BUY NOW", R(c.x, 530, 480, 60), "ShopCaption", 4));
        // TrackText splits the name after five letters: "Track2" becomes "RACE Track 2". A name
        // shorter than five letters would make substr(5) throw.
        card.With(
            Comp("TrackLocked", {{"TrackName", t},
                                 {"TrackPrice", c.price},
                                 {"creditManager", Ref("CreditManager")},
                                 {"LockedGUI", Ref("Lock" + t)},
                                 {"PriceTag", Ref("PriceTag" + t)},
                                 {"NextLevel", t},
                                 {"BuyNowLabel", Ref("Caption" + t)},
                                 {"TrackText", "RACE " + t.substr(0, 5) + " " + t.substr(5)}}));
        tracks.Child(card);
    }
    tracks.Child(BackToHub("TracksBack", "TrackShop"));
    objects.push_back(tracks);

    Obj settings("Settings");
    settings.Inactive();
    settings.Child(ScreenTitle("SettingsTitle", "SETTINGS"));
    // The plain auto return type gives the caller a whole Obj by value, although std::move yields
    // a reference, so nothing refers to the temporary afterwards. The rect has the 500 by 100 size
    // at which box and tick are drawn.
    auto toggle = [](const std::string& name, const std::string& caption, double y, bool on) {
        return std::move(Obj(name).With(Comp("UiToggle", {{"isOn", on},
                                                          {"rect", R(390, y, 500, 100)},
                                                          {"background", Asset("SettingsBox")},
                                                          {"checkmark", Asset("SettingsTick")},
                                                          {"caption", caption},
                                                          {"style", Asset("SettingsCaption")},
                                                          {"depth", 1}})));
    };
    // SettingScript serves all three toggles, and its flags say which setting each one stands for.
    settings.Child(
        toggle("MusicToggle", "MUSIC", 190, true)
            .With(Comp("SettingScript", {{"isAudio", true}, {"AudioToggle", Ref("MusicToggle")}})));
    settings.Child(Label("SteeringTitle", "STEERING IN RACES", R(390, 320, 500, 50), "ShopHint"));
    // Tilt and touch are two sides of one choice: they start off and on, and each is given
    // references to both. TouchToggle can be named here before it is built because a reference is
    // only a name.
    settings.Child(toggle("TiltToggle", "TILT", 380, false)
                       .With(Comp("SettingScript", {{"isControls", true},
                                                    {"isSensor", true},
                                                    {"SensoToggle", Ref("TiltToggle")},
                                                    {"TouchToggle", Ref("TouchToggle")}})));
    settings.Child(toggle("TouchToggle", "TOUCH", 500, true)
                       .With(Comp("SettingScript", {{"isControls", true},
                                                    {"isTouch", true},
                                                    {"SensoToggle", Ref("TiltToggle")},
                                                    {"TouchToggle", Ref("TouchToggle")}})));
    // The caption is the starting text; the component is given its own button by name.
    settings.Child(
        Button("GraphicsButton", "ShopButtonDark", "GRAPHICS: AUTO", R(390, 610, 500, 80))
            .With(Comp("RenderQuality", {{"button", Ref("GraphicsButton")}})));
    settings.Child(Button("QuitButton", "ShopButtonOrange", "QUIT GAME", R(900, 690, 340, 86))
                       .With(Comp("ShowExitAd", {{"isExit", true}})));
    settings.Child(BackToHub("SettingsBack", "Settings"));
    objects.push_back(settings);

    // Write reads the "objects" key, so a scene has to be wrapped this way.
    return {{"objects", objects}};
}

J Loading() {
    J objects = J::array();
    objects.push_back(Camera(false));
    // There are no child objects: the component is given its pictures and styles by name, the
    // pictures from MakeShopPictures and the styles from MakeShopScenes.
    objects.push_back(Obj("LoadingScreen")
                          .With(Comp("LoadingScreen", {{"frames", 30},
                                                       {"background", Asset("LoadingBackground")},
                                                       {"barBack", Asset("LoadingBarBack")},
                                                       {"barFill", Asset("LoadingBarFill")},
                                                       {"labelStyle", Asset("LoadingText")},
                                                       {"messageStyle", Asset("LoadingMessage")},
                                                       {"buttonStyle", Asset("LoadingButton")}})));
    return {{"objects", objects}};
}

// --- styles ---

J Style(int size, const std::string& align, J colour, bool bold, const std::string& normal = "") {
    J s = J::object();
    // `normal` is a bare picture name, not an Asset object, and the key is left out when no
    // picture is wanted.
    if (!normal.empty()) s["normal"] = normal;
    s["textColor"] = std::move(colour);
    s["fontSize"] = size;
    s["alignment"] = align;
    s["bold"] = bold;
    return s;
}

// With `compactObjects` false the whole value goes on one line. With it true, `j` must hold an
// "objects" array, and only that array is written: other top-level keys would be dropped.
bool Write(const std::string& path, const J& j, bool compactObjects) {
    std::ofstream out(path);
    if (!compactObjects) {
        out << j.dump() << "\n";
    } else {
        // One top-level object a line: diffs stay readable.
        out << "{\"objects\": [\n";
        const J& objects = j["objects"];
        // A comma follows each object but the last, because JSON allows no trailing comma.
        for (size_t i = 0; i < objects.size(); ++i)
            out << "  " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
        out << "]}\n";
    }
    // This check also covers a failed open: the stream stays in its failed state and the writes
    // above do nothing.
    if (!out) std::fprintf(stderr, "shopgen: cannot write %s\n", path.c_str());
    return bool(out);
}

}  // namespace

// Returns how many files could not be written; one failure does not stop the rest. The gui and
// scenes folders must already exist, as only anims is created here.
int MakeShopScenes(const std::string& contentDir) {
    const J white = J::array({1, 1, 1, 1}), soft = J::array({0.85, 0.88, 0.95, 1}),
            gold = J::array({1, 0.82, 0.25, 1}), ink = J::array({0.1, 0.1, 0.12, 1}),
            orange = J::array({1, 0.55, 0.2, 1}), warn = J::array({1, 0.75, 0.6, 1});
    // The first part becomes the file name, as in gui/ShopTitle.style.json, and is the string the
    // scenes pass to Asset.
    const std::pair<const char*, J> styles[] = {
        {"ShopTitle", Style(40, "MiddleLeft", white, true)},
        {"ShopText", Style(26, "MiddleLeft", soft, false)},
        {"ShopValue", Style(30, "MiddleRight", white, true)},
        {"ShopCaption", Style(30, "MiddleCenter", white, true)},
        {"ShopPrice", Style(34, "MiddleCenter", white, true)},
        {"ShopCredits", Style(34, "MiddleLeft", gold, true)},
        {"ShopHint", Style(24, "MiddleCenter", soft, false)},
        {"ShopWarning", Style(24, "MiddleCenter", warn, true)},
        {"ProfileTitle", Style(40, "MiddleCenter", white, true)},
        {"ProfileField", Style(34, "MiddleLeft", ink, false)},
        {"SettingsCaption", Style(32, "MiddleCenter", white, true)},
        {"LoadingText", Style(36, "MiddleCenter", white, true)},
        {"LoadingMessage", Style(30, "MiddleCenter", warn, false)},
        {"LoadingButton", Style(28, "MiddleCenter", white, true, "ShopButton")},
        {"LeaderTitle", Style(40, "MiddleCenter", orange, true)},
        {"LeaderRow", Style(28, "MiddleLeft", white, false)},
        {"LeaderClose", Style(28, "MiddleCenter", white, true, "ShopButton")},
    };
    int failed = 0;
    // !Write adds 1 for a failure and 0 for a success.
    for (const auto& [name, style] : styles)
        failed += !Write(contentDir + "/gui/" + name + ".style.json", style, false);
    // A screen's slide: its object from `from` (virtual units, y up) to where its elements
    // stand, quick at first and settling at the end.
    const auto slide = [](double from) {
        // Times and positions pair up by index. From -1280 the object is at -192 after 0.3 and at
        // 0 after 0.6, so the first half covers 85 percent of the way. The last position has to be
        // 0 for the elements to end up on their rects.
        return J{{"length", 0.6},
                 {"loop", false},
                 {"tracks", J::array({{{"path", ""},
                                       {"times", J::array({0, 0.3, 0.6})},
                                       {"position", J::array({J::array({from, 0, 0}),
                                                              J::array({from * 0.15, 0, 0}),
                                                              J::array({0, 0, 0})})}}})}};
    };
    std::error_code ec;
    // This form reports through `ec` instead of throwing. If the folder cannot be made, the two
    // writes into it fail and are counted.
    std::filesystem::create_directories(contentDir + "/anims", ec);
    // One screen width, 1280, to the left for the hub and to the right for the tracks, so each
    // starts out of view.
    failed += !Write(contentDir + "/anims/HubSlide.clip.json", slide(-1280), false);
    failed += !Write(contentDir + "/anims/TrackSlide.clip.json", slide(1280), false);
    failed += !Write(contentDir + "/scenes/PlayerSelection.scene.json", PlayerSelection(), true);
    failed += !Write(contentDir + "/scenes/Loading.scene.json", Loading(), true);
    return failed;
}
