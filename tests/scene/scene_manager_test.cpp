/*
 * Runs the scene manager on a temporary content folder with a build list and scene files. One test
 * follows a switch from scene to scene, with the change at the end of a frame and one object kept
 * across it. The other asks for scenes that can't be loaded and expects the current one to stay,
 * with a failure noted for each request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "platform/scene/SceneManager.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

struct ContentDir {
    // The counter sets folders of one process apart, the process id those of different processes.
    fs::path root = fs::temp_directory_path() /
                    ("apex_scenes_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    static inline int counter = 0;
    ContentDir() { fs::create_directories(root / "scenes"); }
    ~ContentDir() { fs::remove_all(root); }
    // Makes no folders: only the root and "scenes" exist, and a path into another one would write
    // nothing without an error.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
};

const char* kLevel = R"({"objects": [{"name": "Level%"}, {"name": "Music",
    "components": [{"type": "Keeper"}]}]})";

// Puts n in place of the percent sign, so "A" gives an object LevelA beside the Music object with
// its Keeper.
std::string Level(const std::string& n) {
    std::string s = kLevel;
    s.replace(s.find('%'), 1, n);
    return s;
}

class Keeper : public Component {
    APEX_COMPONENT(Keeper)
  protected:
    void OnCreate() override { engine().DontDestroyOnLoad(gameObject()); }
};

}  // namespace

TEST(SceneManager, LoadsByNameAndIndexAtTheEndOfTheFrameAndKeepsKeptObjects) {
    ContentDir dir;
    dir.Write("scenes/build.json", R"({"scenes": ["Splash", "Menu"]})");
    dir.Write("scenes/Splash.scene.json", Level("A"));
    dir.Write("scenes/Menu.scene.json", R"({"objects": [{"name": "LevelB"}]})");
    SceneFixture f;
    // Must come before the first load, since the Splash scene names this component type.
    f.components.Add<Keeper>();
    SceneManager sm(f.engine, f.components, f.assets, dir.root.string());
    sm.LoadBuildList();
    EXPECT_EQ(sm.IndexOf("Menu"), 1);
    sm.LoadNow("Splash");
    EXPECT_EQ(sm.currentName(), "Splash");
    EXPECT_EQ(sm.currentIndex(), 0);

    // Lets half a second of game time pass, so the check for a time near 0 further down can fail
    // if the switch doesn't reset it.
    for (int i = 0; i < 30; ++i) f.engine.Frame(1.0 / 60);
    sm.LoadScene(1);
    EXPECT_NE(f.engine.Find("LevelA"), nullptr) << "the old scene lasts to the end of the frame";
    f.engine.Frame(1.0 / 60);
    EXPECT_EQ(sm.currentName(), "Menu");
    EXPECT_EQ(f.engine.Find("LevelA"), nullptr);
    EXPECT_NE(f.engine.Find("LevelB"), nullptr);
    EXPECT_NE(f.engine.Find("Music"), nullptr);
    EXPECT_NEAR(f.engine.time().timeSinceLevelLoad(), 0, 1e-9);

    sm.ReloadScene();
    f.engine.Frame(1.0 / 60);
    EXPECT_EQ(sm.History(), (std::vector<std::string>{"Splash", "Menu", "Menu"}));
    // The two are LevelB and the kept Music. A reload that left the old LevelB in place would give
    // three.
    EXPECT_EQ(f.engine.FindGameObjectsWithTag("Untagged").size(), 2u);
}

TEST(SceneManager, RefusesNamesOutsideTheBuildListAndKeepsTheSceneOnAFault) {
    ContentDir dir;
    dir.Write("scenes/build.json", R"({"scenes": ["Splash", "Broken"]})");
    dir.Write("scenes/Splash.scene.json", Level("A"));
    dir.Write("scenes/Broken.scene.json", R"({"objects": [{"name": "X",
        "components": [{"type": "Nope"}]}]})");
    // Lies where "../secret" would lead from the scenes folder, so the refusal can't come from a
    // file that isn't there.
    dir.Write("secret.scene.json", Level("Secret"));
    SceneFixture f;
    f.components.Add<Keeper>();
    SceneManager sm(f.engine, f.components, f.assets, dir.root.string());
    sm.LoadBuildList();
    sm.LoadNow("Splash");

    for (const char* name : {"../secret", "Nowhere", ""}) {
        sm.LoadScene(name);
        f.engine.Frame(1.0 / 60);
        EXPECT_EQ(sm.currentName(), "Splash") << name;
    }
    sm.LoadScene("Broken");
    f.engine.Frame(1.0 / 60);
    EXPECT_EQ(sm.currentName(), "Splash");
    EXPECT_NE(f.engine.Find("LevelA"), nullptr);
    // Three refused names and the broken scene make four, in the order of the requests, so the
    // last has index 3.
    ASSERT_EQ(sm.Failures().size(), 4u);
    EXPECT_NE(sm.Failures()[3].find("Broken.scene.json: object \"X\": unknown component \"Nope\""),
              std::string::npos);

    // The list itself may not hold a name that leads out of the folder either.
    dir.Write("scenes/build.json", R"({"scenes": ["../secret"]})");
    EXPECT_THROW(sm.LoadBuildList(), SceneError);
}
