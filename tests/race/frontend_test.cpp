/*
 * Checks the camera's sound cues, the music object's mute setting and the components that take the
 * place of the ads and game-services plug-ins. The tests reach them by message name through the
 * engine, then read the audio history, the saved store, the received lists and the log. Each test
 * destroys its scene objects itself before its local variables go.
 */
#include <gtest/gtest.h>

#include <optional>

#include "RaceRig.h"
#include "game/frontend/AdMobManager.h"
#include "game/frontend/MusicManager.h"
#include "game/frontend/PlayFX.h"
#include "game/frontend/PlayServices.h"

using namespace apex;
using race_test::Rig;

TEST(PlayFX, EachCueIsAOneShotAtItsVolumeAndTheyOverlap) {
    Rig rig;
    // 8000 samples at 8000 Hz last one second, so each sound is still playing when the next one is
    // asked for.
    AudioClip click("Click", 8000, std::vector<int16_t>(8000, 0));
    AudioClip buy("Buy", 8000, std::vector<int16_t>(8000, 0));
    AudioClip crash("Crash", 8000, std::vector<int16_t>(8000, 0));
    GameObject& cam = rig.engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<AudioSource>().playOnAwake = false;
    auto& fx = cam.AddComponent<PlayFX>();
    fx.click = &click;
    fx.buy = &buy;
    fx.crash = &crash;
    rig.Frame();
    // All four cues go out between two frames; four history entries show that none replaces
    // another, not even the repeated Click.
    for (const char* cue : {"Click", "Buy", "Crash", "Click"}) rig.engine.Send(cam, cue);
    rig.Frame();

    struct Want {
        const char* clip;
        float volume;
    };
    const Want want[] = {{"Click", 1}, {"Buy", 1}, {"Crash", 0.3f}, {"Click", 1}};
    const auto& played = rig.audio->History();
    ASSERT_EQ(played.size(), std::size(want));
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].clip, want[i].clip);
        EXPECT_TRUE(played[i].oneShot);
        EXPECT_FLOAT_EQ(played[i].volume, want[i].volume);
    }
    EXPECT_TRUE(cam.GetComponent<AudioSource>()->isPlaying());
    // The clips are declared after rig and so are destroyed before it; the components pointing at
    // them have to go first.
    rig.engine.DestroySceneObjects();
}

TEST(MusicManager, TheSavedSettingMutesWhenEnabledAndTheMessageFollowsWithoutSaving) {
    struct Case {
        std::optional<int> saved;
        bool muted;
        int savedAfter;
    };
    // The stored number is the reverse of mute: 0 silences and 1 plays. With nothing stored, the
    // music plays and 1 is written.
    const Case cases[] = {{std::nullopt, false, 1}, {0, true, 0}, {1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.value_or(-1));
        Rig rig;
        if (c.saved) rig.store.SetInt("Music", *c.saved);
        GameObject& o = rig.engine.CreateObject("MusicManager");
        auto& source = o.AddComponent<AudioSource>();
        // The stored value and the AudioSource must be in place before this line, because the
        // setting is applied while the component is being added.
        auto& music = o.AddComponent<MusicManager>();  // enabled at once
        EXPECT_EQ(source.mute, c.muted);
        EXPECT_EQ(rig.store.GetInt("Music"), c.savedAfter);
        EXPECT_EQ(music.myVal, c.savedAfter);

        // Here the argument is the mute state itself, so true silences. Sending the opposite of
        // the current state makes sure that something has to change.
        rig.engine.Send(o, "MusicValue", !c.muted);
        EXPECT_EQ(source.mute, !c.muted);
        EXPECT_EQ(rig.store.GetInt("Music"), c.savedAfter) << "the message does not save";
        rig.engine.DestroySceneObjects();
    }
}

TEST(PlugInStandIns, NoteAndLogEveryRequest) {
    Rig rig;
    GameObject& ads = rig.engine.CreateObject("AdMobManager");
    auto& adMob = ads.AddComponent<AdMobManager>();
    GameObject& services = rig.engine.CreateObject("PlayServices");
    auto& play = services.AddComponent<PlayServices>();

    rig.engine.Send(ads, "ShowAd");
    // The number ends up in both the request and the log line; messages without one are noted with
    // 0 and logged by name alone.
    rig.engine.Send(services, "SubmitScores", 123456);
    for (const char* m :
         {"UnlockStarter", "ShowLeads", "ShowAchivs", "UnlockGarage", "UnlockTracker"})
        rig.engine.Send(services, m);

    EXPECT_EQ(adMob.received, std::vector<std::string>{"ShowAd"});
    const std::vector<PlayServices::Request> want = {
        {"SubmitScores", 123456}, {"UnlockStarter", 0}, {"ShowLeads", 0},
        {"ShowAchivs", 0},        {"UnlockGarage", 0},  {"UnlockTracker", 0}};
    EXPECT_EQ(play.received, want);
    std::vector<std::string> lines;
    // The engine's log is shared, so other lines are dropped before the order is compared.
    for (const auto& l : rig.engine.log().Lines())
        if (l.text.starts_with("AdMobManager") || l.text.starts_with("PlayServices"))
            lines.push_back(l.text);
    const std::vector<std::string> logged = {
        "AdMobManager: ShowAd",        "PlayServices: SubmitScores 123456",
        "PlayServices: UnlockStarter", "PlayServices: ShowLeads",
        "PlayServices: ShowAchivs",    "PlayServices: UnlockGarage",
        "PlayServices: UnlockTracker"};
    EXPECT_EQ(lines, logged);
    rig.engine.DestroySceneObjects();
}
