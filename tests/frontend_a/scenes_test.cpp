// The shipped front-end scenes, loaded headless from the content folder and tapped through
// with a scripted finger, as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/Register.h"
#include "game/frontend/GarageGUI.h"
#include "game/frontend/MenuGUI.h"
#include "game/frontend/PlayServices.h"
#include "game/frontend/TrackGUI.h"
#include "game/player/MotoBike_01.h"
#include "game/race/BikeIndex.h"
#include "game/race/myPosition.h"
#include "platform/app/App.h"
#include "platform/gui/Gui.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// The game's content with a build list in the order the game ships it. Scenes of other screens
// ("PlayerSelection", "Loading") stand in as empty ones: these tests end where those begin.
class Content {
  public:
    Content() {
        // Made before the links and files below, which need their folder to exist.
        fs::create_directories(root_ / "scenes");
        const fs::path shipped = APEX_CONTENT_DIR;
        // File by file: the asset index does not follow linked folders.
        for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
            const fs::path rel = fs::relative(entry.path(), shipped);
            // The scenes folder is put together separately below, so that it holds just the listed
            // scenes and its own build list.
            if (*rel.begin() == "scenes") continue;
            if (entry.is_directory())
                fs::create_directories(root_ / rel);
            else
                fs::create_symlink(entry.path(), root_ / rel);
        }
        // A scene's place in this list is its build index, which is why Splash comes first.
        nlohmann::json list = nlohmann::json::array();
        for (const char* name : {"Splash", "Menu", "TrackSelection", "PlayerSelection", "Garage",
                                 "Loading", "Track1", "Track2", "Track3"}) {
            const std::string file = std::string(name) + ".scene.json";
            const bool ours =
                std::string(name) != "PlayerSelection" && std::string(name) != "Loading";
            if (ours && fs::exists(shipped / "scenes" / file))
                fs::create_symlink(shipped / "scenes" / file, root_ / "scenes" / file);
            else if (!ours)
                std::ofstream(root_ / "scenes" / file) << R"({"objects": []})";
            else
                continue;
            list.push_back(name);
        }
        std::ofstream(root_ / "scenes/build.json") << nlohmann::json{{"scenes", list}}.dump();
    }
    // Removing the tree deletes the links and not the shipped files they point to. The store and
    // the input script of a SceneRun lie in this folder too and go with it.
    ~Content() { fs::remove_all(root_); }
    std::string dir() const { return root_.string(); }

  private:
    // The process id keeps test programs running side by side apart, and the counter does so for
    // several contents within one program.
    fs::path root_ =
        fs::temp_directory_path() /
        ("apex_front_a_scenes_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    static inline int counter_ = 0;
};

// A rectangle field of a component in a shipped scene file: where the test's finger goes.
Rect SceneRect(const std::string& scene, const std::string& object, const std::string& field) {
    std::ifstream in(fs::path(APEX_CONTENT_DIR) / "scenes" / (scene + ".scene.json"));
    const auto doc = nlohmann::json::parse(in);
    // A std::function because the search calls itself for child objects, which a plain lambda
    // cannot do by name. The pointer it returns looks into doc and is good only as long as doc
    // lives.
    std::function<const nlohmann::json*(const nlohmann::json&)> find =
        [&](const nlohmann::json& list) -> const nlohmann::json* {
        for (const auto& o : list) {
            // An object with the right name but without the field does not end the search, which
            // goes on through its children and the objects after it.
            if (o.value("name", "") == object && o.contains("components"))
                for (const auto& c : o["components"])
                    if (c.contains("fields") && c["fields"].contains(field))
                        return &c["fields"][field];
            if (o.contains("children"))
                if (const auto* f = find(o["children"])) return f;
        }
        return nullptr;
    };
    const auto* r = find(doc["objects"]);
    if (!r) ADD_FAILURE() << scene << ": no " << object << "." << field;
    return r ? Rect{(*r)[0], (*r)[1], (*r)[2], (*r)[3]} : Rect{};
}

// A scripted finger: taps in the middle of virtual-screen rectangles (the screen is 1280 x 800,
// so virtual units are pixels; the script's y grows upward).
class Script {
  public:
    // Writes a touch of 0.1 s as two JSON lines, with y turned over because rectangles count
    // downward. {590, 350, 100, 100} gives x = 590 + 50 = 640 and y = 800 - (350 + 50) = 400.
    Script& Tap(double t, const Rect& r) {
        const double x = r.x + r.width / 2, y = 800 - (r.y + r.height / 2);
        s_ << "{\"t\":" << t << ",\"touch\":\"begin\",\"id\":1,\"x\":" << x << ",\"y\":" << y
           << "}\n{\"t\":" << t + 0.1 << ",\"touch\":\"end\",\"id\":1}\n";
        return *this;
    }
    // The key goes up again 0.05 s later, so two calls with the same name are two separate
    // presses.
    Script& Key(double t, const char* name) {
        s_ << "{\"t\":" << t << ",\"key\":\"down\",\"name\":\"" << name
           << "\"}\n{\"t\":" << t + 0.05 << ",\"key\":\"up\",\"name\":\"" << name << "\"}\n";
        return *this;
    }
    std::string text() const { return s_.str(); }

