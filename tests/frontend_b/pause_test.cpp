// The pause menu, scene changes through "Loading", relayed clicks, the quit button and the ad
// hooks.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/AdNetwork.h"
#include "game/frontend/LoadNextLevel.h"
#include "game/frontend/OnClickMsg.h"
#include "game/frontend/PauseButtons.h"
#include "game/frontend/ShowExitAd.h"
#include "game/frontend/ShowPause.h"

using namespace apex;
using front_test::Ear;
using front_test::Rig;

namespace {

// "Interstitial Ad" with its hook, and an ear noting what "NextLevel" held when each banner
// request arrived.
struct Ads {
    // Owned by the engine's object. Like the other pointers kept here, read it before the frame in
    // which a scene change takes effect.
    AdManager* manager;
    std::vector<std::string> nextLevelAtBanner;
    explicit Ads(Rig& rig) {
        GameObject& o = rig.engine.CreateObject("Interstitial Ad");
        manager = &o.AddComponent<AdManager>();
        // AdManager and Ear sit on the same object, so one "ShowBanner" reaches both: the manager
        // counts it and the ear looks at the store at that moment. The callback holds this and the
        // rig by reference, so an Ads must stay where it was built and not be copied.
        o.AddComponent<Ear>(std::vector<std::string>{"ShowBanner"}).also =
            [this, &rig](const std::string&) {
                // A key that was not stored reads as "" here. An empty entry thus means the banner
                // was asked for before "NextLevel" was written; the opposite order on exit would
                // note "Menu" instead.
                nextLevelAtBanner.push_back(rig.store.GetString("NextLevel"));
            };
    }
};

// A paused-race layout: two HUD parts, the pause menu with its three buttons, and the pause
// component. Everything starts in the next frame.
struct PauseScreen {
    GameObject* hud[2];
    GameObject* menu;
    ShowPause* pause;
    PauseButtons *resume, *restart, *exit;

    explicit PauseScreen(Rig& rig) {
        hud[0] = &rig.engine.CreateObject("Clock");
        hud[1] = &rig.engine.CreateObject("PauseButton");
        menu = &rig.engine.CreateObject("PauseMenu");
        // Hidden before the buttons are added, so they do not start until the pause shows the
        // menu.
        menu->SetActive(false);
        auto button = [&](const char* name) {
            return &rig.engine.CreateObject(name, menu).AddComponent<PauseButtons>();
        };
        resume = button("Resume");
        resume->isResume = true;
        // Resume stays in the scene and has to put the HUD back and hide the menu, so it alone of
        // the three buttons gets these references. Restart and exit leave the scene.
        resume->MainContents = {hud[0], hud[1]};
        resume->PauseMenu = menu;
        restart = button("Restart");
        restart->isRestart = true;
        exit = button("Exit");
        exit->isExit = true;
        pause = &rig.engine.CreateObject("Pauser").AddComponent<ShowPause>();
        pause->PauseMenu = menu;
        pause->myContents = {hud[0], hud[1]};
    }
    // True only when five things hold together: time stopped, audio paused, the menu open and both
    // HUD parts hidden. A half-made pause counts as not paused.
    bool Paused(Rig& rig) const {
        return rig.engine.time().timeScale() == 0 && rig.audio->paused() && menu->activeSelf() &&
               !hud[0]->activeSelf() && !hud[1]->activeSelf();
    }
};

// Leaves the HUD and the menu out on purpose of the check, because it has to hold for restart and
// exit too, which do not restore them.
bool Running(Rig& rig) {
    return rig.engine.time().timeScale() == 1 && !rig.audio->paused();
}

}  // namespace

TEST(Pause, TheButtonPausesAndAsksForOneBannerTheSystemPausesWithoutOne) {
    Rig rig;
    Ads ads(rig);
    PauseScreen s(rig);
    GameObject& button = rig.engine.CreateObject("PauseButtonRelay");
    auto& relay = button.AddComponent<OnClickMsg>();
    // The click travels from the relay to the pause component's object as "showMenu", the same
    // path a button in a scene takes.
    relay.mySpecs = &s.pause->gameObject();
    relay.msg = "showMenu";
    rig.Frame();
    // The test does not set fullScreenAd; the component finds the object by its name when it
    // starts, so the object must exist before this first frame.
    EXPECT_EQ(s.pause->fullScreenAd, rig.engine.Find("Interstitial Ad"));

    // The whole chain, from OnClick through showMenu to ShowBanner, runs inside this call, which
    // is why the checks follow without a frame between.
    button.Send("OnClick");
    EXPECT_TRUE(s.Paused(rig));
    EXPECT_EQ(ads.manager->received, std::vector<std::string>{"ShowBanner"});

    // Switching to another app and back: still paused, the menu open, no more banners.
    rig.engine.AppPause(true);
    rig.engine.AppPause(false);
    rig.Frames(3);
    EXPECT_TRUE(s.Paused(rig));
    EXPECT_EQ(ads.manager->received.size(), 1u);
    EXPECT_TRUE(rig.engine.log().Contains("AdManager: ShowBanner"));
}

