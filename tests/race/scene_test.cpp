#include <gtest/gtest.h>

#include <fstream>

#include "RaceRig.h"
#include "game/Register.h"
#include "game/race/CountDown.h"
#include "game/race/checkpoints.h"

using namespace apex;

// Scenes name the components and their fields as the game does; a wrong name is a load error.
TEST(SceneFiles, NameTheRaceComponentsAndTheirFields) {
    race_test::Rig rig;
    RegisterGameComponents(rig.components);
    std::ofstream(rig.files.root / "scenes/Race.scene.json") << R"({"objects": [
      {"name": "MotoPlayer", "tag": "Player", "components": [
        {"type": "CarCheckpoint", "fields": {"checkPointArray": [{"object": "Gate0"},
                                                                  {"object": "Gate1"}]}},
        {"type": "myPosition", "fields": {"Names": ["Ann", "-", "Bo", "-", "Cy"],
                                          "Pos3R": [1, 2, 3, 4], "AdMobID": "from-config"}}]},
      {"name": "Gate0", "components": [{"type": "checkpoints"}]},
      {"name": "Gate1", "components": [{"type": "checkpoints"}]},
      {"name": "Start", "components": [{"type": "CountDown", "fields": {"countMax": 3,
                                                                     "r1": [10, 20, 30, 40]}}]},
      {"name": "LapLine", "components": [{"type": "EnemyLap"}]},
      {"name": "MotoEnemy_A", "tag": "Enemy", "components": [{"type": "EnemyLapGet"}]},
      {"name": "Nose", "components": [{"type": "FrontTrigger", "fields": {"isTrue": false}}]},
      {"name": "Zone", "components": [{"type": "backTrigger"}, {"type": "TriggerSpeed"}]},
      {"name": "Picks", "components": [{"type": "BikeIndex"}, {"type": "PlayerIndex"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "PlayFX"}]},
      {"name": "MusicManager", "components": [{"type": "MusicManager", "fields": {"myVal": 0}}]},
      {"name": "AdMobManager", "components": [{"type": "AdMobManager"}]},
      {"name": "PlayServices", "components": [{"type": "PlayServices"}]}
    ]})";
    rig.scenes->LoadNow("Race");
    rig.Seconds(1.5);

    GameObject* player = rig.engine.Find("MotoPlayer");
    ASSERT_NE(player, nullptr);
    auto* pos = player->GetComponent<myPosition>();
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->Names.size(), 5u);
    EXPECT_EQ(pos->Pos3R, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(pos->AdMobID, "from-config");
    EXPECT_EQ(pos->PlayService, rig.engine.Find("PlayServices"));
    EXPECT_EQ(pos->Bikes.size(), 3u);
    const auto& gates = player->GetComponent<CarCheckpoint>()->checkPointArray;
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(&gates[1]->gameObject(), rig.engine.Find("Gate1"));
    EXPECT_EQ(checkpoints::playerTransform, &player->transform());
    EXPECT_EQ(rig.engine.Find("Start")->GetComponent<CountDown>()->LabelText, "2");
    EXPECT_EQ(rig.store.GetInt("Music"), 0);
    EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
}
