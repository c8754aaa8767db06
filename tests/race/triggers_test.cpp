/*
 * Checks the race's trigger components by handing colliders straight to OnTriggerEnter and reading
 * the results: counters, flags, and the messages that Recorder components write down. One test
 * instead lets the physics world carry a rider through the volumes, so that real contacts make the
 * calls. The lap and checkpoint counters are static members of CarCheckpoint, so they outlive a
 * scene and go back to zero when a scene with a player starts. Each scene therefore runs a frame
 * before its first trigger call.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "game/race/EnemyLap.h"
#include "game/race/EnemyLapGet.h"
#include "game/race/FrontTrigger.h"
#include "game/race/TriggerSpeed.h"
#include "game/race/backTrigger.h"
#include "game/race/checkpoints.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;
using race_test::Recorder;
using race_test::Rig;

namespace {

// A body that can enter trigger volumes, with a tag.
BoxCollider& Rider(Engine& e, const char* name, const char* tag) {
    // The collider is what comes back, since OnTriggerEnter takes one; its object is reached
    // through gameObject().
    GameObject& o = e.CreateObject(name);
    o.SetTag(tag);
    return o.AddComponent<BoxCollider>();
}

// The player with its checkpoint list and `count` checkpoint volumes, started.
struct Course {
    Rig rig;
    // Holds lines such as "MotoPlayer: Getlaps 1" in order of arrival. It dies before the rig, so
    // the destructor clears the scene first, while the Recorder's pointer to it is still good.
    std::vector<std::string> journal;
    GameObject* player = nullptr;
    BoxCollider* playerBox = nullptr;
    BoxCollider* enemyBox = nullptr;
    std::vector<checkpoints*> gates;

    // Without a player, `player` and `playerBox` stay null, and the test has to bring a collider
    // of its own.
    explicit Course(int count, bool withPlayer = true) {
        // Left over from an earlier race: the start must reset them.
        CarCheckpoint::currentCheckpoint = 3;
        CarCheckpoint::currentLap = 9;
        CarCheckpoint* car = nullptr;
        if (withPlayer) {
            playerBox = &Rider(rig.engine, "MotoPlayer", "Player");
            player = &playerBox->gameObject();
            car = &player->AddComponent<CarCheckpoint>();
            player->AddComponent<Recorder>(std::vector<std::string>{"GetCheckpoits", "Getlaps"},
                                           &journal);
        }
        enemyBox = &Rider(rig.engine, "MotoEnemy_A", "Enemy");
        for (int i = 0; i < count; ++i) {
            GameObject& g = rig.engine.CreateObject("Checkpoint" + std::to_string(i));
            g.AddComponent<BoxCollider>().EditSettings().isTrigger = true;
            gates.push_back(&g.AddComponent<checkpoints>());
            // List order is counting order: index i is Checkpoint i, the number the static counter
            // holds. The list is complete before the first frame starts the components.
            if (car) car->checkPointArray.push_back(&g.transform());
        }
        // Runs the start that turns 3 and 9 into zeros; with the old values left in place, gate 0
        // would not be the expected one.
        rig.Frame();
    }
    ~Course() { rig.engine.DestroySceneObjects(); }
    void Pass(int gate, Collider& who) { gates[gate]->OnTriggerEnter(who); }
};

}  // namespace

// A counted passage moves the expected index on, wrapping at the end of the list, then sends that
// index followed by the lap. With two gates and passes 0, 1, 0 the index goes 1, 0, 1 and the lap
// 1, 1, 2. A single gate wraps from 0 to 0, so its lap stays 0.
TEST(Checkpoints, CountOnlyTheExpectedOneAndRaiseTheLapAtTheLine) {
    struct Case {
        int count;
        std::vector<int> passes;
        std::vector<std::string> heard;
        int lap, next;
    };
    const std::string C = "MotoPlayer: GetCheckpoits ", L = "MotoPlayer: Getlaps ";
    const Case cases[] = {
        {4, {0}, {C + "1", L + "1"}, 1, 1},
        {4,
         {0, 1, 2, 3},
         {C + "1", L + "1", C + "2", L + "1", C + "3", L + "1", C + "0", L + "1"},
         1,
         0},
        {4, {0, 2, 0, 1}, {C + "1", L + "1", C + "2", L + "1"}, 1, 2},  // skipped, repeated
        {4, {1, 3}, {}, 0, 0},                                          // not from the line
        {1, {0, 0}, {C + "0", L + "0", C + "0", L + "0"}, 0, 0},        // one gate never laps
        {2, {0, 1, 0}, {C + "1", L + "1", C + "0", L + "1", C + "1", L + "2"}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " gates, " << c.passes.size() << " passes");
        Course t(c.count);
        // The course wrote 9 and 3 before its first frame, so zeros here prove the reset.
        EXPECT_EQ(CarCheckpoint::currentLap, 0);
        EXPECT_EQ(CarCheckpoint::currentCheckpoint, 0);
        for (int g : c.passes) t.Pass(g, *t.playerBox);
        // The whole list is compared, so an extra, lost or swapped message fails the case too.
        EXPECT_EQ(t.journal, c.heard);
        EXPECT_EQ(CarCheckpoint::currentLap, c.lap);
        EXPECT_EQ(CarCheckpoint::currentCheckpoint, c.next);
    }
}

// The lap rises on crossing the line, not on closing a round: four rounds of four gates leave lap
// 4 and index 0, and the seventeenth passage makes that lap 5 and index 1.
TEST(Checkpoints, FourLapsEndWithLapFiveAtTheLine) {
    Course t(4);
    // Joins after the course's first frame and must still end with the same lap and index as the
    // static counters.
    auto& pos = t.player->AddComponent<myPosition>();
    for (int lap = 0; lap < 4; ++lap)
        for (int g = 0; g < 4; ++g) t.Pass(g, *t.playerBox);
    t.Pass(0, *t.playerBox);
    EXPECT_EQ(CarCheckpoint::currentLap, 5);
    EXPECT_EQ(CarCheckpoint::currentCheckpoint, 1);
    EXPECT_EQ(pos.myLap, 5);
    EXPECT_EQ(pos.myCheckpoints, 1);
}

TEST(Checkpoints, OthersAndAMissingPlayerAreIgnored) {
    Course t(3);
    t.Pass(0, *t.enemyBox);
    EXPECT_TRUE(t.journal.empty());
    EXPECT_EQ(CarCheckpoint::currentLap, 0);

    // Both courses share the static counters, and this constructor writes 9 and 3 over them, so
    // the checks on `t` have to come first.
    Course lonely(3, false);  // no "MotoPlayer": nothing to count for
    BoxCollider& stray = Rider(lonely.rig.engine, "Stray", "Player");
    lonely.Pass(0, stray);
    EXPECT_EQ(CarCheckpoint::currentLap, 9) << "no start reset them, no passage moved them";
    EXPECT_EQ(CarCheckpoint::currentCheckpoint, 3);
    EXPECT_EQ(lonely.rig.engine.log().MissingReceivers(), 0);
}

TEST(Checkpoints, ForgetThePlayerWhenTheSceneGoes) {
    // A class-wide pointer into a freed scene would be read by the next state hash.
    {
        // The inner block ends the course, whose destructor destroys the scene, before the pointer
        // is looked at again.
        Course t(2);
        EXPECT_EQ(checkpoints::playerTransform, &t.player->transform());
    }
    EXPECT_EQ(checkpoints::playerTransform, nullptr);
}

TEST(Checkpoints, ARiderDrivingThroughTheVolumesCountsALap) {
    Rig rig;
    // Dies before the rig does, so the scene is destroyed by hand at the end of the test, while
    // the world still exists.
    std::unique_ptr<PhysicsWorld> world = PhysicsWorld::Install(rig.engine);
    std::vector<std::string> journal;
    GameObject& player = rig.engine.CreateObject("MotoPlayer");
    player.SetTag("Player");
    player.AddComponent<BoxCollider>();
    auto& body = player.AddComponent<RigidBody>();
    // The volumes reach 5 m above and below the rider's path. Under a pull of 9.8 m/s² it would
    // have dropped about 11 m by the third gate, 1.5 s in, and missed it.
    body.EditSettings().useGravity = false;
    auto& car = player.AddComponent<CarCheckpoint>();
    player.AddComponent<Recorder>(std::vector<std::string>{"Getlaps"}, &journal);
    for (int i = 0; i < 3; ++i) {
        GameObject& g = rig.engine.CreateObject("Checkpoint" + std::to_string(i));
        g.transform().SetPosition({0, 0, 10.0f * float(i + 1)});
        auto& box = g.AddComponent<BoxCollider>();
        box.EditSettings().isTrigger = true;
        box.EditSettings().size = {10, 10, 1};
        g.AddComponent<checkpoints>();
        car.checkPointArray.push_back(&g.transform());
    }
    rig.Frame();
    // Set after the frame that starts the components, so the counters are reset before the first
    // gate is reached.
    body.SetVelocity({0, 0, 20});
    rig.Seconds(2);  // 40 m: through all three
    EXPECT_EQ(journal, (std::vector<std::string>{"MotoPlayer: Getlaps 1", "MotoPlayer: Getlaps 1",
                                                 "MotoPlayer: Getlaps 1"}));
    EXPECT_EQ(CarCheckpoint::currentCheckpoint, 0);
    rig.engine.DestroySceneObjects();
}

// Entries alone are counted: the same enemy entering twice in a row gets two laps, with no gates
// needed in between.
TEST(EnemyLap, EveryEntryOfAnEnemyAddsALapAndNothingElseDoes) {
    Rig rig;
    GameObject& line = rig.engine.CreateObject("LapLine");
    auto& lap = line.AddComponent<EnemyLap>();
    BoxCollider& enemy = Rider(rig.engine, "MotoEnemy_B", "Enemy");
    auto& laps = enemy.gameObject().AddComponent<EnemyLapGet>();
    BoxCollider& player = Rider(rig.engine, "MotoPlayer", "Player");
    rig.Frame();
    lap.OnTriggerEnter(enemy);
    lap.OnTriggerEnter(enemy);
    lap.OnTriggerEnter(player);
    EXPECT_EQ(laps.mylaps, 2);
    // The player has no EnemyLapGet to take a lap message, so one sent to it would be logged as a
    // missing receiver.
    EXPECT_EQ(rig.engine.log().MissingReceivers(), 0) << "nothing was sent to the player";
    rig.engine.DestroySceneObjects();
}

// The trigger sits two levels below the motorbike and the Recorder at the top, so the message has
// to climb past Body. A second touch sends it again although `isTrue` is already set: the flag
// holds nothing back.
TEST(FrontTrigger, EveryTouchOfTheTrackAsksTheWholeMotorbikeToGoDown) {
    Rig rig;
    std::vector<std::string> journal;
    GameObject& bike = rig.engine.CreateObject("MotoPlayer");
    bike.AddComponent<Recorder>(std::vector<std::string>{"PlayerDown"}, &journal);
    GameObject& body = rig.engine.CreateObject("Body", &bike);
    GameObject& nose = rig.engine.CreateObject("Front", &body);
    auto& front = nose.AddComponent<FrontTrigger>();
    BoxCollider& road = Rider(rig.engine, "Road", "Track");
    BoxCollider& wall = Rider(rig.engine, "Wall", "Untagged");
    rig.Frame();
    front.OnTriggerEnter(wall);
    EXPECT_FALSE(front.isTrue);
    EXPECT_TRUE(journal.empty());
    front.OnTriggerEnter(road);
    front.OnTriggerEnter(road);
    EXPECT_TRUE(front.isTrue);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"MotoPlayer: PlayerDown", "MotoPlayer: PlayerDown"}));
    rig.engine.DestroySceneObjects();
}

TEST(AiTriggers, OnlyEnemiesGetTheirMessages) {
    struct Case {
        bool speed;  // TriggerSpeed, else backTrigger
        const char* tag;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {false, "Enemy", {"StopNow"}},
        {false, "Player", {}},
        {true, "Enemy", {"Turn 1", "Speed 0"}},
        {true, "Player", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.tag);
        Rig rig;
        GameObject& volume = rig.engine.CreateObject("Volume");
        // The cast gives both branches a common type; two unrelated component classes could not
        // share one conditional expression.
        Component& trigger = c.speed ? static_cast<Component&>(volume.AddComponent<TriggerSpeed>())
                                     : volume.AddComponent<backTrigger>();
        BoxCollider& rider = Rider(rig.engine, "Rider", c.tag);
        // With no journal to write to, the messages are read from the Recorder's own `got`, whose
        // entries carry no object name.
        auto& ear = rider.gameObject().AddComponent<Recorder>(
            std::vector<std::string>{"StopNow", "Turn", "Speed"}, nullptr);
        rig.Frame();
        trigger.OnTriggerEnter(rider);
        EXPECT_EQ(ear.got, c.heard);
        rig.engine.DestroySceneObjects();
    }
}
