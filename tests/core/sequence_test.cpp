/*
 * Checks coroutine sequences that a component starts and the engine resumes as game time passes.
 * Blinker marks the time at each step, and the tests advance whole frames of 1/60 s and compare
 * the marks with times worked out by hand. They cover time scale, copies running side by side,
 * nesting, and the end of a sequence when its object is destroyed or goes inactive.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace apex;

namespace {

// Records the scaled game time at each step of its sequences.
class Blinker : public Component {
    APEX_COMPONENT(Blinker)
  public:
    std::vector<std::pair<int, double>> marks;  // (copy, time)

    // Leaves steps + 1 marks: one at the start and one after each wait. The arguments are taken by
    // value, so they live in the coroutine and stay valid across the waits.
    Sequence Steps(int copy, double wait, int steps) {
        marks.push_back({copy, time().time()});
        for (int i = 0; i < steps; ++i) {
            co_await WaitSeconds(wait);
            marks.push_back({copy, time().time()});
        }
    }
    Sequence Inner() {
        marks.push_back({10, time().time()});
        co_await WaitSeconds(0.5);
        marks.push_back({11, time().time()});
    }
    Sequence Outer() {
        // Marks 10 and 11 are both made before this line is passed.
        co_await Inner();
        marks.push_back({12, time().time()});
        co_await NextFrame();
        marks.push_back({13, time().time()});
    }
};

void Advance(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(kFrame);
}

}  // namespace

TEST(Sequences, WaitInScaledGameTimeAndRunUpToTheFirstWaitAtOnce) {
    Engine e;
    auto& b = e.CreateObject("Clock").AddComponent<Blinker>();
    b.StartSequence(b.Steps(0, 1.0, 3));
    ASSERT_EQ(b.marks.size(), 1u);
    // 59 frames make about 0.983 s, just short of the 1 s wait; the next frame completes it.
    Advance(e, 59);
    EXPECT_EQ(b.marks.size(), 1u);
    Advance(e, 1);
    ASSERT_EQ(b.marks.size(), 2u);
    EXPECT_NEAR(b.marks[1].second, 1.0, 1e-9);

    e.time().SetTimeScale(0);  // a pause holds the sequence however long it lasts
    Advance(e, 600);
    EXPECT_EQ(b.marks.size(), 2u);
    e.time().SetTimeScale(2);
    // At scale 2, 30 frames are worth 1 s of game time, from 1.0 to 2.0.
    Advance(e, 30);
    ASSERT_EQ(b.marks.size(), 3u);
    EXPECT_NEAR(b.marks[2].second, 2.0, 1e-9);
    // 4 s of game time, more than the one wait left needs. The marks end at 4: the start and three
    // steps.
    Advance(e, 120);
    EXPECT_EQ(b.marks.size(), 4u);
    EXPECT_EQ(e.scheduler().Running(), 0u) << "a finished sequence is gone";
}

TEST(Sequences, SeveralCopiesRunSideBySide) {
    Engine e;
    auto& b = e.CreateObject("Clock").AddComponent<Blinker>();
    b.StartSequence(b.Steps(1, 0.5, 2));
    // 15 frames are 0.25 s, so the second copy's marks trail the first's by that much.
    Advance(e, 15);
    b.StartSequence(b.Steps(2, 0.5, 2));
    Advance(e, 120);
    std::vector<std::pair<int, double>> want = {{1, 0.0},  {2, 0.25}, {1, 0.5},
                                                {2, 0.75}, {1, 1.0},  {2, 1.25}};
    ASSERT_EQ(b.marks.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(b.marks[i].first, want[i].first) << i;
        EXPECT_NEAR(b.marks[i].second, want[i].second, 1e-9) << i;
    }
}

TEST(Sequences, EndWithTheirObjectAndStopWhenItGoesInactive) {
    Engine e;
    auto& o = e.CreateObject("Doomed");
    auto& b = o.AddComponent<Blinker>();
    // 100 waits of 0.1 s last 10 s, so the sequence can't finish by itself within this test.
    b.StartSequence(b.Steps(0, 0.1, 100));
    Advance(e, 12);
    EXPECT_EQ(e.scheduler().Running(), 1u);
    e.Destroy(o);
    Advance(e, 60);  // would touch freed memory if it went on (ASan watches)
    EXPECT_EQ(e.scheduler().Running(), 0u);

    auto& o2 = e.CreateObject("Hidden");
    auto& b2 = o2.AddComponent<Blinker>();
    b2.StartSequence(b2.Steps(0, 0.1, 100));
    o2.SetActive(false);
    // Counted after the object goes inactive. The 60 frames that follow would add about ten marks
    // if the sequence still ran.
    const size_t n = b2.marks.size();
    Advance(e, 60);
    EXPECT_EQ(b2.marks.size(), n);
    EXPECT_EQ(e.scheduler().Running(), 0u);
}

TEST(Sequences, ANestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
    Engine e;
    auto& b = e.CreateObject("Clock").AddComponent<Blinker>();
    b.StartSequence(b.Outer());
    // Frame 30 ends the wait of 0.5 s and frame 31 the NextFrame, so 40 frames cover both.
    Advance(e, 40);
    ASSERT_EQ(b.marks.size(), 4u);
    EXPECT_EQ(b.marks[0].first, 10);
    EXPECT_EQ(b.marks[1].first, 11);
    EXPECT_NEAR(b.marks[1].second, 0.5, 1e-9);
    EXPECT_EQ(b.marks[2].first, 12);
    EXPECT_NEAR(b.marks[2].second, 0.5, 1e-9) << "the outer goes on in the same resume";
    EXPECT_EQ(b.marks[3].first, 13);
    EXPECT_NEAR(b.marks[3].second, 0.5 + kFrame, 1e-9);
}