  private:
    std::ostringstream s_;
};

// Runs the app on a content folder of its own, with a scripted input file and, if asked, a store
// filled beforehand. Tests move it on with Until and look at the state between taps.
class SceneRun {
  public:
    SceneRun(const std::string& scene, const Script& script,
             const std::function<void(SavedStore&)>& saved = {}) {
        base_ = fs::path(content_.dir()) / "run";
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = content_.dir();
        o.store = base_.string() + ".db";
        if (saved) {
            // The block closes this store before the app opens the same file, so the app starts
            // from the saved values.
            SavedStore store(o.store);
            saved(store);
        }
        o.input = base_.string() + ".jsonl";
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the app is made.
        std::ofstream(o.input) << script.text();
        app_ = std::make_unique<App>(o);
        // Has to come before Open, which brings up the first scene with the game's components in
        // it.
        RegisterGameComponents(app_->components());
        app_->Open();
    }
    Engine& engine() { return app_->engine(); }
    SavedStore& store() { return *app_->store(); }
    // The time is counted from the app's start, so a time already passed runs no frame. It is
    // unscaled time, because a paused race has a time scale of 0 and scaled time would never reach
    // t. The small tolerance absorbs rounding in the summed frame times.
    void Until(double t) {
        while (engine().time().unscaledTime() + 1e-9 < t) app_->Frame(App::kHeadlessFrame);
    }
    std::vector<std::string> Scenes() { return app_->scenes().History(); }
    int Errors() { return engine().log().Count(LogLevel::Error); }
    int MissingReceivers() { return engine().log().MissingReceivers(); }
    bool Drawn(const std::string& text) { return Gui::Of(engine()).FindText(text) != nullptr; }
    bool Logged(const std::string& line) { return engine().log().Contains(line); }

  private:
    // Declared before app_ and so destroyed after it: the app is shut down before its folder is
    // deleted.
    Content content_;
    fs::path base_;
    std::unique_ptr<App> app_;
};

// A scene free of faults: nothing logged as an error, no message without a receiver.
#define EXPECT_CLEAN(run)                       \
    do {                                        \
        EXPECT_EQ((run).Errors(), 0);           \
        EXPECT_EQ((run).MissingReceivers(), 0); \
    } while (0)

}  // namespace

TEST(SplashScene, ATapAnywhereGoesToTheMenuAndTheMusicComesAlong) {
    SceneRun run("", Script().Tap(1.2, {590, 350, 100, 100}));
    run.Until(1.0);
    EXPECT_EQ(run.Scenes(), std::vector<std::string>{"Splash"}) << "the splash is build index 0";
    EXPECT_TRUE(run.Drawn("TAP SCREEN TO CONTINUE..."));
    run.Until(2);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Splash", "Menu"}));
    EXPECT_NE(run.engine().Find("MusicManager"), nullptr) << "the music outlives the splash";
    EXPECT_CLEAN(run);
}

// The finger goes down on the splash at the spot where the menu has its quick race button, and
// comes up 0.1 s later. If the menu took that touch as its own, TrackSelection would follow in the
// list.
TEST(SplashScene, TheTapThatLeavesTheSplashDoesNotPressTheMenuButtonUnderIt) {
    const Rect quick = SceneRect("Menu", "MenuGUI", "QuickR");
    SceneRun run("Splash", Script().Tap(1.0, quick));
    run.Until(3);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Splash", "Menu"}));
    EXPECT_CLEAN(run);
}

// The close tap after each services panel clears the way for the next menu button. PlayerR is used
// here for the button that lies in the same place on the controls page.
TEST(MenuScene, TheButtonsReachTheServicesTheSteeringAndTheGarage) {
    auto menu = [](const char* field) { return SceneRect("Menu", "MenuGUI", field); };
    const Rect close = SceneRect("Menu", "PlayServices", "closeRect");
    SceneRun run("Menu", Script()
                             .Tap(0.5, menu("LeadsR"))
                             .Tap(0.75, close)
                             .Tap(1.0, menu("AchivR"))
                             .Tap(1.25, close)
                             .Tap(1.5, menu("ControlsR"))
                             .Tap(2.0, menu("PlayerR"))  // the tilt button there
                             .Tap(2.5, menu("CustomR"))
                             .Tap(3.0, menu("BikeR")));
    // Stops before the last tap at 3.0, so the services and the steering are checked while the
    // menu is still up.
    run.Until(2.9);
    EXPECT_TRUE(run.Logged("PlayServices: ShowLeads"));
    EXPECT_TRUE(run.Logged("PlayServices: ShowAchivs"));
    EXPECT_EQ(MotoBike_01::Controls, "Sensor");
    run.Until(4);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Menu", "Garage"}));
    EXPECT_CLEAN(run);
}

