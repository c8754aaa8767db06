/*
 * Steps an Animation component at 60 frames a second and compares clip times, weights and the
 * resulting pose with values worked out by hand. The rig's clips move the torso along x or turn
 * the head at a constant rate, so a pose follows directly from clip time and blend weight. Calls
 * such as Play and CrossFade change the playing state at once, while time, fades and queued clips
 * move on only as frames run. Frame counts are therefore exact: many checks stop one frame short
 * of an event and then run the one that brings it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AnimRig.h"

using namespace apex;
using History = std::vector<std::string>;

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: for a quarter turn it is 0.707, whose arc cosine is 45 degrees, giving 90. The
// absolute value is needed because q and -q are the same rotation. The cap at 1 keeps a rounding
// excess from making acos return NaN.
float DegreesBetween(const Quat& a, const Quat& b) {
    return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))) * kRad2Deg;
}

}  // namespace

TEST(Animation, PlaySwitchesAtOnceAndStartsFromTheBeginning) {
    AnimRig r;
    // Ten units in ten seconds, so the torso's x equals the time of the playing clip in seconds.
    auto& a = r.Player({r.Slide("Idle", 10, true, 0, 10), r.Slide("Lean", 10, true, 0, 10)});
    ASSERT_TRUE(a.Play("Idle"));
    r.Run(30);
    EXPECT_NEAR(a["Idle"]->time, 0.5f, 1e-4f);

    ASSERT_TRUE(a.Play("Lean"));
    EXPECT_FALSE(a.IsPlaying("Idle"));
    EXPECT_EQ(a["Idle"]->time, 0);
    EXPECT_EQ(a["Idle"]->weight, 0);
    EXPECT_TRUE(a.IsPlaying("Lean"));
    EXPECT_EQ(a["Lean"]->time, 0);
    EXPECT_EQ(a["Lean"]->weight, 1);
    r.Run(6);
    EXPECT_NEAR(r.torsoX(), 0.1f, 1e-4f);

    ASSERT_TRUE(a.Play("Lean"));
    EXPECT_EQ(a["Lean"]->time, 0) << "playing the clip that plays starts it over";
    EXPECT_EQ(a.History(), (History{"Play Idle", "Play Lean", "Play Lean"}));
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
}

TEST(Animation, ClipTimeRunsInScaledTimeAtTheClipsSpeed) {
    struct Case {
        float timeScale, speed, expected;
    };
    // The expected time is 0.5 s times both factors, so a time scale of 2 and a speed of 0.5
    // cancel out. At time scale 0 the clip stands still but still counts as playing.
    for (const Case c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{1, 2, 1.0f},
                         Case{2, 0.5f, 0.5f}, Case{0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", speed " << c.speed);
        AnimRig r;
        auto& a = r.Player({r.Slide("Ride", 10, true, 0, 10)});
        a.Play("Ride");
        a["Ride"]->speed = c.speed;
        r.engine.time().SetTimeScale(c.timeScale);
        r.Run(30);  // half a second of real time
        EXPECT_NEAR(a["Ride"]->time, c.expected, 1e-4f);
        EXPECT_NEAR(a["Ride"]->normalizedTime(), c.expected / 10, 1e-5f);
        EXPECT_NEAR(r.torsoX(), c.expected, 1e-4f) << "the pose follows the clip's time";
        EXPECT_TRUE(a.IsPlaying("Ride"));
    }
}

TEST(Animation, AClipThatDoesNotLoopStopsAtItsEndInItsLastPose) {
    AnimRig r;
    auto& a = r.Player({r.Slide("Crash", 0.5f, false, 0, 2), r.Slide("Ride", 0.5f, true, 0, 2)});
    a.Play("Crash");
    // One frame short of the end: 29 of the 30 frames that 0.5 s takes.
    r.Run(29);
    EXPECT_TRUE(a.IsPlaying("Crash"));
    EXPECT_NEAR(r.torsoX(), 2 * 29 / 30.0f, 1e-3f);
    r.Run(1);
    EXPECT_FALSE(a.IsPlaying("Crash"));
    EXPECT_FALSE(a.isPlaying());
    EXPECT_NEAR(r.torsoX(), 2, 1e-4f) << "the crash pose stays to be seen";
    r.Run(30);
    EXPECT_NEAR(r.torsoX(), 2, 1e-4f);

    a.Play("Ride");
    // 0.75 s into a 0.5 s loop leaves 0.25 s, half way along the slide from 0 to 2.
    r.Run(45);
    EXPECT_TRUE(a.IsPlaying("Ride"));
    EXPECT_NEAR(a["Ride"]->time, 0.25f, 1e-3f) << "a looping clip wraps";
    EXPECT_NEAR(r.torsoX(), 1, 1e-2f);
}

TEST(Animation, NormalizedTimeReadsAndMovesTheClip) {
    AnimRig r;
    auto& a = r.Player({r.Slide("Crash", 0.5f, false, 0, 2)});
    a.Play("Crash");
    r.Run(15);
    EXPECT_NEAR(a["Crash"]->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(a["Crash"]->length(), 0.5f);

    // Even with the game stopped, a written time shows on the next frame.
    r.engine.time().SetTimeScale(0);
    // A quarter of the clip puts the torso at a quarter of 2, which is 0.5. With time stopped,
    // only the written value can have moved it.
    a["Crash"]->SetNormalizedTime(0.25f);
    r.Run(1);
    EXPECT_NEAR(r.torsoX(), 0.5f, 1e-4f);
    EXPECT_TRUE(a.IsPlaying("Crash"));

    // The end is noticed even though no time passes: one frame shows the last pose and stops the
    // clip.
    a["Crash"]->SetNormalizedTime(1);
    r.Run(1);
    EXPECT_NEAR(r.torsoX(), 2, 1e-4f) << "time set to the end shows the end pose";
    EXPECT_FALSE(a.IsPlaying("Crash"));

    // The clip stopped at its end above, so it is started again before its time is moved.
    a.Play("Crash");
    a["Crash"]->SetNormalizedTime(0.75f);
    a.Sample();
    EXPECT_NEAR(r.torsoX(), 1.5f, 1e-4f) << "Sample poses without a frame";
}

TEST(Animation, CrossFadeBlendsTheClipsByWeight) {
    AnimRig r;
    // Both clips hold still, at 0 and at 1, so the torso's x is simply the weight of Stand in the
    // blend.
    auto& a = r.Player({r.Slide("Sit", 10, true, 0, 0), r.Slide("Stand", 10, true, 1, 1)});
    a.Play("Sit");
    r.Run(3);
    ASSERT_TRUE(a.CrossFade("Stand", 0.5f));
    EXPECT_TRUE(a.IsPlaying("Stand"));
    EXPECT_EQ(a["Stand"]->time, 0);
    EXPECT_EQ(a["Stand"]->weight, 0);

    // 0.25 s of a 0.5 s fade, so the two weights meet at one half.
    r.Run(15);
    EXPECT_NEAR(a["Sit"]->weight, 0.5f, 1e-3f);
    EXPECT_NEAR(a["Stand"]->weight, 0.5f, 1e-3f);
    EXPECT_NEAR(r.torsoX(), 0.5f, 1e-3f);

    r.Run(15);
    EXPECT_FALSE(a.IsPlaying("Sit")) << "the clip faded out stops";
    EXPECT_NEAR(a["Stand"]->weight, 1, 1e-6f);
    // The new clip's time runs from the start of the fade, not from its end: 30 frames make 0.5 s.
    EXPECT_NEAR(a["Stand"]->time, 0.5f, 1e-3f);
    EXPECT_NEAR(r.torsoX(), 1, 1e-4f);
    EXPECT_EQ(a.History(), (History{"Play Sit", "CrossFade Stand"}));
}

TEST(Animation, RotationsSlerpTheShortWay) {
    struct Case {
        float from, to, halfway;
    };
    // The last two cases tell a turn along the shorter arc from plain averaging of the angles,
    // which would give 180 for 350 to 10, and 0 for -170 to 170.
    for (const Case c : {Case{0, 90, 45}, Case{350, 10, 0}, Case{-170, 170, 180}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        AnimRig r;
        auto& a = r.Player({r.Turn("Look", 1, c.from, c.to)});
        a.Play("Look");
        r.Run(30);
        EXPECT_LT(
            DegreesBetween(r.head.transform().localRotation(), EulerToQuat({0, c.halfway, 0})),
            0.1f);
    }

    // Between two clips as well.
    AnimRig r;
    // Each clip holds one angle, so only the weights decide the result: half way through the fade
    // the head stands at 45. The fade ends well before either one-second clip does.
    auto& a = r.Player({r.Turn("Ahead", 1, 0, 0), r.Turn("Aside", 1, 90, 90)});
    a.Play("Ahead");
    a.CrossFade("Aside", 0.5f);
    r.Run(15);
    EXPECT_LT(DegreesBetween(r.head.transform().localRotation(), EulerToQuat({0, 45, 0})), 0.2f);
}

TEST(Animation, CrossFadeQueuedStartsWhenThePlayingClipCompletes) {
    AnimRig r;
    auto& a = r.Player({r.Slide("Crash", 0.5f, false, 0, 2), r.Slide("GetUp", 10, true, 5, 5)});
    a.Play("Crash");
    r.Run(10);
    ASSERT_TRUE(a.CrossFadeQueued("GetUp", 0.25f));
    EXPECT_FALSE(a.IsPlaying("GetUp"));
    // 10 and 19 frames make 29, one short of the end of the crash. The queued clip must not start
    // early to fit its fade in.
    r.Run(19);
    EXPECT_FALSE(a.IsPlaying("GetUp"));

    r.Run(1);  // the crash ends in this frame
    EXPECT_TRUE(a.IsPlaying("GetUp"));
    EXPECT_EQ(a["GetUp"]->time, 0);
    EXPECT_EQ(a["GetUp"]->weight, 0);
    EXPECT_TRUE(a.IsPlaying("Crash")) << "it fades out from its last pose";
    EXPECT_NEAR(r.torsoX(), 2, 1e-4f);

    // 0.1 s of a 0.25 s fade gives a weight of 0.4, so the torso stands at 2 * 0.6 + 5 * 0.4 =
    // 3.2.
    r.Run(6);
    EXPECT_NEAR(a["GetUp"]->weight, 0.4f, 1e-3f);
    EXPECT_NEAR(r.torsoX(), 2 * 0.6f + 5 * 0.4f, 1e-3f);

    r.Run(9);
    EXPECT_FALSE(a.IsPlaying("Crash"));
    EXPECT_NEAR(a["GetUp"]->weight, 1, 1e-6f);
    EXPECT_NEAR(a["GetUp"]->time, 0.25f, 1e-3f);
    EXPECT_NEAR(r.torsoX(), 5, 1e-4f);
    // The queued clip is recorded when it is asked for; its later start adds no second entry.
    EXPECT_EQ(a.History(), (History{"Play Crash", "CrossFadeQueued GetUp"}));
}

TEST(Animation, QueuedClipsChainAndHoldWhileTheGameIsStopped) {
    AnimRig r;
    // Wave and Ride hold the torso at 3 and 7, so its position tells which clip is posing it.
    auto& a = r.Player({r.Slide("Crash", 0.5f, false, 0, 2), r.Slide("Wave", 0.5f, false, 3, 3),
                        r.Slide("Ride", 10, true, 7, 7)});
    a.Play("Crash");
    a.CrossFadeQueued("Wave", 0);
    a.CrossFadeQueued("Ride", 0);
    r.Run(20);
    r.engine.time().SetTimeScale(0);
    // The queue waits on the clip's own time, not on frames: the crash stays at 20/60 s and needs
    // ten more moving frames.
    r.Run(100);
    EXPECT_NEAR(a["Crash"]->time, 20 / 60.0f, 1e-4f);
    EXPECT_FALSE(a.IsPlaying("Wave"));

    r.engine.time().SetTimeScale(1);
    r.Run(10);
    EXPECT_TRUE(a.IsPlaying("Wave"));
    EXPECT_FALSE(a.IsPlaying("Crash")) << "no fade: the clip before stops at once";
    EXPECT_NEAR(r.torsoX(), 3, 1e-4f);
    // Wave started at time 0 in the frame that ended the crash, so its own end comes 30 frames
    // after that one.
    r.Run(29);
    EXPECT_FALSE(a.IsPlaying("Ride"));
    r.Run(1);
    EXPECT_TRUE(a.IsPlaying("Ride"));
    EXPECT_FALSE(a.IsPlaying("Wave"));
    EXPECT_NEAR(r.torsoX(), 7, 1e-4f);
}

TEST(Animation, ALoopingClipLetsTheQueueGoWhenItWrapsAndPlayDropsTheQueue) {
    AnimRig r;
    auto& a = r.Player({r.Slide("Idle", 0.5f, true, 0, 1), r.Slide("Wave", 0.5f, false, 3, 3),
                        r.Slide("Ride", 0.5f, true, 7, 7)});
    a.Play("Idle");
    r.Run(12);
    a.CrossFadeQueued("Wave", 0.1f);
    // 29 frames in all; the 30th wraps the 0.5 s loop, and that counts as completing the clip for
    // the queue.
    r.Run(17);
    EXPECT_FALSE(a.IsPlaying("Wave"));
    r.Run(1);
    EXPECT_TRUE(a.IsPlaying("Wave"));

    a.Play("Ride");
    a.CrossFadeQueued("Wave", 0);
    // Playing the same clip again empties the queue too. The 120 frames below cover four loops of
    // Ride, and a Wave still waiting would have started at the first wrap.
    a.Play("Ride");
    r.Run(120);
    EXPECT_FALSE(a.IsPlaying("Wave"));
    EXPECT_NEAR(r.torsoX(), 7, 1e-4f);
}

TEST(Animation, AnUnknownClipNameIsOneErrorLineAndChangesNothing) {
    using Call = std::function<bool(Animation&)>;
    const std::pair<const char*, Call> calls[] = {
        {"Play", [](Animation& a) { return a.Play("Wheelie"); }},
        {"CrossFade", [](Animation& a) { return a.CrossFade("Wheelie"); }},
        {"CrossFadeQueued", [](Animation& a) { return a.CrossFadeQueued("Wheelie"); }},
    };
    for (const auto& [verb, call] : calls) {
        SCOPED_TRACE(verb);
        AnimRig r;
        auto& a = r.Player({r.Slide("Idle", 10, true, 0, 10)});
        a.Play("Idle");
        r.Run(3);
        EXPECT_FALSE(call(a));
        // Exactly one error per failed call, naming the clip in quotes; the checks after it show
        // that the playing clip kept its full weight.
        EXPECT_EQ(r.engine.log().Count(LogLevel::Error), 1);
        EXPECT_TRUE(r.engine.log().Contains("\"Wheelie\""));
        EXPECT_TRUE(a.IsPlaying("Idle"));
        EXPECT_EQ(a["Idle"]->weight, 1);
        EXPECT_EQ(a["Wheelie"], nullptr);
    }
}

TEST(Animation, PlayAutomaticallyStartsTheDefaultClip) {
    for (bool autoPlay : {true, false}) {
        AnimRig r;
        auto& a = r.Player({}, autoPlay);
        // Set after the component is added but before the first frame, which is when automatic
        // play picks it up.
        a.clip = r.Slide("Idle", 10, true, 0, 10);  // the default needs no place in `clips`
        r.Run(1);
        EXPECT_EQ(a.IsPlaying("Idle"), autoPlay);
        EXPECT_EQ(a.History(), autoPlay ? History{"Play Idle"} : History{});
    }
}

TEST(Animation, APartThatIsNotThereIsSaidOnceAndTheOthersStillMove) {
    AnimRig r;
    AnimationClip* c = r.Slide("Wave", 10, true, 0, 10);
    // Put in front so that the missing part is met before the torso's track, which must still be
    // applied. Thirty frames of posing then leave a single warning.
    c->tracks.insert(c->tracks.begin(), {"Torso/Arm", {0}, {{1, 1, 1}}, {}});
    auto& a = r.Player({c});
    a.Play("Wave");
    r.Run(30);
    EXPECT_NEAR(r.torsoX(), 0.5f, 1e-4f);
    EXPECT_EQ(r.engine.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(r.engine.log().Contains("Torso/Arm"));
}
