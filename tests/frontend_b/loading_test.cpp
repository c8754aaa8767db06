// The loading screen of "Loading": what "NextLevel" names is opened only when it is a scene of
// the build list.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/LoadingScreen.h"

using namespace apex;
using front_test::Rig;

namespace {

// The rig's "Loading" scene, holding only the loading screen, opened and through its first
// frame.
LoadingScreen& OpenLoading(Rig& rig, int frames = 5) {
    // The rig's registry starts without the game's components, so the "LoadingScreen" type named
    // in the scene text has to be registered before that scene is read.
    RegisterGameComponents(rig.components);
    rig.files.Scene("Loading", R"({"objects": [{"name": "LoadingScreen", "components": [
        {"type": "LoadingScreen", "fields": {"frames": )" +
                                   std::to_string(frames) + R"(}}]}]})");
    // The load is a request that the first frame carries out; the second frame is the new screen's
    // own first one. A caller therefore gets a screen that has already counted one frame.
    rig.scenes->LoadScene("Loading");
    rig.Frame();
    rig.Frame();
    // The reference points into the "Loading" scene, so use it only while that scene is open.
    return *rig.engine.Find("LoadingScreen")->GetComponent<LoadingScreen>();
}

}  // namespace

TEST(LoadingScreen, ShowsProgressForItsFramesThenOpensTheStoredScene) {
    Rig rig;
    // "NextLevel" has to be in the store before the scene opens, since the screen reads it when it
    // starts.
    rig.store.SetString("NextLevel", "Race");
    LoadingScreen& screen = OpenLoading(rig, 5);
    EXPECT_EQ(screen.target, "Race");
    EXPECT_FALSE(screen.refused);
    // With five frames, f = 1 expects progress 0.2 and "20%", and f = 4 expects 0.8 and "80%". The
    // Frame() that ends the pass for f = 4 is the screen's fifth frame, the one that opens "Race",
    // so the loop stops short of 5.
    for (int f = 1; f < 5; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(rig.scenes->currentName(), "Loading");
        EXPECT_FLOAT_EQ(screen.progress, f / 5.0f);
        EXPECT_NE(rig.Drawn("Loading..."), nullptr);
        EXPECT_NE(rig.Drawn(std::to_string(f * 20) + "%"), nullptr);
        rig.Frame();
    }
    EXPECT_EQ(rig.scenes->currentName(), "Race");
    EXPECT_TRUE(rig.scenes->Failures().empty());
}

TEST(LoadingScreen, ReadsNextLevelWhenItStartsNotLater) {
    Rig rig;
    rig.store.SetString("NextLevel", "Race");
    OpenLoading(rig, 3);
    rig.store.SetString("NextLevel", "Menu");
    // One of the three frames has already run in OpenLoading, so four more are enough to finish
    // the count and change the scene.
    rig.Frames(4);
    EXPECT_EQ(rig.scenes->currentName(), "Race");
}

TEST(LoadingScreen, RefusesWhatIsNotASceneOfTheBuildListAndOffersTheWayBack) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* shown;
    };
    // The match with the build list is exact: a path or a different case ("race") fails although
    // "Race" is listed. "Loading" is listed too but is refused, as the screen would otherwise open
    // itself again.
    const Case cases[] = {
        {nullptr, "No level was chosen to load."},
        {"", "No level was chosen to load."},
        {"../x", "Cannot load \"../x\": it is not a level of this game."},
        {"NoSuchScene", "Cannot load \"NoSuchScene\": it is not a level of this game."},
        {"scenes/Race", "Cannot load \"scenes/Race\": it is not a level of this game."},
        {"race", "Cannot load \"race\": it is not a level of this game."},
        {"Loading", "Cannot load \"Loading\": it is not a level of this game."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        Rig rig;
        if (c.stored) rig.store.SetString("NextLevel", c.stored);
        LoadingScreen& screen = OpenLoading(rig, 2);
        // Ten frames are well past the two the screen was given, so still being in "Loading" means
        // a refusal and not a wait.
        rig.Frames(10);
        EXPECT_TRUE(screen.refused);
        EXPECT_EQ(rig.scenes->currentName(), "Loading");
        EXPECT_TRUE(rig.scenes->Failures().empty()) << "nothing was asked of the scene manager";
        EXPECT_EQ(rig.engine.log().Count(LogLevel::Error), 0);
        EXPECT_NE(rig.Drawn(c.shown), nullptr);
        EXPECT_EQ(rig.Drawn("Loading..."), nullptr);
        const GuiItem* back = rig.Drawn(screen.backText);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->kind, GuiItem::Kind::Button);
        // Click() takes two frames, press and release; the frame after it carries out the scene
        // change the button asked for.
        rig.Click(back->virtualRect);
        rig.Frame();
        EXPECT_EQ(rig.scenes->currentName(), "Menu");
    }
}

TEST(LoadingScreen, AStoredTextIsShownShortAndWithoutControlCharacters) {
    Rig rig;
    // Sixty letters are more than the forty the message keeps, so the text is cut there and three
    // dots mark the cut.
    rig.store.SetString("NextLevel", std::string(60, 'x') + "\n");
    LoadingScreen& screen = OpenLoading(rig);
    EXPECT_TRUE(screen.refused);
    EXPECT_EQ(screen.message,
              "Cannot load \"" + std::string(40, 'x') + "...\": it is not a level of this game.");
}
