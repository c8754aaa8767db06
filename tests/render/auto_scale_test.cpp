// The automatic render scale driven by made-up frame times, as a slow or a quick machine
// would give them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/AutoScale.h"

namespace {

using apex::gl::AutoScale;

// Feeds `stretches` stretches of frames of `ms` each; the scale after each stretch.
std::vector<float> Ride(AutoScale& a, double ms, int stretches) {
    std::vector<float> out;
    for (int s = 0; s < stretches; ++s) {
        for (int f = 0; f < AutoScale::kStretch - 1; ++f) a.Frame(ms);
        out.push_back(a.Frame(ms));
    }
    return out;
}

TEST(AutoScale, StepsDownWhileFramesMissSixtyToItsFloorAndBackUpWithTimeToSpare) {
    AutoScale a(1.0f, 0.4f);
    EXPECT_EQ(Ride(a, 25, 6), (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.4f, 0.4f}));
    // Quick again: not back to the scale found too slow a moment ago, for a while; then up
    // onto the steps and on to full size.
    const std::vector<float> waiting = Ride(a, 8, AutoScale::kTooSlowStretches - 2);
    EXPECT_EQ(waiting, std::vector<float>(waiting.size(), 0.4f));
    EXPECT_EQ(Ride(a, 8, 5), (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
    EXPECT_EQ(Ride(a, 8, 1), std::vector<float>{1.0f}) << "never above full size";
}

TEST(AutoScale, HoldsBetweenTheThresholdsAndIgnoresStalls) {
    struct Case {
        bool paced;
        double ms;
        float after;  // from 0.75
    } const cases[] = {
        {true, 16.7, 0.75f},    // a display's refresh: on time, nothing to learn
        {true, 18.0, 0.625f},   // missing it
        {false, 14.0, 0.75f},   // over 70 a second: margin enough
        {false, 16.0, 0.625f},  // 62 a second leaves none
        {false, 11.0, 0.875f},  // plenty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paced " << c.paced << ", " << c.ms << " ms");
        AutoScale a(0.75f, 0.4f);
        a.SetPaced(c.paced);
        EXPECT_EQ(Ride(a, c.ms, 1).back(), c.after);
    }
    // A stall (a load, a dragged window) is no frame: it neither counts nor ends a stretch.
    AutoScale a(0.75f, 0.4f);
    for (int f = 0; f < AutoScale::kStretch - 1; ++f) a.Frame(10);
    EXPECT_EQ(a.Frame(2000), 0.75f);
    EXPECT_EQ(a.Frame(10), 0.875f);
}

TEST(AutoScale, AChosenScaleHoldsAndTheStepsGoOnFromIt) {
    AutoScale a(1.0f, 0.4f);
    for (int f = 0; f < AutoScale::kStretch - 1; ++f) a.Frame(30);  // half a slow stretch
    a.Hold(0.5f);
    EXPECT_EQ(a.scale(), 0.5f);
    EXPECT_EQ(Ride(a, 8, 1).back(), 0.625f) << "a fresh stretch, of quick frames only";
}

}  // namespace
