// The race-position tracker of the UI-toolkit races: laps, checkpoints, distance, and the two
// texts it writes.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceRig.h"
#include "game/race/RaceTracker.h"
#include "platform/ui/Ui.h"

using namespace apex;
using race_test::Rig;

namespace {

constexpr int kPoints = 40;  // waypoints round a circle of 100 m
constexpr int kGates = 4;    // at waypoints 0, 10, 20, 30

Vec3 OnCircle(float k) {
    const float a = 6.2831853f * k / kPoints;
    return {100 * std::sin(a), 0, -100 * std::cos(a)};
}

struct Track {
    Rig& rig;
    std::vector<GameObject*> bikes, gates;
    UiLabel* position = nullptr;
    UiLabel* lap = nullptr;
    RaceTracker* tracker = nullptr;

    explicit Track(Rig& r, int laps = 3) : rig(r) {
        Engine& e = rig.engine;
        GameObject& c = e.CreateObject("WayPoint Container");
        for (int i = 0; i < kPoints; ++i)
            e.CreateObject("WP" + std::to_string(i), &c).transform().SetPosition(OnCircle(i));
        for (int g = 0; g < kGates; ++g) {
            gates.push_back(&e.CreateObject("Gate" + std::to_string(g)));
            gates.back()->transform().SetPosition(OnCircle(g * 10));
        }
        for (const char* n : {"Player", "AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)"})
            bikes.push_back(&e.CreateObject(n));
        position = &e.CreateObject("Position").AddComponent<UiLabel>();
        lap = &e.CreateObject("Lap").AddComponent<UiLabel>();
        tracker = &e.CreateObject("Tracker").AddComponent<RaceTracker>();
        tracker->Bikes = bikes;
        tracker->Checkpoints = gates;
        tracker->Laps = laps;
        tracker->PositionText = position;
        tracker->LapText = lap;
        for (int b = 0; b < 4; ++b) Put(b, -1 - b);  // on the grid, behind the line
        rig.Frame();
    }
    ~Track() { rig.engine.DestroySceneObjects(); }

    void Put(int bike, float waypoint) { bikes[bike]->transform().SetPosition(OnCircle(waypoint)); }
    // Rides a bike from where it stands through every gate up to waypoint `to` (counted from
    // the race's start, 40 a lap), passing each gate on the way.
    void Ride(int bike, float from, float to) {
        for (int w = int(std::ceil(from)); w <= int(to); ++w)
            if (w % 10 == 0) tracker->Passed(*bikes[bike], *gates[(w / 10) % kGates]);
        Put(bike, to);
    }
};

}  // namespace

TEST(RaceTracker, OrdersByLapsThenCheckpointsThenDistance) {
    struct Case {
        const char* what;
        float rode[4];  // waypoints gone since the grid, per bike
        int place[4];
    };
    const Case cases[] = {
        {"on the grid", {-1, -2, -3, -4}, {1, 2, 3, 4}},
        {"a lap ahead beats any checkpoint", {45, 84, 79, 20}, {3, 1, 2, 4}},
        {"a checkpoint ahead beats distance", {21, 19, 15, 5}, {1, 2, 3, 4}},
        {"within a piece, the way gone", {12, 18, 14, 16}, {4, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        Track t(rig);
        for (int b = 0; b < 4; ++b) t.Ride(b, -1 - b, c.rode[b]);
        rig.Frame();
        for (int b = 0; b < 4; ++b) EXPECT_EQ(t.tracker->place[b], c.place[b]) << "bike " << b;
        EXPECT_EQ(t.position->text, std::to_string(c.place[0]));
    }
}

TEST(RaceTracker, OnlyTheExpectedCheckpointCounts) {
    Rig rig;
    Track t(rig);
    RaceTracker& r = *t.tracker;
    r.Passed(*t.bikes[0], *t.gates[1]);  // skipped the line
    EXPECT_EQ(r.lap[0], 0);
    EXPECT_EQ(r.nextCheckpoint[0], 0);
    r.Passed(*t.bikes[0], *t.gates[0]);
    r.Passed(*t.bikes[0], *t.gates[0]);  // the same one again
    EXPECT_EQ(r.lap[0], 1);
    EXPECT_EQ(r.nextCheckpoint[0], 1);
    r.Passed(*t.gates[2], *t.gates[1]);  // not a bike
    EXPECT_EQ(r.nextCheckpoint[0], 1);
}

TEST(RaceTracker, LapTextCountsLapsThenReadsFinishedAndThePlaceStays) {
    Rig rig;
    Track t(rig, 3);
    EXPECT_EQ(t.lap->text, "Lap 1/3") << "before the line";
    t.Ride(0, -1, 5);
    rig.Frame();
    EXPECT_EQ(t.lap->text, "Lap 1/3");
    t.Ride(0, 5, 45);
    rig.Frame();
    EXPECT_EQ(t.lap->text, "Lap 2/3");
    // An AI bike takes the lead, then the player completes the third lap in second place.
    t.Ride(1, -2, 121);
    t.Ride(0, 45, 119);
    rig.Frame();
    EXPECT_EQ(t.lap->text, "Lap 3/3");
    EXPECT_EQ(t.position->text, "2");
    t.Ride(0, 119, 120.5f);
    rig.Frame();
    EXPECT_EQ(t.lap->text, "Finished");
    EXPECT_EQ(t.position->text, "2");
    // Those behind ride on and finish after: the player's place does not change.
    t.Ride(2, -3, 125);
    t.Ride(3, -4, 100);
    rig.Frames(3);
    EXPECT_EQ(t.lap->text, "Finished");
    EXPECT_EQ(t.position->text, "2");
    EXPECT_EQ(t.tracker->finishers, 3);
    EXPECT_EQ(t.tracker->place, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_FLOAT_EQ(t.tracker->Progress(0), 1.0f);
    EXPECT_NEAR(t.tracker->Progress(3), (2 + 20.0f / 40) / 3, 0.01f);
}
