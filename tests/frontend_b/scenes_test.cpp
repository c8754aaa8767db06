// The shipped scenes "PlayerSelection" and "Loading", headless, driven by scripted taps.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "FrontRig.h"
#include "game/frontend/LoadingScreen.h"
#include "platform/render/MeshRenderer.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// The shipped scenes beside a stand-in "Menu" and a "Splash" that leaves the music player
// running across loads, in the order of the game's build list.
struct ShippedScenes : front_test::TempFiles {
    // The base is given five scene names, and three of them are then replaced by the files from
    // the content directory. "Menu" keeps whatever the base put there, so tests that end in the
    // menu check only its name.
    ShippedScenes() : TempFiles({"Splash", "Menu", "PlayerSelection", "Loading", "Track2"}) {
        Scene("Splash", R"({"objects": [{"name": "MusicManager", "components": [
            {"type": "AudioSource", "fields": {"playOnAwake": false}},
            {"type": "MusicManager"}, {"type": "DontDestry"}]}]})");
        // The copies go to paths the base may already have filled, so overwrite_existing is
        // needed: without it copy_file reports an error for a target that exists.
        for (const char* s : {"PlayerSelection", "Loading", "Track2"})
            fs::copy_file(fs::path(APEX_CONTENT_DIR) / "scenes" / (std::string(s) + ".scene.json"),
                          root / "scenes" / (std::string(s) + ".scene.json"),
                          fs::copy_options::overwrite_existing);
    }
    // Opens the same store path that the tests later hand to AppRun. The local store is destroyed
    // on return, so call this before the run is built, or the scenes start without the seeded
    // values.
    void Seed(const std::function<void(SavedStore&)>& write) const {
        SavedStore s(store());
        write(s);
    }
};

// A JSONL input script of taps (virtual-screen points, top-left) and key presses.
class Script {
  public:
    // The callers measure y from the top, while the script line holds 800 - y: a tap at y 345 is
    // written as 455. The finger lifts 0.1 s after it lands, and each tap uses touch id 0, so a
    // second tap must start after that.
    Script& Tap(double t, float x, float y) {
        Line(t, "\"touch\":\"begin\",\"id\":0,\"x\":" + Num(x) + ",\"y\":" + Num(800 - y));
        return Line(t + 0.1, "\"touch\":\"end\",\"id\":0");
    }
    // Keys go down 0.1 s apart and each is held for 0.05 s. "ann" typed from 0.8 goes down at 0.8,
    // 0.9 and 1.0 and is finished at 1.05, well before the OK tap at 1.3.
    Script& Type(double t, const std::string& keys) {
        for (char k : keys) {
            Line(t, "\"key\":\"down\",\"name\":\"" + std::string(1, k) + "\"");
            Line(t + 0.05, "\"key\":\"up\",\"name\":\"" + std::string(1, k) + "\"");
            t += 0.1;
        }
        return *this;
    }
    Script& Key(double t, const std::string& name) {
        Line(t, "\"key\":\"down\",\"name\":\"" + name + "\"");
        return Line(t + 0.05, "\"key\":\"up\",\"name\":\"" + name + "\"");
    }
    // The unnamed stream closes at the end of its statement, so the whole script is on disk before
    // the path is returned and a run opens it.
    std::string Save(const fs::path& file) const {
        std::ofstream(file) << text_.str();
        return file.string();
    }

  private:
    // Default stream formatting keeps six significant digits, which hides the rounding noise of
    // sums such as 0.5 + 0.1 and writes them as 0.6.
    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // Lines are stored in call order and are not sorted by time, so a test has to add its steps
    // with rising times.
    Script& Line(double t, const std::string& body) {
        text_ << "{\"t\":" << Num(t) << "," << body << "}\n";
        return *this;
    }
    std::ostringstream text_;
};

// A name that is not found gives false just like a hidden object, so a false answer does not tell
// the two apart.
bool Active(front_test::AppRun& run, const char* name) {
    GameObject* o = run.Find(name);
    return o && o->activeInHierarchy();
}
// Both the object and its UiLabel must exist, since neither pointer is checked.
std::string Text(front_test::AppRun& run, const char* name) {
    return run.Find(name)->GetComponent<UiLabel>()->text;
}

}  // namespace