TEST(Pause, ComingBackToTheAppFindsItPausedEvenWhenItWasRunning) {
    Rig rig;
    Ads ads(rig);
    PauseScreen s(rig);
    rig.Frame();
    // There is no AppPause(true) before it, so it is the return to the app by itself that pauses
    // the game.
    rig.engine.AppPause(false);
    EXPECT_TRUE(s.Paused(rig));
    EXPECT_TRUE(ads.manager->received.empty());
}

TEST(Pause, EveryWayOutLiftsThePauseFirst) {
    enum Way { kResume, kRestart, kExit };
    for (Way way : {kResume, kRestart, kExit}) {
        SCOPED_TRACE(way);
        Rig rig;
        Ads ads(rig);
        PauseScreen s(rig);
        // Starts the pause component, which looks up the ad object, before showMenu is called
        // directly.
        rig.Frame();
        s.pause->showMenu();
        rig.Frame();  // the menu's buttons start once it shows
        ASSERT_TRUE(s.Paused(rig));
        PauseButtons* button = way == kResume ? s.resume : way == kRestart ? s.restart : s.exit;
        button->OnClick();
        // Checked before the next frame: the time scale and the audio outlive the scene, so a
        // pause not lifted here would carry over into "Loading".
        EXPECT_TRUE(Running(rig));
        switch (way) {
            case kResume:
                EXPECT_TRUE(s.hud[0]->activeSelf() && s.hud[1]->activeSelf());
                EXPECT_FALSE(s.menu->activeSelf());
                // Resuming changes no scene, so no target may be left behind in the store.
                EXPECT_FALSE(rig.store.HasKey("NextLevel"));
                break;
            case kRestart:
                EXPECT_EQ(rig.store.GetString("NextLevel"), "Shop") << "the scene loaded now";
                break;
            case kExit:
                EXPECT_EQ(rig.store.GetString("NextLevel"), "Menu");
                // The pause's own banner, then exactly one from the exit, before "NextLevel".
                EXPECT_EQ(ads.nextLevelAtBanner, (std::vector<std::string>{"", ""}));
                break;
        }
        // Carries out the requested scene change. The checks on the menu, the HUD and the ads come
        // before it because they look at objects of the old scene.
        rig.Frame();
        EXPECT_EQ(rig.scenes->currentName(), way == kResume ? "Shop" : "Loading");
    }
}

TEST(Pause, WithoutAnAdObjectEverythingButTheBannerHappens) {
    Rig rig;
    PauseScreen s(rig);
    rig.Frame();
    s.pause->showMenu();
    rig.Frame();
    EXPECT_TRUE(s.Paused(rig));
    s.exit->OnClick();
    EXPECT_TRUE(Running(rig));
    EXPECT_EQ(rig.store.GetString("NextLevel"), "Menu");
    // Without an ad object the banner request is skipped altogether; sending it regardless would
    // show up as a missing receiver or an error.
    EXPECT_EQ(rig.engine.log().MissingReceivers(), 0);
    EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
}

TEST(LoadNextLevelButton, GoesThroughLoadingAndAsksForABannerOnlyWhenContinuing) {
    for (bool isContinue : {false, true}) {
        SCOPED_TRACE(isContinue);
        Rig rig;
        Ads ads(rig);
        GameObject& o = rig.engine.CreateObject("Continue");
        auto& button = o.AddComponent<LoadNextLevel>();
        button.NextLevel = "Race";
        button.isContinue = isContinue;
        rig.Frame();
        // The ad object is looked up only for a continue button; otherwise the pointer stays null
        // even though the object exists.
        EXPECT_EQ(button.fullScreenAd, isContinue ? rig.engine.Find("Interstitial Ad") : nullptr);
        // Sets up a paused game by hand, so the test can tell which half of the pause the button
        // undoes: the time scale but not the audio.
        rig.engine.time().SetTimeScale(0);
        rig.audio->SetPaused(true);
        o.Send("OnClick");
        EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
        EXPECT_TRUE(rig.audio->paused()) << "the audio pause is not this button's";
        EXPECT_EQ(rig.store.GetString("NextLevel"), "Race");
        EXPECT_EQ(ads.manager->received.size(), isContinue ? 1u : 0u);
        rig.Frame();
        EXPECT_EQ(rig.scenes->currentName(), "Loading");
    }
}

