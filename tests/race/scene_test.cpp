/*
 * Checks that scene files can name the game's components and fields, and that a bad scene is
 * refused with a readable message. Each test registers component types, writes a small JSON scene
 * into the rig's own folder and loads it by name. The first loads a scene with many components,
 * runs it and looks at the objects that result. The other two build one faulty scene per case and
 * inspect the text of the SceneError. Types must be registered before the load, since the loader
 * finds them by name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RaceRig.h"
#include "game/Register.h"
#include "game/race/CountDown.h"
#include "game/race/checkpoints.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLoader.h"

using namespace apex;

// Scenes name the components and their fields as the game does; a wrong name is a load error.
TEST(SceneFiles, NameTheRaceComponentsAndTheirFields) {
    race_test::Rig rig;
    RegisterGameComponents(rig.components);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the loader opens it. A named stream would have to be closed first.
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
      {"name": "Nose", "components": [{"type": "FrontTrigger"}]},
      {"name": "Zone", "components": [{"type": "backTrigger"}, {"type": "TriggerSpeed"}]},
      {"name": "Picks", "components": [{"type": "BikeIndex"}, {"type": "PlayerIndex"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "PlayFX"}]},
      {"name": "MusicManager", "components": [{"type": "MusicManager", "fields": {"myVal": 0}}]},
      {"name": "AdMobManager", "components": [{"type": "AdMobManager"}]},
      {"name": "PlayServices", "components": [{"type": "PlayServices"}]}
    ]})";
    rig.scenes->LoadNow("Race");
    // Long enough for the components to start and for the countdown from 3 to reach 2, which is
    // checked below.
    rig.Seconds(1.5);

    GameObject* player = rig.engine.Find("MotoPlayer");
    ASSERT_NE(player, nullptr);
    auto* pos = player->GetComponent<myPosition>();
    ASSERT_NE(pos, nullptr);
    // The dashes count as names, so all five entries are kept.
    EXPECT_EQ(pos->Names.size(), 5u);
    EXPECT_EQ(pos->Pos3R, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(pos->AdMobID, "from-config");
    EXPECT_EQ(pos->PlayService, rig.engine.Find("PlayServices"));
    // The scene holds only MotoEnemy_A, yet the list has three entries: its length is not the
    // number of rivals found.
    EXPECT_EQ(pos->Bikes.size(), 3u);
    // MotoPlayer names Gate0 and Gate1 before the file defines them, so references are resolved
    // whatever the order of the objects. The second entry is compared with the object itself to
    // show that the list keeps its order.
    const auto& gates = player->GetComponent<CarCheckpoint>()->checkPointArray;
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(&gates[1]->gameObject(), rig.engine.Find("Gate1"));
    EXPECT_EQ(checkpoints::playerTransform, &player->transform());
    EXPECT_EQ(rig.engine.Find("Start")->GetComponent<CountDown>()->LabelText, "2");
    EXPECT_EQ(rig.store.GetInt("Music"), 0);
    // A component can log an error without stopping the load, so the log is checked as well.
    EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
}

// What the game sets while it runs is not the scene's to give: one clear line each.
TEST(SceneFiles, RefuseRuntimeStateInOneLine) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
    };
    // The value is pasted into the JSON as it stands, which is why the text for LabelText brings
    // its own quotes.
    const Case cases[] = {
        {"myPosition", "timecount", "12.5"},   {"myPosition", "once", "false"},
        {"myPosition", "TotalXP", "900"},      {"CountDown", "LabelText", "\"Go!\""},
        {"FrontTrigger", "isTrue", "true"},    {"CBR_Locked", "locked", "true"},
        {"PhysicsWheel", "motorTorque", "50"}, {"RigidBody", "velocity", "[0, 0, 9]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        race_test::Rig rig;
        RegisterGameComponents(rig.components);
        // These two platform types are added by hand so that their cases reach the check of the
        // field and do not stop at an unknown type.
        rig.components.Add<PhysicsWheel>();
        rig.components.Add<RigidBody>();
        std::ofstream(rig.files.root / "scenes/Race.scene.json")
            << R"({"objects": [{"name": "MotoPlayer", "components": [{"type": ")" << c.component
            << R"(", "fields": {")" << c.field << R"(": )" << c.value << "}}]}]}";
        try {
            rig.scenes->LoadNow("Race");
            // Reached only if the load did not throw, so a scene that is accepted by mistake fails
            // the test.
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            // One bad field has to give exactly one fault. The message names the object, the
            // component and the field, so that the author can find the place.
            EXPECT_EQ(e.faults().size(), 1u) << what;
            EXPECT_NE(what.find(std::string("object \"MotoPlayer\": component \"") + c.component +
                                "\": field \"" + c.field + "\": set by the game, not by a scene"),
                      std::string::npos)
                << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

// A body or wheel that could not move is the scene's fault, said in one line: never an
// assert, which is for the code's own mistakes.
TEST(SceneFiles, RefuseABodyOrWheelThatCannotMove) {
    struct Case {
        const char* component;
        const char* fields;
        const char* expected;
    };
    // Zero is refused for mass but allowed for drag and spring, whose limit is 0 or more. The
    // second row gives a valid mass so that drag is the only fault.
    const Case cases[] = {
        {"RigidBody", R"("mass": 0)", "mass must be above 0, not 0"},
        {"RigidBody", R"("mass": 5, "drag": -1)", "drag must be 0 or more"},
        {"PhysicsWheel", R"("radius": -0.3)", "radius must be above 0"},
        {"PhysicsWheel", R"("spring": -10)", "spring must be 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        race_test::Rig rig;
        // Only the two types named in the cases are registered, as these scenes use no others.
        rig.components.Add<PhysicsWheel>();
        rig.components.Add<RigidBody>();
        std::ofstream(rig.files.root / "scenes/Race.scene.json")
            << R"({"objects": [{"name": "Bike", "components": [{"type": ")" << c.component
            << R"(", "fields": {)" << c.fields << "}}]}]}";
        try {
            rig.scenes->LoadNow("Race");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            // The expected text is searched for within the message, so a row may leave out the
            // ending, such as the refused value that the first row spells out.
            EXPECT_NE(what.find(std::string("object \"Bike\": component \"") + c.component +
                                "\": " + c.expected),
                      std::string::npos)
                << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}