TEST(PlayerSelectionScene, EveryScreenIsReachedByTapsAndDoesWhatItShows) {
    ShippedScenes files;
    // No name is stored, so the prompt comes up first. The credits cover the three purchases
    // below: 3000 less 500 for the bike, 400 for the rider and 800 for the track leaves 1300.
    files.Seed([](SavedStore& s) { s.SetInt("Credits", 3000); });
    Script script;
    script.Tap(0.5, 640, 345)
        .Type(0.8, "ann")
        .Tap(1.3, 800, 515)    // name, OK
        .Tap(2.0, 380, 295)    // BIKES
        .Tap(2.5, 460, 733)    // NEXT BIKE
        .Tap(3.0, 980, 505)    // BUY
        .Tap(3.5, 980, 505)    // SELECT
        .Tap(4.0, 160, 733)    // BACK
        .Tap(4.5, 900, 295)    // RIDERS
        .Tap(5.0, 460, 733)    // NEXT RIDER
        .Tap(5.5, 980, 505)    // BUY
        .Tap(6.0, 980, 505)    // SELECT
        .Tap(6.5, 160, 733)    // BACK
        .Tap(7.0, 900, 515)    // SETTINGS
        .Tap(7.5, 640, 240)    // MUSIC
        .Tap(8.0, 640, 430)    // TILT
        .Tap(8.5, 160, 733)    // BACK
        .Tap(9.0, 380, 515)    // TRACKS
        .Tap(9.5, 380, 410)    // Track2: buy
        .Key(10.0, "escape")   // back to the hub
        .Tap(11.0, 380, 515)   // TRACKS
        .Tap(11.5, 380, 410);  // Track2: race
    // The run starts in "Splash" and moves on by code, so that the music player made there is
    // carried into the shop. Each Until below stops between two scripted taps, so moving a tap
    // means moving the checks around it.
    front_test::AppRun run(files.root.string(), files.store(), "Splash",
                           script.Save(files.root / "taps.jsonl"));
    SavedStore* store = run.app().store();
    run.app().scenes().LoadScene("PlayerSelection");
    run.Frame();
    ASSERT_EQ(run.scene(), "PlayerSelection");
    // This pointer is used again at 8.4 s, which works because the object outlives scene loads and
    // the shop scene stays loaded in between.
    auto* music = run.Find("MusicManager")->GetComponent<AudioSource>();

    // 0.4 s is before the first tap, so this is the scene as it opens by itself.
    run.Until(0.4);
    EXPECT_TRUE(Active(run, "ProfilePanel"));
    EXPECT_FALSE(Active(run, "Hub"));
    run.Until(1.7);
    EXPECT_EQ(store->GetString("ProfileName"), "ann");
    EXPECT_FALSE(Active(run, "ProfilePanel"));
    EXPECT_TRUE(Active(run, "Hub") && Active(run, "TopBar"));
    EXPECT_EQ(Text(run, "RiderName"), "ann");
    EXPECT_EQ(Text(run, "CreditManager"), "3000");
    EXPECT_FALSE(music->mute);

    run.Until(2.4);
    EXPECT_TRUE(Active(run, "BikePanel_0"));
    EXPECT_FALSE(Active(run, "Hub"));
    EXPECT_EQ(store->GetString("CBR_1"), "Unlocked");
    EXPECT_FALSE(store->HasKey("CBR_2")) << "a panel writes its key when it starts";
    // The object is looked up on each call, so the name returned is that of the texture worn at
    // that moment.
    auto frame = [&] {
        return run.Find("BikeFrame")->GetComponent<MeshRenderer>()->texture->name();
    };
    EXPECT_EQ(frame(), "ShopBike_0");
    run.Until(2.9);
    EXPECT_TRUE(Active(run, "BikePanel_1"));
    EXPECT_EQ(frame(), "ShopBike_1");
    // NEXT BIKE was tapped at 2.5 s, which showed the second panel for the first time. Starting it
    // wrote the key that was still absent at 2.4 s.
    EXPECT_EQ(store->GetString("CBR_2"), "Locked");
    EXPECT_EQ(Text(run, "BikePrice_1"), "500");
    run.Until(3.4);
    EXPECT_EQ(store->GetString("CBR_2"), "Unlocked");
    EXPECT_EQ(store->GetInt("Credits"), 2500);
    EXPECT_EQ(Text(run, "CreditManager"), "2500");
    run.Until(3.9);
    EXPECT_EQ(store->GetInt("SelectedIndex"), 1);
    EXPECT_TRUE(Active(run, "BikeSelected_1"));

    run.Until(6.4);
    EXPECT_EQ(store->GetString("Player_2"), "Unlocked");
    EXPECT_EQ(store->GetInt("SelectedPlayer"), 1);
    EXPECT_EQ(store->GetInt("Credits"), 2100);
    EXPECT_EQ(run.Find("RiderHelmet")->GetComponent<MeshRenderer>()->texture->name(),
              "ShopRider_1");

    run.Until(7.4);
    EXPECT_TRUE(Active(run, "Settings"));
    // Nothing seeded this key. The value is there before MUSIC is tapped at 7.5 s, because showing
    // the toggle on a first run saves music as on.
    EXPECT_EQ(store->GetInt("Music"), 1);
    run.Until(8.4);
    EXPECT_EQ(store->GetInt("Music"), 0);
    EXPECT_FALSE(run.Find("MusicToggle")->GetComponent<UiToggle>()->isOn);
    EXPECT_TRUE(music->mute) << "the music player kept from the splash hears the toggle";
    EXPECT_EQ(store->GetString("Controls"), "Sensor");
    EXPECT_FALSE(run.Find("TouchToggle")->GetComponent<UiToggle>()->isOn);

    // This stops after the first tap on the Track2 card and before Escape at 10.0 s. The first tap
    // spends 800 of the 2100 credits, and only the later tap on the same card, at 11.5 s, starts
    // the race.
    run.Until(9.9);
    EXPECT_EQ(store->GetString("Track2"), "Unlocked");
    EXPECT_EQ(store->GetInt("Credits"), 1300);
    EXPECT_EQ(run.scene(), "PlayerSelection") << "buying does not start the race";

    run.Until(10.4);
    EXPECT_FALSE(Active(run, "TrackShop"));
    EXPECT_TRUE(Active(run, "Hub") && Active(run, "TopBar")) << "Escape is the BACK button";
    EXPECT_EQ(Text(run, "CreditManager"), "1300");

    // The race tap lifts at 11.6 s, which leaves 1.4 s for "Loading" to come up and hand over to
    // the track.
    run.Until(13.0);
    EXPECT_EQ(store->GetString("NextLevel"), "Track2");
    EXPECT_EQ(run.scene(), "Track2");
    // "PlayerSelection" stands here once although many screens were visited, because the shop
    // screens are panels of one scene and switching between them loads nothing.
    const std::vector<std::string> path = {"Splash", "PlayerSelection", "Loading", "Track2"};
    EXPECT_EQ(run.app().scenes().History(), path);
    EXPECT_EQ(run.Errors(), 0);
    EXPECT_EQ(run.Missing(), 0);
}

