/*
 * Checks the synthesised sound set for its names, its levels and the way each sound ends. Every
 * test builds the whole set afresh through MakeAll and traces each sound by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/sounds/Synth.h"

using namespace apex::sounds;

namespace {
int Peak(const std::vector<int16_t>& s) {
    int p = 0;
    // Taken as int, a sample of -32768 counts as 32768, which int16_t could not hold and the upper
    // bound below refuses.
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}
}  // namespace

TEST(SoundGen, EverySoundIsThereAndLoudWithoutClipping) {
    std::set<std::string> names;
    for (const Sound& s : MakeAll()) {
        SCOPED_TRACE(s.name);
        names.insert(s.name);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_GT(Peak(s.samples), 16000);
        EXPECT_LT(Peak(s.samples), 32767);
    }
    EXPECT_EQ(names, (std::set<std::string>{"EngineLoop", "Click", "Buy", "Crash", "Countdown",
                                            "CountdownGo", "MusicLoop"}));
}

// A loop's seam is no bigger a step than any inside it; other sounds fade out, not cut off.
TEST(SoundGen, LoopsJoinWithoutAClickAndTheRestEndQuietly) {
    for (const Sound& s : MakeAll()) {
        SCOPED_TRACE(s.name);
        const auto& v = s.samples;
        if (s.loop) {
            int step = 0;
            for (size_t i = 1; i < v.size(); ++i) step = std::max(step, std::abs(v[i] - v[i - 1]));
            EXPECT_LE(std::abs(v.front() - v.back()), step);
        } else {
            // Whole-number division: a peak of 20000 lets the last sample reach 399.
            EXPECT_LT(std::abs(int(v.back())), Peak(v) / 50);
        }
    }
}
