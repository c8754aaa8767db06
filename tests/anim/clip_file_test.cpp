/*
 * Checks the way of an animation clip from JSON text to a playing component. One test finds a clip
 * through the asset registry, one feeds faulty texts straight to LoadAnimationClip and reads the
 * exception, and one loads a scene that plays the clip. The files are written to a TempDir, which
 * deletes its folder when it goes out of scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AnimRig.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running side by side apart, and the counter keeps the folders
// of one process apart.
struct TempDir {
    fs::path root = fs::temp_directory_path() /
                    ("apex_anim_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    static inline int counter = 0;
    TempDir() { fs::create_directories(root); }
    ~TempDir() { fs::remove_all(root); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(root / name) << text;
        return root / name;
    }
};

// The empty path addresses the object that holds the player. At 1 s Front is at its peak of y 0.5,
// and the root is halfway to -30 degrees, at -15.
const char* kWheelie = R"({"length": 2, "loop": true, "tracks": [
    {"path": "Front", "times": [0, 1, 2], "position": [[0,0,0],[0,0.5,0],[0,0,0]]},
    {"path": "", "times": [0, 2], "rotation": [[0,0,0],[-30,0,0]]}]})";

}  // namespace

TEST(ClipFile, TheRegistryLoadsAClipByItsName) {
    TempDir dir;
    dir.Write("Wheelie.clip.json", kWheelie);
    AssetRegistry assets;
    RegisterAnimAssets(assets);
    assets.Index(dir.root);
    // The cast gives null both for a missing asset and for one of another type, so the assertion
    // below covers both.
    auto* c = dynamic_cast<AnimationClip*>(assets.Find("Wheelie"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Wheelie");
    EXPECT_FLOAT_EQ(c->length, 2);
    EXPECT_TRUE(c->loop);
    ASSERT_EQ(c->tracks.size(), 2u);
    EXPECT_EQ(c->tracks[0].path, "Front");
    EXPECT_EQ(c->tracks[0].times, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(c->tracks[0].position[1], Vec3(0, 0.5f, 0));
    // A channel the track does not mention stays empty instead of being filled with default keys.
    EXPECT_TRUE(c->tracks[0].rotation.empty());
    EXPECT_EQ(c->tracks[1].path, "");
    EXPECT_TRUE(c->tracks[1].position.empty());
    EXPECT_EQ(c->tracks[1].rotation[1], Vec3(-30, 0, 0));
}

TEST(ClipFile, AFaultyFileIsRefusedWithTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"length": 1, "tracks": [)", "not a JSON object"},
        {R"({"tracks": []})", "\"length\""},
        {R"({"length": 0, "tracks": []})", "\"length\""},
        {R"({"length": 1, "lop": true})", "unknown key \"lop\""},
        {R"({"length": 1, "tracks": [{"path": "A", "times": [0, 1], "postion": []}]})",
         "track 0: unknown key \"postion\""},
        {R"({"length": 1, "tracks": [{"times": [0, 1], "position": [[0,0,0]]}]})",
         "track 0 position: 1 keys for 2 times"},
        {R"({"length": 1, "tracks": [{"times": [1, 0.5]}]})", "times go backwards"},
        {R"({"length": 1, "tracks": [{"times": [0], "rotation": [[0, 0]]}]})",
         "rotation[0]: expected [x, y, z]"},
        {R"({"length": 1, "tracks": [{"path": "A", "times": []}]})", "\"times\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const fs::path file = dir.Write("Bad.clip.json", c.text);
        try {
            LoadAnimationClip("Bad", file);
            // Reached when nothing was thrown, which means a faulty text was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            // The fault text names the key or track as well, so being refused for a different
            // reason does not pass.
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }
}

// The scene's fields reach the player: clips by asset name, the default, playAutomatically.
TEST(ClipFile, ASceneSetsUpThePlayer) {
    Engine engine;
    ComponentRegistry components;
    AssetRegistry assets;
    RegisterAnimComponents(components);
    TempDir dir;
    dir.Write("Wheelie.clip.json", kWheelie);
    RegisterAnimAssets(assets);
    // The scene text refers to the clip by asset name, so the folder is indexed before LoadText
    // runs.
    assets.Index(dir.root);
    SceneLoader loader(engine, components, assets);
    loader.LoadText(R"({"objects": [{"name": "Bike", "components": [{"type": "Animation",
        "fields": {"clips": [{"asset": "Wheelie"}], "clip": {"asset": "Wheelie"},
                   "playAutomatically": true}}],
        "children": [{"name": "Front"}]}]})",
                    "bike.scene.json");
    // Sixty frames are one second, the middle of the 2 s clip, where both tracks have values that
    // are easy to check.
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    GameObject* bike = engine.Find("Bike");
    ASSERT_NE(bike, nullptr);
    auto* a = bike->GetComponent<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsPlaying("Wheelie"));
    EXPECT_NEAR(bike->transform().Find("Front")->localPosition().y, 0.5f, 1e-3f);
    // The root's -15 degrees is read back as 345, since the angle comes out as a positive one.
    EXPECT_NEAR(bike->transform().localEulerAngles().x, 360 - 15, 0.1f);
}
