/*
 * Runs the countdown before a race and checks its text, its sound and the moment it lets the
 * riders go. StartLine puts the riders, the on-screen buttons and a CountDown into a Rig; a test
 * moves time on with Seconds(), then reads the label through Shown() and the riders' enabled flags
 * through AllHeld() and AllFree(). The count follows scaled engine time, while the buttons follow
 * the static myPosition::isDone.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "game/race/CountDown.h"

using namespace apex;
using race_test::HeldAI;
using race_test::HeldBike;
using race_test::Rig;

namespace {

// The riders, the on-screen buttons and the countdown of an immediate-mode race.
struct StartLine {
    Rig& rig;
    AudioClip startSound{"Start", 8000, std::vector<int16_t>(8000, 0)};
    GuiSkin skin{"Count"};
    GuiStyle big{"Big"};
    std::vector<Component*> riders;
    GameObject* buttons = nullptr;
    CountDown* count = nullptr;

    StartLine(Rig& r, int countMax, bool enemies = true) : rig(r) {
        skin.customStyles = {&big};
        riders.push_back(&rig.engine.CreateObject("MotoPlayer").AddComponent<HeldBike>());
        if (enemies)
            for (const char* name : {"MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"})
                riders.push_back(&rig.engine.CreateObject(name).AddComponent<HeldAI>());
        buttons = &rig.engine.CreateObject("GUIButtons");
        GameObject& o = rig.engine.CreateObject("CountDown");
        o.AddComponent<AudioSource>().playOnAwake = false;
        count = &o.AddComponent<CountDown>();
        // Set after the component is added but before the first frame, so the count starts from
        // this value.
        count->countMax = countMax;
        count->r1 = {540, 300, 200, 200};
        count->mySkin = &skin;
        count->StartAudio = &startSound;
    }
    // Destroys the countdown while startSound, skin and big, which it points to, still exist.
    ~StartLine() { rig.engine.DestroySceneObjects(); }

    // The text the countdown (the only GUI here) drew in the last frame; "?" when none.
    std::string Shown() const {
        // An empty result and "?" differ: after handing over, the countdown still draws a label
        // with empty text, whereas "?" means no label at all.
        for (const GuiItem& item : rig.Drawn())
            if (item.kind == GuiItem::Kind::Label) {
                EXPECT_EQ(item.virtualRect, count->r1);
                EXPECT_EQ(item.style, &big);
                return item.text;
            }
        return "?";
    }
    // Not the opposite of AllFree(): with only some riders enabled, both return false.
    bool AllHeld() const {
        return std::none_of(riders.begin(), riders.end(),
                            [](Component* c) { return c->enabled(); });
    }
    bool AllFree() const {
        return std::all_of(riders.begin(), riders.end(), [](Component* c) { return c->enabled(); });
    }
};

}  // namespace

TEST(CountDown, OneStepASecondWithTheRidersHeldUntilItEnds) {
    struct Case {
        int countMax;
        std::vector<std::string> shown;  // at 0.5 s, 1.5 s, ...: "" once control is handed over
    };
    const Case cases[] = {
        {3, {"3", "2", "1", "Go!", "", ""}},
        {1, {"1", "Go!", "", ""}},
        {0, {"Go!", "", ""}},
        {-1, {"", ""}},  // hands over at once, showing no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countMax);
        Rig rig;
        StartLine line(rig, c.countMax);
        // Starting half a second in puts each sample in the middle of a step, where one frame more
        // or less changes nothing. With countMax 3, the samples at 0.5 to 3.5 s see 3, 2, 1 and
        // "Go!", and the one at 4.5 s sees empty text.
        rig.Seconds(0.5);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(line.Shown(), c.shown[i]);
            EXPECT_TRUE(c.shown[i].empty() ? line.AllFree() : line.AllHeld());
            EXPECT_TRUE(line.buttons->activeSelf()) << "the buttons show during the count too";
            rig.Seconds(1);
        }
        // This holds for countMax -1 too, where no number is ever shown.
        ASSERT_EQ(rig.audio->History().size(), 1u) << "the start sound plays once";
        const auto& played = rig.audio->History()[0];
        EXPECT_EQ(played.clip, "Start");
        EXPECT_TRUE(played.oneShot);
        EXPECT_FLOAT_EQ(played.volume, 0.6f);
    }
}

TEST(CountDown, HandsOverFourSecondsInWhenTheRaceClockStarts) {
    Rig rig;
    StartLine line(rig, 3);
    // Three numbers and "Go!" at a second each end at 4 s; the two samples, at 3.95 s and 4.05 s,
    // lie on either side.
    rig.Seconds(3.95);
    EXPECT_TRUE(line.AllHeld());
    rig.Seconds(0.1);
    EXPECT_TRUE(line.AllFree());
}

TEST(CountDown, PauseHoldsTheCount) {
    Rig rig;
    StartLine line(rig, 3);
    rig.Seconds(1.5);
    ASSERT_EQ(line.Shown(), "2");
    rig.engine.time().SetTimeScale(0);
    // Still runs 300 frames, but scaled time stands still, so the count must continue from the
    // same point afterwards.
    rig.Seconds(5);
    EXPECT_EQ(line.Shown(), "2");
    EXPECT_TRUE(line.AllHeld());
    rig.engine.time().SetTimeScale(1);
    rig.Seconds(1);
    EXPECT_EQ(line.Shown(), "1");
}

TEST(CountDown, ButtonsShowOnlyWhileTheRaceIsNeitherPausedNorOver) {
    Rig rig;
    StartLine line(rig, 0);
    // With countMax 0 the riders are free after one second, so the buttons are tested after the
    // count has ended.
    rig.Seconds(2);
    myPosition::isDone = true;
    rig.Frame();
    EXPECT_FALSE(line.buttons->activeSelf());
    myPosition::isDone = false;
    rig.Frame();
    EXPECT_TRUE(line.buttons->activeSelf());
}

TEST(CountDown, AMissingRiderIsNotWaitedFor) {
    Rig rig;
    // Leaves out the enemies, so the player is the only rider to release.
    StartLine line(rig, 0, false);
    rig.Seconds(1.5);
    EXPECT_TRUE(line.AllFree());
    EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
}