// TRACKS turns the hub away: it slides out to the left and goes, while the track cards, shown at
// once, slide in from the right and settle where their rectangles say.
TEST(PlayerSelectionScene, TracksSlidesTheHubOutAndTheCardsIn) {
    ShippedScenes files;
    // With a stored name the hub comes up instead of the name prompt, so the only tap needed is
    // TRACKS.
    files.Seed([](SavedStore& s) { s.SetString("ProfileName", "Bo"); });
    Script script;
    script.Tap(1.0, 380, 515);  // TRACKS
    front_test::AppRun run(files.root.string(), files.store(), "PlayerSelection",
                           script.Save(files.root / "taps.jsonl"));
    const char* kHub = "SHOP: WHAT DO YOU WANT TO CHANGE?";
    const char* kCards = "Buy a track with credits, then tap it to race.";
    // Gives the left edge at which a text is currently drawn, or nothing when the text is not on
    // screen. The samples below therefore hold only frames in which the text could be seen.
    auto drawnX = [&](const char* text) -> std::optional<float> {
        const GuiItem* item = Gui::Of(run.engine()).FindText(text);
        return item ? std::optional<float>(item->virtualRect.x) : std::nullopt;
    };
    run.Until(0.95);
    ASSERT_EQ(drawnX(kHub), 140.0f) << "slid in and settled";
    EXPECT_FALSE(drawnX(kCards));

    // The tap lifts at 1.1 s; each frame after it the hub is further out and the cards further in.
    run.Until(1.1);
    // The two lists can differ in length, since the hub stops being drawn while the cards go on to
    // their resting place.
    std::vector<float> hub, cards;
    while (run.engine().time().unscaledTime() < 1.75) {
        run.Frame();
        if (auto x = drawnX(kHub)) hub.push_back(*x);
        if (auto x = drawnX(kCards)) cards.push_back(*x);
    }
    ASSERT_GE(hub.size(), 5u) << "seen sliding for a few frames";
    EXPECT_LT(hub.size(), 20u) << "gone after a third of its clip";
    // The hub must move in each frame, so the comparison is strict. The cards come to rest at 40
    // and then repeat that value, so theirs allows equal neighbours.
    for (size_t i = 1; i < hub.size(); ++i) EXPECT_LT(hub[i], hub[i - 1]);
    // The hub rests at 140, so its last drawn position has to be left of -160, at least 300 points
    // out.
    EXPECT_LT(hub.back(), 140 - 300);
    EXPECT_FALSE(Active(run, "Hub"));
    ASSERT_GE(cards.size(), 30u);
    EXPECT_GT(cards.front(), 40 + 600) << "came in from the right";
    for (size_t i = 1; i < cards.size(); ++i) EXPECT_LE(cards[i], cards[i - 1]);
    EXPECT_FLOAT_EQ(cards.back(), 40);
    EXPECT_EQ(run.Errors(), 0);
}

