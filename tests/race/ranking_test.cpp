// Distance ranking: the odometer and the leader by distance.
#include <gtest/gtest.h>

#include <vector>

#include "game/race/PositionManager.h"
#include "game/race/RankManager.h"
#include "platform/core/Engine.h"

using namespace apex;

namespace {

TEST(Odometer, AddsTheDistanceMovedEachFrame) {
    Engine e;
    GameObject& player = e.CreateObject("MotoPlayer");
    player.transform().SetPosition({3, 0, 4});
    auto& still = player.AddComponent<PositionManager>();
    GameObject& other = e.CreateObject("Other");  // 5 m from the player's bike
    auto& away = other.AddComponent<PositionManager>();
    // The first frame measures from MotoPlayer at (3, 0, 4) to this object, left at its starting
    // position: the root of 9 + 16 is 5. The player's own first step is 0.
    e.Frame(0.02);
    EXPECT_FLOAT_EQ(still.dist, 0);
    EXPECT_FLOAT_EQ(away.dist, 5) << "its first step starts from the player's bike";
    // Ten steps of 1 m on top of the first 5 m give 15.
    for (int i = 0; i < 10; ++i) {
        other.transform().SetPosition(other.transform().position() + Vec3(1, 0, 0));
        e.Frame(0.02);
    }
    EXPECT_FLOAT_EQ(still.dist, 0);
    EXPECT_FLOAT_EQ(away.dist, 15);
}

TEST(Odometer, WithoutAPlayersBikeStartsWhereItStands) {
    Engine e;
    GameObject& o = e.CreateObject("Lonely");
    o.transform().SetPosition({7, 0, 0});
    auto& odo = o.AddComponent<PositionManager>();
    // With no MotoPlayer to measure from, the 7 m from the origin must not be counted.
    e.Frame(0.02);
    EXPECT_FLOAT_EQ(odo.dist, 0);
}

TEST(Leader, MaxValueKeepsTheEarliestOfEquals) {
    // Returns an index, not a value: in 5, 9, 9, 2 the first 9 wins with index 1. An empty list
    // gives -1, which callers must check before indexing.
    struct Case {
        std::vector<float> values;
        int want;
    } cases[] = {{{5, 9, 9, 2}, 1}, {{3, 3, 3, 3}, 0}, {{1, 2, 3, 4}, 3}, {{7}, 0}, {{}, -1}};
    for (const Case& c : cases) EXPECT_EQ(RankManager::MaxValue(c.values), c.want);
}

TEST(Leader, FillsTheFourBikesAndTakesDistancesByMessage) {
    Engine e;
    for (const char* n : RankManager::kBikeNames) e.CreateObject(n);
    auto& rank = e.CreateObject("Rank").AddComponent<RankManager>();
    rank.dist = {0, 0, 0, 0};
    e.Frame(0.02);
    // The bikes keep the order of the names, with the player last at index 3.
    ASSERT_EQ(rank.Bikes.size(), 4u);
    EXPECT_EQ(&rank.Bikes[3]->gameObject(), e.Find("MotoPlayer"));
    EXPECT_EQ(&rank.Bikes[0]->gameObject(), e.Find("MotoEnemy_A"));
    // The message names count from 1 and the list from 0, so Getdist3 fills index 2. The two
    // entries not sent stay at 0.
    e.Send(rank.gameObject(), "Getdist3", 12.5f);
    e.Send(rank.gameObject(), "Getdist4", 4.0f);
    EXPECT_EQ(rank.dist, (std::vector<float>{0, 0, 12.5f, 4}));
    EXPECT_EQ(RankManager::MaxValue(rank.dist), 2);
}

}  // namespace
