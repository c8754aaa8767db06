/*
 * Checks three small helpers: the waypoint list made from an object tree, the race clock's text
 * and milliseconds, and the stretch of a virtual GUI screen over the real one. The first two are
 * called directly. Scaling works only inside a GUI pass, so ScaledLabel draws one label during a
 * Rig frame and the test reads where it ended up.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "game/common/GuiScale.h"
#include "game/common/RaceClock.h"
#include "game/common/Waypoints.h"

using namespace apex;

namespace {

std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (Transform* t : list) out.push_back(t->gameObject().name());
    return out;
}

// Draws one label at a virtual-screen rectangle after scaling.
class ScaledLabel : public Component {
    APEX_COMPONENT(ScaledLabel)
  public:
    float w = 1280, h = 800;

  protected:
    void OnGui() override {
        Gui& gui = Gui::Of(engine());
        ScaleGuiToVirtualScreen(gui, w, h);
        gui.Label({640, 400, 128, 80}, "here");
    }
};

}  // namespace

TEST(Waypoints, DepthFirstParentsBeforeChildrenWithoutTheContainerOrInactiveBranches) {
    Engine e;
    GameObject& root = e.CreateObject("Waypoints");
    GameObject& w1 = e.CreateObject("W1", &root);
    e.CreateObject("W1a", &w1);
    e.CreateObject("W1b", &w1);
    GameObject& off = e.CreateObject("Off", &root);
    e.CreateObject("UnderOff", &off);
    // Only the top of the branch is switched off; UnderOff has to drop out because of its parent.
    off.SetActive(false);
    e.CreateObject("W2", &root);
    EXPECT_EQ(Names(BuildWaypointList(root)), (std::vector<std::string>{"W1", "W1a", "W1b", "W2"}));

    root.SetActive(false);
    EXPECT_TRUE(BuildWaypointList(root).empty()) << "an inactive container has no active points";
    GameObject& lonely = e.CreateObject("WayPoint Container");
    EXPECT_TRUE(BuildWaypointList(lonely).empty());
}

TEST(RaceClock, MinutesSecondsAndTenthsInTwoDigitsAtLeast) {
    struct Case {
        float seconds;
        const char* text;
        int ms;
    };
    // The last field is tenths, cut off and not rounded: 83.5 s is 1 min, 23 s and 5 tenths, so
    // "01:23:05". Minutes never turn into hours, so 6000 s gives "100:00:00".
    const Case cases[] = {
        {0, "00:00:00", 0},        {83.5f, "01:23:05", 83500},   {59.9f, "00:59:09", 59900},
        {600, "10:00:00", 600000}, {6000, "100:00:00", 6000000}, {1.2345f, "00:01:02", 1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceClockText(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(RaceClockMilliseconds(c.seconds), c.ms) << c.seconds;
    }
}

TEST(GuiScale, StretchesTheVirtualScreenOverTheRealOneInEachAxis) {
    struct Case {
        int screenW, screenH;
        float nativeW, nativeH;
        Rect expected;
    };
    // In the second case x grows by 1920 / 1280 = 1.5 and y by 1080 / 800 = 1.35, so 640 becomes
    // 960 and 400 becomes 540.
    const Case cases[] = {
        {1280, 800, 1280, 800, {640, 400, 128, 80}},
        {1920, 1080, 1280, 800, {960, 540, 192, 108}},
        {640, 800, 1280, 800, {320, 400, 64, 80}},
        {1280, 800, 0, 800, {640, 400, 128, 80}},  // a zero size from a scene leaves x unscaled
    };
    for (const Case& c : cases) {
        race_test::Rig rig;
        rig.input.SetScreenSize(c.screenW, c.screenH);
        auto& label = rig.engine.CreateObject("Label").AddComponent<ScaledLabel>();
        label.w = c.nativeW;
        label.h = c.nativeH;
        rig.Frame();
        const GuiItem* item = rig.gui->FindText("here");
        ASSERT_NE(item, nullptr);
        // Compares rect, the rectangle after scaling, and not virtualRect.
        EXPECT_EQ(item->rect, c.expected) << c.screenW << "x" << c.screenH;
    }
}
