// The settings panel's music and steering toggles, and the music player they talk to.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/MusicManager.h"
#include "game/frontend/RenderQuality.h"
#include "game/frontend/SettingScript.h"
#include "game/player/MotoBike_01.h"

using namespace apex;
using front_test::Ear;
using front_test::Rig;

namespace {

// The music player, with an ear that notes what the store holds when "MusicValue" arrives.
struct MusicPlayer {
    GameObject* object;
    AudioSource* source;
    MusicManager* music;
    Ear* ear;
    // Entry i belongs to message i in ear->got, so a test can compare what was said with what was
    // already saved.
    std::vector<int> storedOnArrival;

    // The object stays dormant until the source and its flags are in place, so the components wake
    // up to a finished setup. The ear's callback keeps this struct's address and the rig by
    // reference, so a player must stay where it was built and must not outlive the rig.
    explicit MusicPlayer(Rig& rig) {
        object = &rig.Dormant("MusicManager");
        source = &object->AddComponent<AudioSource>();
        source->playOnAwake = false;
        music = &object->AddComponent<MusicManager>();
        ear = &object->AddComponent<Ear>(std::vector<std::string>{"MusicValue"});
        ear->also = [this, &rig](const std::string&) {
            storedOnArrival.push_back(rig.store.GetInt("Music"));
        };
        object->SetActive(true);
    }
};

// A settings control on a toggle; enabled when the test says so.
struct Control {
    GameObject* object;
    UiToggle* toggle;
    SettingScript* script;

    // The object is left dormant so that the test can set the flags and toggle pointers first.
    // Activating it before that would start the script with its defaults.
    Control(Rig& rig, const char* name) {
        object = &rig.Dormant(name);
        toggle = &object->AddComponent<UiToggle>();
        script = &object->AddComponent<SettingScript>();
    }
    // What the UI does: the toggle flips itself, then the click arrives.
    void Click() {
        // The flip comes before the message, so the script sees the toggle already in its new
        // state and can correct it.
        toggle->isOn = !toggle->isOn;
        object->Send("OnClick");
    }
};

// The caller's pointer owns the control, and the returned reference is valid only as long as that
// pointer keeps it.
Control& MusicToggle(Rig& rig, std::unique_ptr<Control>& keep) {
    keep = std::make_unique<Control>(rig, "MusicToggle");
    keep->script->isAudio = true;
    keep->script->AudioToggle = keep->toggle;
    keep->object->SetActive(true);
    return *keep;
}

// Keeps the lines that are exactly "0" or "1", in log order, so other messages in the log do not
// disturb the comparison.
std::vector<std::string> Decimals(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.text == "0" || l.text == "1") out.push_back(l.text);
    return out;
}

}  // namespace

TEST(MusicSetting, FirstRunSavesMusicOnAndTicksTheToggle) {
    Rig rig;
    std::unique_ptr<Control> keep;
    Control& c = MusicToggle(rig, keep);
    EXPECT_EQ(rig.store.GetInt("Music"), 1);
    EXPECT_TRUE(rig.store.HasKey("Music"));
    EXPECT_EQ(c.script->AudioValue, 1);
    EXPECT_TRUE(c.toggle->isOn);
    EXPECT_EQ(c.script->MusicManager, nullptr);
}