TEST(OnClickRelay, SendsItsMessageAndAMissingHandlerIsTheEnginesLogEntryOnly) {
    Rig rig;
    GameObject& target = rig.engine.CreateObject("Cycler");
    // Answers "fwd" and nothing else, which makes "Back" a message without a handler on an object
    // that does exist.
    auto& ear = target.AddComponent<Ear>(std::vector<std::string>{"fwd"});
    struct Case {
        GameObject* to;
        const char* msg;
        int missing;
        int warnings;
    };
    // The three outcomes are: delivered with nothing logged; a target without a handler, which the
    // engine counts as one missing receiver; and no target, where nothing is sent and one warning
    // is logged instead.
    const Case cases[] = {{&target, "fwd", 0, 0}, {&target, "Back", 1, 0}, {nullptr, "fwd", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // The cases share one rig, so the counts have to start from zero again for each.
        rig.engine.log().Clear();
        GameObject& o = rig.engine.CreateObject("Relay");
        auto& relay = o.AddComponent<OnClickMsg>();
        relay.mySpecs = c.to;
        relay.msg = c.msg;
        o.Send("OnClick");
        EXPECT_EQ(rig.engine.log().MissingReceivers(), c.missing);
        EXPECT_EQ(rig.engine.log().Count(LogLevel::Warning), c.warnings);
    }
    // One entry after three clicks: only the first case reached the ear.
    EXPECT_EQ(ear.got, std::vector<std::string>{"fwd"});
}

namespace {

// Stands in for a network that shows its own advertisement on exit, and keeps the order of the
// calls made to it.
class TakingNetwork : public AdNetwork {
  public:
    std::vector<std::string> calls;
    void Initialize(Engine&) override { calls.push_back("Initialize"); }
    void LoadAd(Engine&) override { calls.push_back("LoadAd"); }
    bool OfferExitAd(Engine&, std::string_view caller) override {
        calls.push_back("OfferExitAd " + std::string(caller));
        // True means the network has taken over the exit, so the button must not quit by itself;
        // the network later sends "exit" to the object named by caller.
        return true;
    }
};

}  // namespace

TEST(QuitButton, QuitsAtOnceUnlessTheAdNetworkTakesOver) {
    {
        Rig rig;
        GameObject& o = rig.engine.CreateObject("Quit");
        auto& quit = o.AddComponent<ShowExitAd>();
        rig.Frame();
        // With no network provided, a default one answers: it logs its calls and does not take
        // over the exit, so the quit goes ahead at once.
        EXPECT_TRUE(rig.engine.log().Contains("AdNetwork: Initialize"));
        EXPECT_TRUE(rig.engine.log().Contains("AdNetwork: LoadAd"));
        o.Send("OnClick");
        EXPECT_FALSE(rig.engine.QuitRequested()) << "not the quit button";
        quit.isExit = true;
        o.Send("OnClick");
        EXPECT_TRUE(rig.engine.log().Contains("AdNetwork: OfferExitAd Quit"));
        EXPECT_TRUE(rig.engine.QuitRequested());
    }
    {
        Rig rig;
        TakingNetwork network;
        // Must come before the first frame, in which the button starts and calls Initialize and
        // LoadAd.
        rig.engine.Provide<AdNetwork>(&network);
        GameObject& o = rig.engine.CreateObject("Quit");
        o.AddComponent<ShowExitAd>().isExit = true;
        rig.Frame();
        o.Send("OnClick");
        EXPECT_FALSE(rig.engine.QuitRequested());
        EXPECT_EQ(network.calls,
                  (std::vector<std::string>{"Initialize", "LoadAd", "OfferExitAd Quit"}));
        // The network, done with its advertisement, calls back by the object's name.
        rig.engine.Send(*rig.engine.Find("Quit"), "exit");
        EXPECT_TRUE(rig.engine.QuitRequested());
        // The engine holds a plain pointer, and network, declared after rig, is destroyed before
        // it. Taking the pointer back keeps the engine's teardown from seeing a dead object.
        rig.engine.Provide<AdNetwork>(nullptr);
    }
}