// The back key (Escape, a pad's B) goes back one step from every screen: screen -> where it
// goes. The shop's screens have their own table beside the shop's scene tests.
TEST(BackKeyScenes, EscapeGoesBackOneStepFromEveryScreen) {
    auto menu = [](const char* field) { return SceneRect("Menu", "MenuGUI", field); };
    struct Case {
        const char* screen;
        const char* scene;
        std::function<void(Script&)> before;  // taps that reach the screen, up to t = 1
        std::function<void(SceneRun&)> expect;
    };
    // Makes the check for a screen whose back key leads to another scene. The name is captured as
    // a pointer, which is fine for the string literals passed in.
    const auto on = [](const char* scene) {
        return [scene](SceneRun& run) {
            EXPECT_EQ(run.Scenes().back(), scene);
            EXPECT_FALSE(run.engine().QuitRequested());
        };
    };
    const auto menuGui = [](SceneRun& run) {
        return run.engine().Find("MenuGUI")->GetComponent<MenuGUI>();
    };
    const Case cases[] = {
        {"splash", "Splash", {}, [](SceneRun& run) { EXPECT_TRUE(run.engine().QuitRequested()); }},
        {"menu", "Menu", {}, [](SceneRun& run) { EXPECT_TRUE(run.engine().QuitRequested()); }},
        {"menu: customize page", "Menu", [&](Script& s) { s.Tap(0.5, menu("CustomR")); },
         [&](SceneRun& run) {
             // The first press leaves the page for the main menu and must not quit as well, though
             // the same key on the main menu does quit.
             EXPECT_TRUE(menuGui(run)->isMain);
             EXPECT_FALSE(menuGui(run)->isCustom);
             EXPECT_FALSE(run.engine().QuitRequested());
         }},
        {"menu: controls page", "Menu", [&](Script& s) { s.Tap(0.5, menu("ControlsR")); },
         [&](SceneRun& run) {
             EXPECT_TRUE(menuGui(run)->isMain);
             EXPECT_FALSE(menuGui(run)->isControls);
             EXPECT_FALSE(run.engine().QuitRequested());
         }},
        {"menu: leaderboard panel", "Menu", [&](Script& s) { s.Tap(0.5, menu("LeadsR")); },
         [](SceneRun& run) {
             auto* ps = run.engine().Find("PlayServices")->GetComponent<PlayServices>();
             EXPECT_EQ(ps->overlay, PlayServices::Overlay::None);
             EXPECT_FALSE(run.engine().QuitRequested()) << "one press closes one thing";
         }},
        {"track selection", "TrackSelection", {}, on("Menu")},
        {"garage", "Garage", {}, on("Menu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Script script;
        // An empty std::function throws when called, and screens that are the scene's first view
        // have no taps to make.
        if (c.before) c.before(script);
        script.Key(1.0, "escape");
        SceneRun run(c.scene, script);
        run.Until(1.5);
        c.expect(run);
        EXPECT_CLEAN(run);
    }
}

// The second press is scripted for 6.0, while the race stands at time scale 0, so it also shows
// that input still arrives during a pause.
TEST(BackKeyScenes, EscapePausesARaceAndResumesIt) {
    SceneRun run("Track1", Script().Key(5.0, "escape").Key(6.0, "escape"));
    run.Until(5.5);
    auto* pos = run.engine().Find("MotoPlayer")->GetComponent<myPosition>();
    EXPECT_TRUE(pos->showPause);
    EXPECT_EQ(run.engine().time().timeScale(), 0.0f);
    run.Until(6.5);
    EXPECT_FALSE(pos->showPause);
    EXPECT_TRUE(pos->show);
    EXPECT_EQ(run.engine().time().timeScale(), 1.0f);
    EXPECT_CLEAN(run);
}

// After CustomR, the PlayerR button leads to the rider shop, whereas on the controls page the same
// place sets the steering.
TEST(MenuScene, TheRiderButtonOpensTheRiderShop) {
    auto menu = [](const char* field) { return SceneRect("Menu", "MenuGUI", field); };
    SceneRun run("Menu", Script().Tap(0.5, menu("CustomR")).Tap(1.0, menu("PlayerR")));
    run.Until(2);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Menu", "PlayerSelection"}));
    EXPECT_CLEAN(run);
}

TEST(GarageScene, AFirstVisitShowsTheFreeBikeThenBuysAndSelectsTheNext) {
    auto frame = [](const char* field) { return SceneRect("Garage", "GarageGUI", field); };
    const Rect select = SceneRect("Garage", "CBR_Blue", "SelectR");
    // The two taps on the same rectangle do different things: the first buys the bike, and the
    // second presses the select button that has replaced the buy button.
    SceneRun run("Garage", Script().Tap(0.5, frame("R_ArrowR")).Tap(1.0, select).Tap(1.5, select),
                 [](SavedStore& s) { s.SetInt("Credits", 2000); });
    // The balance beside the coin is the "CreditManager" label: refreshed by the purchase.
    const GameObject* credits = run.engine().Find("CreditManager");
    ASSERT_NE(credits, nullptr);
    const auto* balance = credits->GetComponent<UiLabel>();
    ASSERT_NE(balance, nullptr);
    run.Until(0.3);
    EXPECT_EQ(run.store().GetString("CBR_Red"), "Unlocked");
    EXPECT_EQ(balance->text, "2000");
    run.Until(0.8);
    EXPECT_TRUE(run.Drawn("$ 1500")) << "the second bike's price";
    EXPECT_EQ(run.store().GetString("CBR_Blue"), "Locked");
    run.Until(1.3);
    EXPECT_EQ(run.store().GetString("CBR_Blue"), "Unlocked");
    // 2000 - 1500 = 500.
    EXPECT_EQ(run.store().GetInt("Credits"), 500);
    // The last use of this pointer, made before the tap at 1.5 that leaves the garage and its
    // label behind.
    EXPECT_EQ(balance->text, "500");
    EXPECT_TRUE(run.Logged("PlayServices: UnlockGarage"));
    run.Until(2.5);
    EXPECT_EQ(BikeIndex::myIndex, 1);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Garage", "Menu"}));
    EXPECT_CLEAN(run);
}

// The arrows go right to the second and third track and left twice to the first, which is then
// raced. The stops fall between the taps, so each panel is checked while it is up.
TEST(TrackSelectionScene, TheArrowsShowTheLockedTracksAndTheFreeOneStartsItsRace) {
    auto frame = [](const char* field) { return SceneRect("TrackSelection", "TrackFrame", field); };
    const Rect race = SceneRect("TrackSelection", "Track1Panel", "SelectR");
    SceneRun run("TrackSelection", Script()
                                       .Tap(0.5, frame("R_ArrowR"))
                                       .Tap(1.0, frame("R_ArrowR"))
                                       .Tap(1.5, frame("L_ArrowR"))
                                       .Tap(2.0, frame("L_ArrowR"))
                                       .Tap(2.5, race));
    run.Until(0.3);
    EXPECT_TRUE(run.Drawn("$ 500  XP: 120"));
    EXPECT_TRUE(run.Logged("PlayServices: UnlockTracker"));
    run.Until(0.8);
    EXPECT_TRUE(run.Drawn("To Unlock: \n500 XP Needed"));
    run.Until(1.3);
    EXPECT_TRUE(run.Drawn("To Unlock: \n1500 XP Needed"));
    EXPECT_EQ(run.store().GetString("Track3"), "Locked");
    run.Until(2.4);
    EXPECT_TRUE(run.Drawn("$ 500  XP: 120"));
    run.Until(3.5);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"TrackSelection", "Track1"}));
    // The first entries, 120 and 500, are the XP and money that the first track's panel showed,
    // now handed on to the race.
    EXPECT_EQ(myPosition::myXp, (std::vector<int>{120, 80, 40}));
    EXPECT_EQ(myPosition::myMoney, (std::vector<int>{500, 300, 150}));
    EXPECT_CLEAN(run);
}

TEST(TrackSelectionScene, BackGoesToTheMenu) {
    SceneRun run("TrackSelection",
                 Script().Tap(0.5, SceneRect("TrackSelection", "TrackFrame", "BackR")));
    run.Until(1);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"TrackSelection", "Menu"}));
    EXPECT_CLEAN(run);
}

// The taps are spaced a second apart, leaving each scene time to come up before its button is
// pressed.
TEST(FrontEnd, AQuickRaceIsThreeTapsFromTheSplash) {
    SceneRun run("", Script()
                         .Tap(0.5, {600, 380, 80, 40})
                         .Tap(1.5, SceneRect("Menu", "MenuGUI", "QuickR"))
                         .Tap(2.5, SceneRect("TrackSelection", "Track1Panel", "SelectR")));
    run.Until(6);
    EXPECT_EQ(run.Scenes(),
              (std::vector<std::string>{"Splash", "Menu", "TrackSelection", "Track1"}));
    EXPECT_FALSE(myPosition::myXp.empty()) << "the race pays the track's prizes";
    EXPECT_CLEAN(run);
}