TEST(MusicSetting, EachClickSavesFirstThenTellsThePlayerAndLogsTheValue) {
    Rig rig;
    // The player is made before the toggle, because the control has to find it when it is enabled.
    // The next check confirms that it did.
    MusicPlayer player(rig);
    std::unique_ptr<Control> keep;
    Control& c = MusicToggle(rig, keep);
    ASSERT_EQ(c.script->MusicManager, player.object);
    EXPECT_FALSE(player.source->mute);

    struct Step {
        int saved;
        bool muted, ticked;
        const char* heard;
    };
    // The message carries the mute state, which is the opposite of the saved value: saving 0 sends
    // "MusicValue true" and mutes the source, and saving 1 sends false.
    const Step steps[] = {{0, true, false, "MusicValue true"},
                          {1, false, true, "MusicValue false"},
                          {0, true, false, "MusicValue true"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        c.Click();
        EXPECT_EQ(rig.store.GetInt("Music"), steps[i].saved);
        EXPECT_EQ(c.script->AudioValue, steps[i].saved);
        EXPECT_EQ(player.source->mute, steps[i].muted);
        EXPECT_EQ(c.toggle->isOn, steps[i].ticked);
        // The count grows by exactly one per click, so a doubled or lost message fails at the step
        // that caused it.
        ASSERT_EQ(player.ear->got.size(), i + 1);
        EXPECT_EQ(player.ear->got[i], steps[i].heard);
        EXPECT_EQ(player.storedOnArrival[i], steps[i].saved) << "saved before the player hears";
    }
    EXPECT_EQ(Decimals(rig.engine.log()), (std::vector<std::string>{"0", "1", "0"}));
}

TEST(MusicSetting, AStoredValueOtherThanZeroOrOneIsLeftAlone) {
    Rig rig;
    rig.store.SetInt("Music", 5);
    MusicPlayer player(rig);
    std::unique_ptr<Control> keep;
    Control& c = MusicToggle(rig, keep);
    EXPECT_FALSE(c.toggle->isOn);
    // A click acts only on a stored 0 or 1. With 5 there is nothing to switch, so the value stays
    // and the player and the log hear nothing.
    c.Click();
    EXPECT_EQ(rig.store.GetInt("Music"), 5);
    EXPECT_TRUE(player.ear->got.empty());
    EXPECT_TRUE(Decimals(rig.engine.log()).empty());
}

TEST(MusicSetting, WithoutAMusicPlayerTheSettingIsStillSavedAndNoReceiverIsMissed) {
    Rig rig;
    std::unique_ptr<Control> keep;
    Control& c = MusicToggle(rig, keep);
    // The setting goes from the 1 saved on the first run to 0. With no player found, no message is
    // sent, so the log's count of missed receivers stays at zero.
    c.Click();
    EXPECT_EQ(rig.store.GetInt("Music"), 0);
    EXPECT_FALSE(c.toggle->isOn);
    EXPECT_EQ(rig.engine.log().MissingReceivers(), 0);
}

TEST(SteeringSetting, TheTogglesSaveTheChoiceAsAGroupButRacesKeepTheMenusChoice) {
    Rig rig;
    Control tilt(rig, "Tilt"), touch(rig, "Touch");
    // Each script gets both toggles, because choosing one has to untick the other. What differs is
    // the isSensor or isTouch flag that says which choice the control stands for.
    for (Control* c : {&tilt, &touch}) {
        c->script->isControls = true;
        c->script->SensoToggle = tilt.toggle;
        c->script->TouchToggle = touch.toggle;
    }
    tilt.script->isSensor = true;
    touch.script->isTouch = true;
    tilt.toggle->isOn = false;
    touch.toggle->isOn = true;
    tilt.object->SetActive(true);
    touch.object->SetActive(true);
    EXPECT_FALSE(rig.store.HasKey("Music")) << "only the music toggle looks at music";

    tilt.Click();
    EXPECT_EQ(rig.store.GetString("Controls"), "Sensor");
    EXPECT_TRUE(tilt.toggle->isOn);
    EXPECT_FALSE(touch.toggle->isOn);
    // Click first flips the toggle to off, and the script then ticks it again, so one of the two
    // choices stays on.
    tilt.Click();  // ticked already: it stays ticked
    EXPECT_TRUE(tilt.toggle->isOn);
    touch.Click();
    EXPECT_EQ(rig.store.GetString("Controls"), "Touch");
    EXPECT_TRUE(touch.toggle->isOn);
    EXPECT_FALSE(tilt.toggle->isOn);
    EXPECT_EQ(MotoBike_01::Controls, "");
}

TEST(MusicSetting, TheChoiceSurvivesARestartAndMutesTheMusicAtOnce) {
    front_test::TempFiles files({"Settings"});
    files.Scene("Settings", R"({"objects": [
      {"name": "MusicManager", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "MusicManager"}]},
      {"name": "MusicToggle", "components": [
        {"type": "UiToggle", "fields": {"rect": [390, 190, 500, 100]}},
        {"type": "SettingScript",
         "fields": {"isAudio": true, "AudioToggle": {"object": "MusicToggle"}}}]}
    ]})");
    // The defaulted comparison lets a whole start state be checked with one EXPECT_EQ.
    struct Seen {
        bool ticked, muted;
        bool operator==(const Seen&) const = default;
    };
    // Each call builds its own AppRun and destroys it on return, so the second call can learn of
    // the first one's click only from the store file. The start state is copied before the click,
    // as the click changes both values.
    auto run = [&](bool click) {
        front_test::AppRun run(files.root.string(), files.store(), "Settings");
        run.Frame();
        auto* toggle = run.Find("MusicToggle")->GetComponent<UiToggle>();
        auto* source = run.Find("MusicManager")->GetComponent<AudioSource>();
        const Seen atStart{toggle->isOn, source->mute};
        if (click) {
            run.Tap(toggle->rect);
            EXPECT_FALSE(toggle->isOn);
            EXPECT_TRUE(source->mute);
        }
        EXPECT_EQ(run.Missing(), 0);
        EXPECT_EQ(run.Errors(), 0);
        return atStart;
    };
    EXPECT_EQ(run(true), (Seen{true, false}));
    EXPECT_EQ(run(false), (Seen{false, true})) << "a new run reads the saved 0";
}

TEST(GraphicsSetting, EachClickStepsTheRenderScaleAndTheCaptionShowsIt) {
    Rig rig;
    rig.store.SetInt("RenderScale", 75);  // a choice from an earlier run
    GameObject& o = rig.Dormant("GraphicsButton");
    auto& button = o.AddComponent<UiButton>();
    auto& quality = o.AddComponent<RenderQuality>();
    // The button is linked before the object wakes, so the stored 75 is in the caption as soon as
    // the object is active.
    quality.button = &button;
    o.SetActive(true);
    EXPECT_EQ(button.caption, "GRAPHICS: 75%");
    struct Step {
        int saved;
        const char* caption;
    };
    // Four clicks make one full round: 75, 50, 0, 100 and back to 75. The saved 0 is the automatic
    // setting, so its caption shows a word and not a percentage.
    const Step steps[] = {{50, "GRAPHICS: 50%"},
                          {0, "GRAPHICS: AUTO"},
                          {100, "GRAPHICS: 100%"},
                          {75, "GRAPHICS: 75%"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        o.Send("OnClick");
        EXPECT_EQ(rig.store.GetInt("RenderScale"), s.saved);
        EXPECT_EQ(button.caption, s.caption);
    }
}
