/*
 * Drives the UI with pointer events, frame by frame, and counts the "OnClick" messages that reach
 * probes placed beside the elements. A press is tied to the topmost element under it, and a click
 * follows only if the release finds that same element on top. The table test covers this for
 * mouse, touch and several pointers at once; the later tests cover pixel mapping, the order of
 * handlers within a frame, and what hiding an element or loading a scene does to presses and
 * clicks still under way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "tests/ui/UiRig.h"

using namespace apex;
using apex::test::ClickProbe;
using apex::test::Ev;
using apex::test::UiRig;

namespace {

// Virtual-screen points of the menu below.
constexpr Vec2 kPlay{150, 120};     // Play, under the Title label
// x 220 is right of Title, which ends at 200, and left of Front, which starts at 250.
constexpr Vec2 kPlay2{220, 180};    // Play only
constexpr Vec2 kOverlap{275, 175};  // Play and, on top of it, Front
constexpr Vec2 kOut{1000, 700};
// One point in the middle of each button that should stay silent, though Bare does take the click
// and merely has no handler.
constexpr Vec2 kHidden{550, 150}, kOff{700, 150}, kLocked{850, 150}, kBare{1000, 150};
constexpr Vec2 kTick{150, 420}, kName{150, 520};

// A menu with one of each case: every clickable object but Bare has a probe.
struct Menu {
    UiRig& rig;
    std::map<std::string, std::vector<ClickProbe*>> probes;

    explicit Menu(UiRig& r) : rig(r) {
        // Made before Play but deeper: depth, not creation order, puts it on top.
        Probe("Front", rig.Add<UiButton>("Front", {250, 150, 200, 100}, 2));
        Probe("Play", rig.Add<UiButton>("Play", {100, 100, 200, 100}));
        // A second probe on the same object: a click must reach every component that handles the
        // message, not just the first.
        probes["Play"].push_back(&rig.engine.Find("Play")->AddComponent<ClickProbe>());
        rig.Add<UiLabel>("Title", {100, 100, 100, 100}, 5).text = "Apexride";
        Probe("Hidden", rig.Add<UiButton>("Hidden", {500, 100, 100, 100}));
        rig.engine.Find("Hidden")->SetActive(false);
        Probe("Off", rig.Add<UiButton>("Off", {650, 100, 100, 100})).SetEnabled(false);
        Probe("Locked", rig.Add<UiButton>("Locked", {800, 100, 100, 100})).interactable = false;
        rig.Add<UiButton>("Bare", {950, 100, 100, 100});
        Probe("Tick", rig.Add<UiToggle>("Tick", {100, 400, 200, 50}));
        Probe("Name", rig.Add<UiInputField>("Name", {100, 500, 300, 60}));
    }
    // Adds a probe to the element's object and files it under name. The element is handed back so
    // that the caller can go on to disable or lock it in the same statement.
    template <class T>
    T& Probe(const std::string& name, T& element) {
        // The word template is needed because the type of element depends on T; without it the <
        // would be parsed as less-than.
        probes[name].push_back(&element.gameObject().template AddComponent<ClickProbe>());
        return element;
    }
};

// One gesture and its outcome. Each inner list of frames is fed to one frame, and an empty list is
// a frame in which nothing happens.
struct ClickCase {
    const char* name;
    std::vector<std::vector<Ev>> frames;
    std::map<std::string, int> clicks;  // by object; absent: none
    std::vector<bool> tickSeen = {};    // isOn as the toggle's handler read it, per click
};

// In the case that ends at kOverlap, the release at (275, 175) is still inside Play's rect, but
// Front is on top there, so neither is clicked. Leaving an element does not cancel its press:
// coming back before the release still clicks it. Each finger, and the mouse, carries a press of
// its own, so two pointers can click two elements in the same frame.
TEST(UiClicks, PressThatBeganAndEndedOnTheTopmostElementClicksIt) {
    const std::vector<ClickCase> cases = {
        {"mouse press and release",
         {{{Ev::MouseDown, kPlay}}, {{Ev::MouseUp, kPlay}}},
         {{"Play", 1}}},
        {"touch tap", {{{Ev::Down, kPlay}}, {{Ev::Up, kPlay}}}, {{"Play", 1}}},
        {"tap within one frame", {{{Ev::MouseDown, kPlay}, {Ev::MouseUp, kPlay}}}, {{"Play", 1}}},
        {"held, moved on it, released",
         {{{Ev::Down, kPlay}}, {{Ev::Move, kPlay2}}, {}, {{Ev::Up, kPlay2}}},
         {{"Play", 1}}},
        {"released off it",
         {{{Ev::MouseDown, kPlay}}, {{Ev::MouseMove, kOut}}, {{Ev::MouseUp, kOut}}},
         {}},
        {"began off it", {{{Ev::Down, kOut}}, {{Ev::Move, kPlay}}, {{Ev::Up, kPlay}}}, {}},
        {"left it and came back",
         {{{Ev::Down, kPlay}}, {{Ev::Move, kOut}}, {{Ev::Up, kPlay}}},
         {{"Play", 1}}},
        {"overlap goes to the deeper one",
         {{{Ev::Down, kOverlap}}, {{Ev::Up, kOverlap}}},
         {{"Front", 1}}},
        {"began on Play, ended where Front covers it",
         {{{Ev::Down, kPlay2}}, {{Ev::Up, kOverlap}}},
         {}},
        {"inactive object", {{{Ev::Down, kHidden}}, {{Ev::Up, kHidden}}}, {}},
        {"disabled button", {{{Ev::MouseDown, kOff}}, {{Ev::MouseUp, kOff}}}, {}},
        {"button not interactable", {{{Ev::Down, kLocked}}, {{Ev::Up, kLocked}}}, {}},
        {"nobody answers", {{{Ev::Down, kBare}}, {{Ev::Up, kBare}}}, {}},
        {"canceled touch", {{{Ev::Down, kPlay}}, {{Ev::Cancel, kPlay}}}, {}},
        {"toggle flips before its handlers",
         {{{Ev::Down, kTick}}, {{Ev::Up, kTick}}},
         {{"Tick", 1}},
         {false}},
        {"toggle twice",
         {{{Ev::MouseDown, kTick}}, {{Ev::MouseUp, kTick}}, {{Ev::Down, kTick}}, {{Ev::Up, kTick}}},
         {{"Tick", 2}},
         {false, true}},
        {"input field", {{{Ev::Down, kName}}, {{Ev::Up, kName}}}, {{"Name", 1}}},
        {"two fingers in one frame",
         {{{Ev::Down, kPlay, 0}, {Ev::Down, kTick, 1}}, {{Ev::Up, kPlay, 0}, {Ev::Up, kTick, 1}}},
         {{"Play", 1}, {"Tick", 1}},
         {false}},
        {"mouse and finger together",
         {{{Ev::MouseDown, kPlay}, {Ev::Down, kOverlap, 3}},
          {{Ev::MouseUp, kPlay}, {Ev::Up, kOverlap, 3}}},
         {{"Play", 1}, {"Front", 1}}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A screen of another shape than the virtual one: the points must be mapped.
        UiRig rig(1920, 1000);
        // Built anew for each case, so the click counts start at zero and the toggle starts
        // ticked.
        Menu menu(rig);
        rig.Frame();
        for (const auto& events : c.frames) rig.Frame(events);
        rig.Frame();  // a release made in its press's frame is reported in the next one

        for (const auto& [object, probes] : menu.probes) {
            // Objects a case does not list are checked for zero, so a stray click on any probed
            // element fails it.
            const int want = c.clicks.count(object) ? c.clicks.at(object) : 0;
            for (const ClickProbe* p : probes) EXPECT_EQ(p->clicks, want) << object;
        }
        auto* tick = rig.engine.Find("Tick")->GetComponent<UiToggle>();
        EXPECT_EQ(menu.probes["Tick"][0]->toggleSeen, c.tickSeen);
        // The toggle starts on and each click flips it: no clicks leave it true, one leaves it
        // false, two make it true again.
        EXPECT_EQ(tick->isOn, c.tickSeen.size() % 2 == 0);
        // Matters most for Bare, where a click without a receiver must not be logged as an error.
        EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
    }
}

TEST(UiClicks, TouchPixelsAreFlippedAndScaledToTheVirtualScreen) {
    // On 2560 x 1600 the Play button {100,100,200,100} covers pixels x in [200,600) and, from
    // the bottom, y in (1200,1400].
    struct PixelCase {
        glm::vec2 pixel;
        bool clicks;
    };
    // The scale is 2 on both axes. Pixel (201, 1399) is 201 from the top, so it maps to (100.5,
    // 100.5), just inside the top-left corner; (599, 1201) maps to (299.5, 199.5), just inside the
    // opposite one. The last point maps to y 50, above the button.
    const std::vector<PixelCase> cases = {
        {{400, 1300}, true},  {{201, 1399}, true},
        {{599, 1201}, true},  {{400, 300}, false},  // Play only if y were taken from the top
        {{150, 1300}, false},                       // Play only if x were not scaled
        {{400, 1500}, false},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << ", " << c.pixel.y);
        UiRig rig(2560, 1600);
        auto& probe =
            rig.Add<UiButton>("Play", {100, 100, 200, 100}).gameObject().AddComponent<ClickProbe>();
        // Feeds raw pixels straight to the input, because an Ev would go through the rig's own
        // conversion and could hide an error in the UI's.
        rig.Frame([&](InputState& in) { in.TouchBegin(0, c.pixel); });
        rig.Frame([&](InputState& in) { in.TouchEnd(0); });
        EXPECT_EQ(probe.clicks, c.clicks ? 1 : 0);
    }
}

TEST(UiClicks, HandlersRunInElementOrderAndSeeWhatEarlierOnesChanged) {
    UiRig rig;
    std::vector<std::string> order;
    // Adds a probe whose handler notes the object's name, so that order shows the sequence across
    // all three elements.
    auto probe = [&](Component& element) -> ClickProbe& {
        auto& p = element.gameObject().AddComponent<ClickProbe>();
        p.onClick = [&order, &element] { order.push_back(element.gameObject().name()); };
        return p;
    };
    ClickProbe& front = probe(rig.Add<UiButton>("Front", {600, 100, 100, 100}, 1));
    ClickProbe& play = probe(rig.Add<UiButton>("Play", {100, 100, 100, 100}));
    ClickProbe& tick = probe(rig.Add<UiToggle>("Tick", {100, 400, 100, 100}, 3));
    auto* toggle = rig.engine.Find("Tick")->GetComponent<UiToggle>();
    const std::vector<Ev> down = {
        {Ev::Down, {650, 150}, 0}, {Ev::Down, {150, 150}, 1}, {Ev::Down, {150, 450}, 2}};
    const std::vector<Ev> up = {
        {Ev::Up, {650, 150}, 0}, {Ev::Up, {150, 150}, 1}, {Ev::Up, {150, 450}, 2}};

    rig.Frame(down);
    rig.Frame(up);
    // Depths are 0, 1 and 3, and handlers run from the lowest up. Front was created first and is
    // touched by the first finger, yet it comes second, so neither creation nor finger number
    // decides here.
    EXPECT_EQ(order, (std::vector<std::string>{"Play", "Front", "Tick"}));

    // Play hides the toggle: the toggle's own click of that frame is dropped, unflipped.
    play.onClick = [&] { rig.engine.Find("Tick")->SetActive(false); };
    rig.Frame(down);
    rig.Frame(up);
    // Play's handler runs first and hides Tick before its turn comes. Front, between the two,
    // still gets its click.
    EXPECT_EQ(front.clicks, 2);
    EXPECT_EQ(tick.clicks, 1);
    // The first round turned it from true to false; a flip by the dropped click would make it true
    // again.
    EXPECT_FALSE(toggle->isOn);
}

TEST(UiClicks, PressOnAnElementHiddenMidwayClicksNothing) {
    UiRig rig;
    auto& play = rig.Add<UiButton>("Play", {100, 100, 100, 100});
    auto& probe = play.gameObject().AddComponent<ClickProbe>();
    rig.Frame(std::vector<Ev>{{Ev::Down, {150, 150}}});
    play.gameObject().SetActive(false);
    // Lets the UI run once while the pressed button is inactive. By the release the button is back
    // under the finger, so the click can only be missing because the press was forgotten.
    rig.Frame();
    play.gameObject().SetActive(true);
    rig.Frame(std::vector<Ev>{{Ev::Up, {150, 150}}});
    EXPECT_EQ(probe.clicks, 0);
}

// Marks its object to survive scene loads, so that a test can look at it afterwards.
class Keeper : public Component {
    APEX_COMPONENT(Keeper)
  protected:
    void OnCreate() override { engine().DontDestroyOnLoad(gameObject()); }
};

TEST(UiClicks, LoadingASceneEndsTheFramesClicks) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("apex_ui_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything loads the file.
    std::ofstream(root / "scenes/Race.scene.json") << R"({"objects": [{"name": "Track"}]})";
    ComponentRegistry components;
    AssetRegistry assets;

    UiRig rig;
    // Refers to the engine and both registries, so it is declared after them and destroyed before
    // them.
    SceneManager scenes(rig.engine, components, assets, root.string());
    scenes.SetBuildList({"Race"});
    // Both buttons are kept across loads, so the second is still there to be clicked wrongly.
    auto& race = rig.Add<UiButton>("Race", {100, 100, 100, 100});
    race.gameObject().AddComponent<Keeper>();
    // Loads at once, from inside the click handler, while Mute's click of the same frame is still
    // waiting.
    race.gameObject().AddComponent<ClickProbe>().onClick = [&] { scenes.LoadNow("Race"); };
    auto& mute = rig.Add<UiButton>("Mute", {300, 100, 100, 100});
    mute.gameObject().AddComponent<Keeper>();
    auto& muted = mute.gameObject().AddComponent<ClickProbe>();

    rig.Frame(std::vector<Ev>{{Ev::Down, {150, 150}, 0}, {Ev::Down, {350, 150}, 1}});
    // Both fingers lift in one frame. The depths are equal, so Race, made first, is handled first,
    // and its load must drop Mute's click.
    rig.Frame(std::vector<Ev>{{Ev::Up, {150, 150}, 0}, {Ev::Up, {350, 150}, 1}});
    EXPECT_EQ(scenes.currentName(), "Race");
    EXPECT_EQ(muted.clicks, 0);

    // A press held across the load began in the old scene: it clicks nothing in the new one.
    rig.Frame(std::vector<Ev>{{Ev::Down, {350, 150}, 1}});
    // Called between frames this time, with the finger still down on Mute.
    scenes.LoadNow("Race");
    rig.Frame(std::vector<Ev>{{Ev::Up, {350, 150}, 1}});
    EXPECT_EQ(muted.clicks, 0);
    // A failed EXPECT does not leave the function, so the folder is removed even then.
    fs::remove_all(root);
}

}  // namespace