// Every shop screen has a way back, by its button and by the back key (Escape, a pad's B):
// screen -> where the back key goes.
TEST(PlayerSelectionScene, TheWaysBackAndTheQuitButton) {
    // A negative x cannot be a tap on the screen, so it marks the back key, and the loop below
    // tests only x.
    constexpr std::pair<float, float> kEscape{-1, -1};
    struct Case {
        const char* what;
        bool named;  // a name is stored: the hub, not the name prompt, comes up
        std::vector<std::pair<float, float>> taps;
        const char* endsIn;  // a scene, a shown screen of this one, or "quit"
    };
    // Cases with one step act on the screen that opens first. Cases with two steps open a shop
    // screen and then leave it.
    const Case cases[] = {
        {"hub MAIN MENU", true, {{640, 705}}, "Menu"},
        {"hub Escape", true, {kEscape}, "Menu"},
        {"name prompt BACK", false, {{480, 515}}, "Menu"},
        {"name prompt Escape", false, {kEscape}, "Menu"},
        {"bikes Escape", true, {{380, 295}, kEscape}, "Hub"},
        {"riders Escape", true, {{900, 295}, kEscape}, "Hub"},
        {"tracks Escape", true, {{380, 515}, kEscape}, "Hub"},
        {"settings Escape", true, {{900, 515}, kEscape}, "Hub"},
        {"settings QUIT GAME", true, {{900, 515}, {1070, 733}}, "quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedScenes files;
        if (c.named) files.Seed([](SavedStore& s) { s.SetString("ProfileName", "Bo"); });
        Script script;
        // The first step falls at 1.0 s and the second at 1.5 s. The run goes on for 1.2 s after
        // the last one, to 2.2 or 2.7 s, so that slides and scene changes can finish.
        double t = 0.5;
        for (auto [x, y] : c.taps) {
            t += 0.5;
            if (x < 0)
                script.Key(t, "escape");
            else
                script.Tap(t, x, y);
        }
        front_test::AppRun run(files.root.string(), files.store(), "PlayerSelection",
                               script.Save(files.root / "taps.jsonl"));
        run.Until(t + 1.2);
        const std::string ends = c.endsIn;
        if (ends == "quit") {
            EXPECT_TRUE(run.engine().QuitRequested());
            EXPECT_EQ(run.scene(), "PlayerSelection");
        } else if (ends == "Hub") {
            // "Hub" is a panel and not a scene, so the scene name must stay the same while the
            // panel is shown.
            EXPECT_EQ(run.scene(), "PlayerSelection");
            EXPECT_TRUE(Active(run, "Hub"));
            EXPECT_FALSE(run.engine().QuitRequested());
        } else {
            EXPECT_EQ(run.scene(), ends);
            // Leaving for another scene also stores its name under the key that "Loading" reads,
            // and time must run at normal speed on arrival.
            EXPECT_EQ(run.app().store()->GetString("NextLevel"), ends);
            EXPECT_EQ(run.engine().time().timeScale(), 1.0f);
        }
        EXPECT_EQ(run.Errors(), 0);
        EXPECT_EQ(run.Missing(), 0);
    }
}

TEST(LoadingScene, GoesOnToAGoodNameAndRefusesABadOneWithAWayBack) {
    struct Case {
        const char* next;
        const char* endsIn;
    };
    // The first name is a scene of the build list and goes through without help. The refused names
    // stay on "Loading" until the tap at 1.5 s brings them to the menu.
    const Case cases[] = {{"PlayerSelection", "PlayerSelection"},
                          {"../x", "Menu"},
                          {"", "Menu"},
                          {"NoSuchScene", "Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        ShippedScenes files;
        files.Seed([&](SavedStore& s) { s.SetString("NextLevel", c.next); });
        Script script;
        script.Tap(1.5, 640, 515);  // where the way back is, if there is one
        front_test::AppRun run(files.root.string(), files.store(), "Loading",
                               script.Save(files.root / "taps.jsonl"));
        run.Until(0.2);
        // The pointer belongs to the "Loading" scene, so it is read at 0.2 s, before the run goes
        // on and the scene is left.
        auto* screen = run.Find("LoadingScreen")->GetComponent<LoadingScreen>();
        const bool good = std::string(c.endsIn) != "Menu";
        EXPECT_EQ(screen->refused, !good);
        EXPECT_NE(Gui::Of(run.engine()).FindText(good ? "Loading..." : "BACK TO MENU"), nullptr);
        run.Until(2.0);
        EXPECT_EQ(run.scene(), c.endsIn);
        EXPECT_EQ(run.Errors(), 0);
        EXPECT_EQ(run.Missing(), 0);
    }
}
