// The rider's lean keys and the panels that animate in and back out.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/player/AnimSpeed.h"
#include "game/player/Animate.h"
#include "platform/anim/Animation.h"

using namespace apex;
using front_test::Rig;

namespace {

// An object with an animation player holding the named clips, none playing.
struct Animated {
    // Owns the clips, while the player is given raw pointers to them. Holding them by unique_ptr
    // keeps each clip at one address as the vector grows.
    std::vector<std::unique_ptr<AnimationClip>> clips;
    GameObject* object = nullptr;
    Animation* anim = nullptr;

    Animated(Rig& rig, const std::vector<std::pair<std::string, float>>& named) {
        object = &rig.engine.CreateObject("Animated");
        anim = &object->AddComponent<Animation>();
        // Off, so the history holds just the plays that the component under test asks for.
        anim->playAutomatically = false;
        for (const auto& [name, length] : named) {
            clips.push_back(std::make_unique<AnimationClip>(name));
            clips.back()->length = length;
            anim->clips.push_back(clips.back().get());
        }
    }
    const std::vector<std::string>& History() const { return anim->History(); }
    // The name must be one of the player's clips, as the lookup's result is dereferenced
    // unchecked.
    Animation::State& State(const std::string& name) { return *(*anim)[name]; }
};

// Counts 60 frames to the second. Rounding keeps a product that falls just short of a whole
// number, as 0.45 * 60 might, from losing a frame.
void SecondsOf(Rig& rig, double s) {
    rig.Frames(int(std::lround(s * 60)));
}

}  // namespace

