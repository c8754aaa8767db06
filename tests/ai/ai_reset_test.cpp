// Putting an AI bike that faces the wrong way back on the track.
#include <gtest/gtest.h>

#include "game/ai/AiBikeReset.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/Recorder.h"

using namespace apex;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Three waypoints along +z, a bike between the first two, noting the "MaxSteer" it is sent.
struct Lane {
    Engine engine;
    GameObject* bike = nullptr;
    AiBikeReset* reset = nullptr;
    test::Recorder* ear = nullptr;
    // Entry i is the time of ear->got[i]. That pairing holds only for messages that arrive inside
    // Frame(); one sent between frames gets no time here and shifts the later pairs.
    std::vector<double> heardAt;

    // After the closing frame, with the bike 3 units from waypoint 0, the tests rely on
    // currentWaypoint being 1.
    Lane() {
        GameObject& c = engine.CreateObject("WayPoint Container");
        for (int i = 0; i < 3; ++i)
            engine.CreateObject("WP" + std::to_string(i), &c)
                .transform()
                .SetPosition({0, 0, 20.0f * i});
        bike = &engine.CreateObject("AI_Motorbike");
        bike->transform().SetPosition({0, 0, -3});  // at the first waypoint
        ear = &bike->AddComponent<test::Recorder>(std::vector<std::string>{"MaxSteer"}, nullptr);
        reset = &bike->AddComponent<AiBikeReset>();
        Frame();
    }
    void Frame() {
        const size_t before = ear->got.size();
        engine.Frame(kFrame);
        for (size_t i = before; i < ear->got.size(); ++i) heardAt.push_back(engine.time().time());
    }
    void Seconds(double s) {
        // Rounded because the quotient can land just under a whole number: 0.5 s gives 30 frames,
        // 1.45 s gives 87.
        for (int i = 0; i < int(std::lround(s / kFrame)); ++i) Frame();
    }
    void Face(float yawDegrees) { bike->transform().SetEulerAngles({0, yawDegrees, 0}); }
};

}  // namespace

TEST(AiBikeReset, AHeadingIsCutToWholeDegreesBeforeItIsCompared) {
    // 90.9 is cut to 90 and still passes, 91.5 is cut to 91 and is wrong, so the limit lies
    // between those whole degrees. -120 counts by its size, 120.
    const std::pair<float, bool> cases[] = {
        {90.9f, false}, {91.5f, true}, {-120, true}, {45, false}};
    for (const auto& [yaw, wrong] : cases) {
        SCOPED_TRACE(yaw);
        Lane lane;
        lane.Face(yaw);
        lane.Frame();
        EXPECT_EQ(lane.reset->angle, int(std::abs(yaw)));
        EXPECT_EQ(lane.reset->isWrongWay, wrong);
    }
}

TEST(AiBikeReset, TurnedRoundItIsPlacedOnceWithMaxSteerOneThenPointFourThreeSecondsLater) {
    Lane lane;
    ASSERT_EQ(lane.reset->currentWaypoint, 1);
    lane.bike->transform().SetPosition({5.5f, 0, 20});  // beside waypoint 1, too far off
    lane.Frame();
    ASSERT_EQ(lane.reset->currentWaypoint, 1);
    // About 1.4 units from waypoint 1, near enough to count, where 5.5 was not.
    lane.bike->transform().SetPosition({1, 0, 19});
    lane.Frame();
    ASSERT_EQ(lane.reset->currentWaypoint, 2);
    const double turned = lane.engine.time().time();
    lane.Face(180);
    lane.Seconds(0.5);  // some 30 wrong-way sequences start
    lane.Face(0);
    // This ends 1.95 s after the turn. Facing forward again does not call off the sequences
    // already started; the next 0.1 s carries the first of them past its 2 s wait.
    lane.Seconds(1.45);
    EXPECT_TRUE(lane.ear->got.empty()) << "nothing before 2 s";
    lane.Seconds(0.1);
    ASSERT_EQ(lane.ear->got, std::vector<std::string>{"MaxSteer 1"});
    const double placed = lane.heardAt[0];
    EXPECT_NEAR(placed - turned, 2.0, 0.03);
    // With the count at 2, the waypoint passed last is number 1, which stands at z = 20.
    const Vec3 at = lane.bike->transform().position();
    EXPECT_NEAR(at.z, 20, 1e-3) << "at the waypoint passed last";
    EXPECT_NEAR(at.x, 0, 1e-3);
    // Long enough for the 3 s until the second message, and for the other sequences, which come
    // due within about half a second of the first.
    lane.Seconds(4);
    ASSERT_EQ(lane.ear->got, (std::vector<std::string>{"MaxSteer 1", "MaxSteer 0.4"}))
        << "the later sequences found it resetting and did nothing";
    EXPECT_NEAR(lane.heardAt[1] - placed, 3.0, 0.03);
    EXPECT_EQ(lane.reset->placements, 1);
    EXPECT_EQ(lane.reset->currentWaypoint, 2) << "a reset keeps the count";
}

TEST(AiBikeReset, BeforeTheFirstWaypointACrashResetPutsItAtTheFirstWaypoint) {
    Lane lane;
    lane.bike->transform().SetPosition({0, 0, 200});
    // With a count of 0 there is no earlier waypoint to return to. At z = 200 the bike is 160
    // units from the nearest one, so the next frame leaves the count alone.
    lane.reset->currentWaypoint = 0;
    lane.Frame();
    // No frame runs after this, so both the placing and the message must happen within Send
    // itself.
    lane.engine.Send(*lane.bike, "ResetAIBike");
    EXPECT_NEAR(glm::length(lane.bike->transform().position()), 0, 1e-3);
    EXPECT_EQ(lane.ear->got, std::vector<std::string>{"MaxSteer 1"});
}
