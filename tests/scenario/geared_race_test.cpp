// The UI-toolkit races, headless: the intro and the label count, the bot riding to the
// results, the prize, and the pause menu's ways out.
#include <gtest/gtest.h>

#include <filesystem>

#include "GearedRaceReport.h"
#include "PlayerBot.h"
#include "game/Register.h"
#include "game/frontend/GarageGUI.h"
#include "game/frontend/MenuGUI.h"
#include "game/frontend/TrackGUI.h"
#include "game/player/BikeControl.h"
#include "game/race/FinishGame.h"
#include "game/race/RaceTracker.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/AppFinger.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

using apex::test::Finger;

// Runs one scene in a headless App on a store file of its own. The constructor adds the bot, the
// report and the finger as subsystems and opens the scene; after that time moves only when a test
// calls Until, Frames, Tap or UntilResults. The engine gets plain pointers to the helpers, which
// stay owned here, so the destructor takes them out again while the app still exists.
class GearedRace {
  public:
    explicit GearedRace(const std::string& scene, bool bot = true, int xp = 0) {
        // Counts the races made in this process, so that two alive at once, as in the whole-race
        // test, don't share a store; the process id keeps test runs side by side apart.
        static int n = 0;
        base_ = fs::temp_directory_path() /
                ("apex_geared_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = base_.string() + ".db";
        // The temporary store is gone by the end of this statement, before the App opens the same
        // file. With xp at 0 nothing is written and the race starts from an empty store.
        if (xp) SavedStore(o.store).SetInt("XP", xp);
        app_ = std::make_unique<App>(o);
        // Has to come before Open(), which brings up the scene built from these components.
        RegisterGameComponents(app_->components());
        if (bot) {
            bot_ = std::make_unique<PlayerBot>(app_->input());
            app_->engine().AddSubsystem(bot_.get());
        }
        app_->engine().AddSubsystem(&report_);
        finger_ = std::make_unique<Finger>(app_->input());
        app_->engine().AddSubsystem(finger_.get());
        app_->Open();
    }
    // The order matters: subsystems out of the engine first, then the app, and the files last,
    // since SQLite keeps its -wal and -shm files beside the database while it is open. Removing a
    // file that isn't there is no error.
    ~GearedRace() {
        app_->engine().RemoveSubsystem(&report_);
        app_->engine().RemoveSubsystem(finger_.get());
        if (bot_) app_->engine().RemoveSubsystem(bot_.get());
        app_.reset();
        for (const char* ext : {".db", ".db-wal", ".db-shm"}) fs::remove(base_.string() + ext);
    }
    App& app() { return *app_; }
    Engine& engine() { return app_->engine(); }
    // Runs frames up to an absolute time, not for a span; a time already past runs none. The clock
    // is the unscaled one, so this also works while the game is paused. The 1e-9 keeps a sum of
    // frame times that ends a hair below t from costing one frame more.
    void Until(double t) {
        while (engine().time().unscaledTime() + 1e-9 < t) app_->Frame(App::kHeadlessFrame);
    }
    nlohmann::json Summary() { return report_.Report(engine()); }
    // An object by name, or by path "Root/Child" for the HUD's parts.
    GameObject* Find(const std::string& path) {
        // Only the first slash splits: "PauseMenu/Resume" looks up the root "PauseMenu" and then
        // "Resume" below it. Without a slash the whole string is the root's name.
        const size_t slash = path.find('/');
        GameObject* root = engine().Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    // For objects the scene must have at that moment. Where a missing object is a fair answer, use
    // Find or Active.
    GameObject& Get(const std::string& name) {
        GameObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // False both for an object that isn't there and for one that is switched off, itself or
    // through a parent.
    bool Active(const std::string& name) {
        GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }
    // Taps the middle of a UI button (virtual units are pixels on the 1280 x 800 screen).
    void Tap(const std::string& button) {
        GameObject* o = Find(button);
        ASSERT_NE(o, nullptr) << button;
        TapAt(o->GetComponent<UiButton>()->rect);
    }
    void TapAt(const Rect& r) {
        // The finger plays the tap over several frames, so frames are run until it is done, and
        // then one more for the game to act on the release before the test looks.
        finger_->Tap(r);
        while (finger_->busy()) app_->Frame(App::kHeadlessFrame);
        app_->Frame(App::kHeadlessFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Frame(App::kHeadlessFrame);
    }
    // Rides until the results are up and time stands still behind them; at most `limit`.
    bool UntilResults(double limit) {
        auto shown = [&] {
            for (FinishGame* f : engine().FindObjectsOfType<FinishGame>())
                if (f->FinishMenu && f->FinishMenu->activeSelf()) return true;
            return false;
        };
        // Both are needed: the results can be showing while the clock still runs, and a scale of 0
        // alone could also be the pause menu.
        auto over = [&] { return shown() && engine().time().timeScale() == 0; };
        while (engine().time().unscaledTime() < limit && !over()) Frames(30);
        // The answer is worked out afresh after these frames, so it is false if the limit ran out
        // or the results didn't stay up. Looking only every 30 frames, the method can pass the
        // limit by up to 60.
        Frames(30);
        return over();
    }
    std::string Scene() { return app_->scenes().currentName(); }
    bool AudioPaused() { return engine().Get<AudioSystem>()->paused(); }

  private:
    fs::path base_;
    std::unique_ptr<Finger> finger_;
    std::unique_ptr<App> app_;
    std::unique_ptr<PlayerBot> bot_;
    GearedRaceReport report_;
};

}  // namespace

// The tests build their times on it: one label a second from 4 to 8 s, the HUD from 6 s on and the
// start at kIntro + 4, which is 8 s.
constexpr double kIntro = 4;  ///< s, the intro clip

TEST(GearedRace, IntroThenOneCountLabelASecondAndNobodyMovesBeforeTheStart) {
    GearedRace race("GearedTrack1", false);
    std::vector<Vec3> grid;
    for (const char* n : {"AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)"})
        grid.push_back(race.Get(n).transform().position());
    race.Until(kIntro - 0.5);
    EXPECT_TRUE(race.Get("Intro Rig").GetComponent<Camera>()->enabled()) << "the intro's view";
    EXPECT_FALSE(race.Get("Main Camera").GetComponent<Camera>()->enabled());
    // Each label is looked at in the middle of its second, so a frame more or less at a change
    // makes no difference.
    const std::pair<double, const char*> counts[] = {{kIntro + 0.5, "Count3"},
                                                     {kIntro + 1.5, "Count2"},
                                                     {kIntro + 2.5, "Count1"},
                                                     {kIntro + 3.5, "Count0"}};
    for (const auto& [t, label] : counts) {
        race.Until(t);
        SCOPED_TRACE(label);
        // Checks all four labels each time, so one that stays on beside the next fails too.
        for (const char* other : {"Count0", "Count1", "Count2", "Count3"})
            EXPECT_EQ(race.Active(other), std::string(other) == label);
        // False at 4.5 and 5.5 s, true at 6.5 and 7.5 s: the HUD comes up with Count1.
        EXPECT_EQ(race.Active("HUD"), t > kIntro + 2);
    }
    EXPECT_EQ(race.Get("Count0").GetComponent<UiLabel>()->text, "Go!");
    // Just short of the start at 8 s, the last moment at which the bikes must still be held.
    race.Until(kIntro + 3.95);
    for (size_t i = 0; i < grid.size(); ++i) {
        const auto* b = race.engine().Find(std::string(i == 0   ? "AI_Motorbike"
                                                       : i == 1 ? "AI_Motorbike (1)"
                                                                : "AI_Motorbike (3)"));
        EXPECT_FALSE(b->GetComponent<BikeControl>()->CanControl);
        EXPECT_LT(glm::distance(b->transform().position(), grid[i]), 0.3f) << "nobody rides";
    }
    race.Until(kIntro + 4.1);
    EXPECT_EQ(race.engine().Find("Intro Rig"), nullptr);
    EXPECT_TRUE(race.Get("Main Camera").GetComponent<Camera>()->enabled());
    race.Until(kIntro + 8);
    EXPECT_GT(glm::distance(race.Get("AI_Motorbike").transform().position(), grid[0]), 10.0f);
}

// Each track in a test of its own: a whole race and a second one without the player.
class GearedRaceOnTrack : public testing::TestWithParam<const char*> {};

TEST_P(GearedRaceOnTrack, TheBotRidesToResultsThatMatchTheTrackerAndThePrizeIsPaid) {
    const char* scene = GetParam();
    GearedRace race(scene);
    ASSERT_TRUE(race.UntilResults(400));
    const auto s = race.Summary();
    ASSERT_TRUE(s["finished"].get<bool>());
    ASSERT_TRUE(s["results"]["shown"].get<bool>());
    EXPECT_EQ(s["lap_text"], "Finished");
    // std::stoi reads the leading number and ignores what follows it; text that doesn't start with
    // a number makes it throw.
    const int place = std::stoi(s["position_text"].get<std::string>());
    // Entry 0 of "bikes" is the player's; the computer riders follow from 1 on, which is why the
    // loops further down start there.
    EXPECT_EQ(place, s["bikes"][0]["place"]) << "the text is the tracker's place";
    const char* places[] = {"1st", "2nd", "3rd", "4th"};
    const int prizes[] = {250, 150, 50, 0};
    EXPECT_EQ(s["results"]["place"], places[place - 1]);
    EXPECT_EQ(s["results"]["outcome"], place <= 3 ? "You Win" : "Failed");
    // Third place reads "$50", while fourth shows the fixed text "$000" though its prize is 0 as
    // well.
    EXPECT_EQ(s["results"]["prize"], place <= 3 ? "$" + std::to_string(prizes[place - 1]) : "$000");
    EXPECT_EQ(s["results"]["time"], s["clock"]);
    // The store began empty, so these are whole amounts and not increases: second place leaves 150
    // credits and Rank 1, fourth leaves 0 and 0.
    EXPECT_EQ(s["store_after"]["Credits"], prizes[place - 1]);
    EXPECT_EQ(s["store_after"]["Rank"], place <= 3 ? 1 : 0);
    EXPECT_EQ(s["store_after"]["MissionTime"], s["time_ms"]);
    EXPECT_EQ(s["store_after"]["WinStatus"], place <= 3 ? "Win" : "Failed");
    EXPECT_EQ(race.engine().time().timeScale(), 0.0f) << "time stands at the results";
    const double mine = s["bikes"][0]["laps_done_s"];
    // The report's own lap timing is in seconds and the race clock in milliseconds; 50 ms between
    // them is about three frames at 60 a second.
    EXPECT_NEAR(mine * 1000, s["time_ms"].get<double>(), 50);
    for (const auto& b : s["bikes"]) {
        SCOPED_TRACE(b["name"].get<std::string>());
        EXPECT_LT(b["longest_gap_s"].get<double>(), 10.0);
    }
    EXPECT_EQ(race.engine().log().MissingReceivers(), 0);

    // Time stands still soon after the player's finish, so a computer rider behind never
    // completes in that run. The same race with the player's bike lifted out of the way
    // (held high above its grid place, so nobody finishes for it) lets every computer rider
    // complete, and each must take at most half as long again as the player did.
    GearedRace alone(scene, false);
    GameObject& me = alone.Get("Player_Motorbike");
    // Kinematic, so gravity doesn't bring it back down from 500 m.
    me.GetComponent<RigidBody>()->EditSettings().isKinematic = true;
    me.transform().SetPosition(me.transform().position() + Vec3(0, 500, 0));
    // The riders are let go at kIntro + 4, so a player time of 200 s gives them until 8 + 300 =
    // 308 s.
    const double limit = kIntro + 4 + 1.5 * mine;
    auto allDone = [&] {
        const auto a = alone.Summary()["bikes"];
        // A negative "laps_done_s" marks a bike that hasn't completed its laps; the player's entry
        // is passed over, as that bike never rides here.
        for (size_t i = 1; i < a.size(); ++i)
            if (a[i]["laps_done_s"].get<double>() < 0) return false;
        return true;
    };
    while (alone.engine().time().unscaledTime() < limit && !allDone()) alone.Frames(60);
    const auto a = alone.Summary();
    for (size_t i = 1; i < a["bikes"].size(); ++i) {
        const auto& b = a["bikes"][i];
        SCOPED_TRACE(b["name"].get<std::string>());
        EXPECT_EQ(b["laps"], 3);
        EXPECT_GT(b["laps_done_s"].get<double>(), 0) << "completed the race";
        EXPECT_LT(b["laps_done_s"].get<double>(), 1.5 * mine);
        EXPECT_LT(b["longest_gap_s"].get<double>(), 10.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, GearedRaceOnTrack, testing::Values("GearedTrack1", "GearedTrack2"),
                         [](const auto& info) { return std::string(info.param); });

TEST(GearedRace, TheSameSeedRidesTheSameRace) {
    std::string hash[2];
    // The first race is destroyed at the end of its pass, before the second is built on a fresh
    // store, so they share only the scene and the default options. Sixty seconds take in the
    // intro, the count and 52 s of riding, the bot's included.
    for (auto& h : hash) {
        GearedRace race("GearedTrack2");
        race.Until(60);
        h = race.app().Report()["state_hash"];
    }
    EXPECT_EQ(hash[0], hash[1]);
}

TEST(GearedRace, EveryWayOutOfThePauseMenuLiftsThePauseFirst) {
    struct Case {
        const char* button;
        const char* scene;  // where it leads, through "Loading"
    };
    const Case cases[] = {{"PauseMenu/Resume", "GearedTrack1"},
                          {"PauseMenu/Restart", "GearedTrack1"},
                          {"PauseMenu/Exit", "Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new race for each button, because Restart and Exit leave the scene.
        GearedRace race("GearedTrack1");
        race.Until(kIntro + 8);
        race.Tap("HUD/Pause");
        ASSERT_TRUE(race.Active("PauseMenu"));
        EXPECT_FALSE(race.Active("HUD"));
        EXPECT_EQ(race.engine().time().timeScale(), 0.0f);
        EXPECT_TRUE(race.AudioPaused());
        // Leaving the app and coming back finds it still paused.
        race.engine().AppPause(true);
        race.engine().AppPause(false);
        race.Frames(30);
        EXPECT_TRUE(race.Active("PauseMenu"));
        EXPECT_EQ(race.engine().time().timeScale(), 0.0f);
        race.Tap(c.button);
        // Looked at right after the tap, before the 240 frames in which the next scene loads, so
        // the button itself has to lift the pause. If the scale stayed at 0, what comes next would
        // start with time standing still.
        EXPECT_EQ(race.engine().time().timeScale(), 1.0f);
        EXPECT_FALSE(race.AudioPaused());
        race.Frames(240);
        EXPECT_EQ(race.Scene(), c.scene);
        // The scene's name can't tell Resume from Restart, but the HUD can be asked about only
        // after Resume: a restarted race goes through its intro again and shows no HUD until
        // kIntro + 2.
        if (std::string(c.button) == "PauseMenu/Resume") {
            EXPECT_TRUE(race.Active("HUD"));
            EXPECT_FALSE(race.Active("PauseMenu"));
        }
    }
}

TEST(GearedRace, TheSystemPausingTheAppOpensThePauseMenu) {
    GearedRace race("GearedTrack2");
    race.Until(kIntro + 6);
    // No AppPause(false) follows, so the menu must open on the pause itself and not on the return
    // to the app.
    race.engine().AppPause(true);
    race.Frames(2);
    EXPECT_TRUE(race.Active("PauseMenu"));
    EXPECT_EQ(race.engine().time().timeScale(), 0.0f);
    EXPECT_TRUE(race.AudioPaused());
}

TEST(GearedRace, ABrakeZoneMakesAnAiBikeLiftOffAndASideRayBrakesItBesideAnother) {
    GearedRace race("GearedTrack1");
    std::vector<BikeControl*> ai;
    for (const char* n : {"AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)"})
        ai.push_back(race.Get(n).GetComponent<BikeControl>());
    bool coasted = false, sideBraked = false;
    int coastFrames = 0;
    float slowest = 1e9f, fastest = 0;
    // Up to two minutes, until all of it has been seen and a second of coasting checked.
    auto seen = [&] {
        // Needs at least 60 frames of coasting, one second. The speeds start at 1e9 and 0, so the
        // comparison stays false until a bike has coasted in a zone.
        return coastFrames >= 60 && sideBraked && slowest < fastest - 5 &&
               race.engine().log().Contains("Checked");
    };
    for (int f = 0; f < 120 * 60 && !seen(); ++f) {
        race.Frames(1);
        for (BikeControl* b : ai) {
            // In a zone before a bend: threshold 0.3, so steering that hard gives no throttle.
            if (b->steerSet == 0.3f && std::abs(b->steerAmount) >= 0.3f && b->CanControl) {
                // Checked on each such frame, not once: at the threshold or beyond it, to either
                // side, the throttle has to be fully closed.
                EXPECT_EQ(b->accelFwd, 0.0f);
                coasted = true;
                ++coastFrames;
                slowest = std::min(slowest, b->speed);
            }
            // Taken from any bike in a zone, steering or not, while `slowest` counts only coasting
            // ones; both run over the three bikes together.
            if (b->steerSet == 0.3f) fastest = std::max(fastest, b->speed);
            // Counts a brake only while the other brake flag is down, so braking that raises both
            // isn't taken for the side ray's. Once seen it stays true.
            sideBraked |= b->brake && !b->fuckingbrake;
        }
    }
    EXPECT_TRUE(coasted);
    EXPECT_LT(slowest, fastest - 5) << "lifting off in the zone slows it";
    EXPECT_TRUE(sideBraked) << "another bike close on the left";
    EXPECT_TRUE(race.engine().log().Contains("Checked"));
}

TEST(GearedRace, FromTheSplashToAGearedRaceAndBackWithThePrizeInTheStore) {
    // The folder outlives the app, so SQLite's -wal and -shm files go with it.
    apex::test::TempDir dir;
    const fs::path store = dir.path() / "store.db";
    SavedStore(store.string()).SetInt("XP", 1000);  // enough for the geared tracks
    AppOptions o;
    o.headless = true;
    o.content = APEX_CONTENT_DIR;
    o.store = store.string();
    App app(o);
    RegisterGameComponents(app.components());
    apex::test::AppFinger finger(app);
    PlayerBot bot(app.input());
    GearedRaceReport report;
    app.engine().AddSubsystem(&bot);
    app.engine().AddSubsystem(&report);
    app.Open();
    finger.Wait(1);
    finger.Tap({600, 380, 80, 40});
    ASSERT_EQ(app.scenes().currentName(), "Menu");
    finger.Tap(app.engine().FindObjectOfType<MenuGUI>()->QuickR);
    ASSERT_EQ(app.scenes().currentName(), "TrackSelection");
    TrackGUI* geared = nullptr;
    // Up to six looks at the tracks on offer, with a tap on the right arrow after each one that
    // doesn't find it. The tap comes after the search, so a track already there is found without
    // moving on.
    for (int step = 0; step < 6 && !geared; ++step) {
        for (TrackGUI* t : app.engine().FindObjectsOfType<TrackGUI>())
            if (t->TrackName == "GearedTrack1") geared = t;
        if (!geared) finger.Tap(app.engine().FindObjectOfType<GarageGUI>()->R_ArrowR);
    }
    ASSERT_NE(geared, nullptr) << "offered next to the other tracks";
    EXPECT_FALSE(geared->locked);
    finger.Tap(geared->SelectR);
    ASSERT_EQ(app.scenes().currentName(), "GearedTrack1");
    // At most 24000 frames, 400 s at 60 a second. Running out isn't reported here; the check that
    // the results are shown catches it.
    for (int i = 0; i < 400 * 60; ++i) {
        app.Frame(App::kHeadlessFrame);
        // Find may give null while there is no such object, so that is tested before its state.
        if (GameObject* r = app.engine().Find("Results"); r && r->activeSelf()) break;
    }
    finger.Wait(2);
    const auto s = report.Report(app.engine());
    ASSERT_TRUE(s["results"]["shown"].get<bool>());
    const int place = std::stoi(s["position_text"].get<std::string>());
    const int prizes[] = {250, 150, 50, 0};
    // The button named "Menu" under the results, not the scene of that name.
    Transform* menu = app.engine().Find("Results")->transform().Find("Menu");
    ASSERT_NE(menu, nullptr);
    finger.Tap(menu->gameObject().GetComponent<UiButton>()->rect);
    // Time for the "Loading" scene to pass; it has an entry of its own in the list of screens
    // below.
    finger.Wait(3);
    EXPECT_EQ(app.scenes().currentName(), "Menu");
    // The results stopped time, and the way out has to start it again or the menu would stand
    // still.
    EXPECT_EQ(app.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(app.store()->GetInt("Credits"), prizes[place - 1]);
    EXPECT_EQ(app.store()->GetString("GearedTrack1"), "Unlocked");
    std::vector<std::string> names;
    const auto screens = app.Report()["screens"];
    for (const auto& sc : screens) names.push_back(sc["scene"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Splash", "Menu", "TrackSelection", "GearedTrack1",
                                               "Loading", "Menu"}));
    // Entry 3 is the race itself, so the prize must have been stored before the player left its
    // screen, not on the way through "Loading" or in the menu.
    EXPECT_EQ(screens[3]["changes"]["Credits"]["to"], prizes[place - 1]);
    // The report and the bot are locals declared after the app and so are destroyed before it; the
    // engine must let go of its pointers to them first.
    app.engine().RemoveSubsystem(&report);
    app.engine().RemoveSubsystem(&bot);
}