TEST(Animate, DAndALeanTheRiderOncePerPressWithDWinningATie) {
    using Keys = std::vector<std::vector<std::string>>;  // keys pressed per frame
    struct Case {
        const char* name;
        Keys presses;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"d", {{"d"}}, {"Play DriveRight"}},
        {"a", {{"a"}}, {"Play DriveLeft"}},
        {"both at once", {{"a", "d"}}, {"Play DriveRight"}},
        {"one then the other", {{"a"}, {"d"}}, {"Play DriveLeft", "Play DriveRight"}},
        {"other keys", {{"w"}, {"left"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Animated rider(rig, {{"DriveLeft", 1}, {"DriveRight", 1}, {"DriveLoop", 2}});
        rider.object->AddComponent<Animate>();
        rig.Frame();
        // Keys of one inner list go down in the same frame. In the tie row "a" is sent first and
        // DriveRight still plays, so the order of the key events does not decide it.
        for (const auto& keys : c.presses) {
            rig.Frame([&](InputState& in) {
                for (const auto& k : keys) in.KeyDown(k);
            });
            rig.Frames(10);  // held: no replay
            rig.Frame([&](InputState& in) {
                for (const auto& k : keys) in.KeyUp(k);
            });
        }
        EXPECT_EQ(rider.History(), c.played);
        EXPECT_EQ(rig.Errors(), 0);
    }
}

TEST(Animate, TheSceneNamesTheLeanClips) {
    Rig rig;
    Animated rider(rig, {{"LeanL", 1}, {"LeanR", 1}});
    Animate& a = rider.object->AddComponent<Animate>();
    a.turnLeft = "LeanL";
    a.turnRight = "LeanR";
    rig.Frame([](InputState& in) { in.KeyDown("a"); });
    EXPECT_EQ(rider.History(), std::vector<std::string>{"Play LeanL"});
}

namespace {

// The fields are in place before the panel comes up, as a scene sets them.
AnimSpeed& Panel(Animated& a, float speed, float delay) {
    const bool shown = a.object->activeSelf();
    // Adding the component to an active object would bring it up with its default clip, speed and
    // delay. The old state is put back at the end, so a hidden panel stays hidden.
    a.object->SetActive(false);
    AnimSpeed& s = a.object->AddComponent<AnimSpeed>();
    s.Anim = "SlideIn";
    s.Speed = speed;
    s.myDelay = delay;
    a.object->SetActive(shown);
    return s;
}

}  // namespace

TEST(AnimSpeed, TheClipStartsItsDelayAfterThePanelIsShownAtItsSpeedEveryTime) {
    Rig rig;
    Animated panel(rig, {{"SlideIn", 1.5f}});
    panel.object->SetActive(false);
    Panel(panel, 0.5f, 0.5f);
    rig.Frame();
    // The checks sit on both sides of the 0.5 s delay, at 0.45 and 0.55 s. The second round shows
    // that the delay starts afresh with each showing and that hiding adds no play.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        panel.object->SetActive(true);
        SecondsOf(rig, 0.45);
        EXPECT_EQ(panel.History().size(), size_t(showing - 1));
        SecondsOf(rig, 0.1);
        ASSERT_EQ(panel.History().size(), size_t(showing));
        EXPECT_EQ(panel.History().back(), "Play SlideIn");
        EXPECT_FLOAT_EQ(panel.State("SlideIn").speed, 0.5f);
        panel.object->SetActive(false);
        SecondsOf(rig, 1);
    }
}

TEST(AnimSpeed, ReverseRunsTheClipBackFromItsEndAndHidesThePanelAfterAThirdOfItsLength) {
    struct Case {
        float length, speed;
        double hiddenAfter;
    };
    for (const Case c : {Case{1.5f, 1, 0.5}, Case{3, 0.5f, 1.0}}) {
        SCOPED_TRACE(c.length);
        Rig rig;
        Animated panel(rig, {{"SlideIn", c.length}});
        Panel(panel, c.speed, 0);
        // The second clip, 3 s at half speed, is still on its way forward after this, so the
        // normalized time of 1 below shows the reverse jumping to the end first.
        SecondsOf(rig, 2);
        rig.engine.Send(*panel.object, "ReverseAnim");
        Animation::State& s = panel.State("SlideIn");
        EXPECT_EQ(panel.History().back(), "Play SlideIn");
        EXPECT_TRUE(s.enabled);
        EXPECT_FLOAT_EQ(s.speed, -2 * c.speed);
        EXPECT_FLOAT_EQ(s.normalizedTime(), 1);
        SecondsOf(rig, c.hiddenAfter - 0.05);
        EXPECT_TRUE(panel.object->activeSelf());
        EXPECT_LT(s.normalizedTime(), 1) << "running backwards";
        SecondsOf(rig, 0.1);
        EXPECT_FALSE(panel.object->activeSelf());
    }
}

TEST(AnimSpeed, AReverseDuringTheDelayRunsAtOnceAndTheForwardStartNeverComes) {
    Rig rig;
    Animated panel(rig, {{"SlideIn", 1.5f}});
    Panel(panel, 1, 0.3f);
    rig.Frame();
    rig.engine.Send(*panel.object, "ReverseAnim");
    EXPECT_EQ(panel.History(), std::vector<std::string>{"Play SlideIn"});
    // Carries the run past the 0.3 s delay. A forward start that was still pending would add a
    // second play and turn the speed positive.
    SecondsOf(rig, 0.4);
    EXPECT_EQ(panel.History().size(), 1u);
    EXPECT_FLOAT_EQ(panel.State("SlideIn").speed, -2);
    SecondsOf(rig, 0.2);
    EXPECT_FALSE(panel.object->activeSelf());
}

// Panel a waits out its start delay and b its hiding time, 1.5 / 3 = 0.5 s. Neither moves in 3 s
// at time scale 0, and 0.6 s of running time finishes both.
TEST(AnimSpeed, BothWaitsStandStillWhileTimeIsStopped) {
    Rig rig;
    Animated a(rig, {{"SlideIn", 1.5f}});
    Animated b(rig, {{"SlideIn", 1.5f}});
    Panel(a, 1, 0.5f);
    Panel(b, 1, 0);
    rig.Frame();
    rig.engine.time().SetTimeScale(0);
    rig.engine.Send(*b.object, "ReverseAnim");
    SecondsOf(rig, 3);
    EXPECT_TRUE(a.History().empty());
    EXPECT_TRUE(b.object->activeSelf());
    rig.engine.time().SetTimeScale(1);
    SecondsOf(rig, 0.6);
    EXPECT_EQ(a.History(), std::vector<std::string>{"Play SlideIn"});
    EXPECT_FALSE(b.object->activeSelf());
}

// The forward start logs the one error. On the reverse there is no clip length to take a third of,
// and the panel is gone within two frames.
TEST(AnimSpeed, AClipThePlayerDoesNotHoldIsASceneErrorAndThePanelStillHides) {
    Rig rig;
    Animated panel(rig, {{"Other", 1}});
    Panel(panel, 1, 0);
    rig.Frames(2);
    EXPECT_EQ(rig.Errors(), 1);
    rig.engine.Send(*panel.object, "ReverseAnim");
    rig.Frames(2);
    EXPECT_FALSE(panel.object->activeSelf());
}
