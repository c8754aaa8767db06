// The splash screen and the main menu.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/MenuGUI.h"
#include "game/frontend/SplashScreen.h"
#include "game/player/MotoBike_01.h"

using namespace apex;
using front_test::Assets;
using front_test::Rig;
using Kind = GuiItem::Kind;

namespace {

// The assets must outlive the rig: both tests declare them first, so the rig and its splash are
// destroyed before the picture and the skin.
SplashScreen& MakeSplash(Rig& rig, Assets& a) {
    auto& s = rig.engine.CreateObject("Splash").AddComponent<SplashScreen>();
    s.background = a.Tex("SplashPicture");
    s.guiSkin = a.Skin("SplashSkin", 3);
    return s;
}

}  // namespace

TEST(SplashScreen, TheLineBlinksSevenTenthsOfEverySecondOfGameTime) {
    Assets a;
    Rig rig;
    SplashScreen& s = MakeSplash(rig, a);
    const std::pair<double, bool> at[] = {
        {12.5, true}, {12.8, false}, {13.1, true}, {13.75, false}};
    // The sample times must ascend, since frames only step the clock forward. The 1e-6 slack keeps
    // rounding in the summed frame times from adding a frame that could carry a sample past an
    // edge of the blink.
    for (const auto& [t, shown] : at) {
        while (rig.engine.time().time() < t - 1e-6) rig.Frame();
        SCOPED_TRACE(rig.engine.time().time());
        const auto lines = rig.At(Kind::Label, s.r1);
        // An assertion, because the lines below index the first label.
        ASSERT_EQ(lines.size(), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(lines[0]->text, "TAP SCREEN TO CONTINUE...");
            EXPECT_EQ(lines[0]->style, s.guiSkin->custom(2));
        }
    }
    // The picture fills the virtual screen, whatever happens to the line.
    ASSERT_EQ(rig.At(Kind::Texture, {0, 0, 1280, 800}).size(), 1u);
    EXPECT_TRUE(rig.DrewTexture(s.background));
    EXPECT_TRUE(rig.Loaded().empty());
}

// Each row splits its input over two frames, so the splash meets the touch in a chosen phase. A
// touch begun in the first and left alone in the second is simply held, and still leaves.
TEST(SplashScreen, ATouchThatIsDownOrTheMouseHeldGoesToTheMenuButALiftingOneDoesNot) {
    using Events = std::function<void(InputState&)>;
    struct Case {
        const char* name;
        Events before;  // in the frame before the splash is there
        Events first;   // in the splash's first frame
        bool leaves;
    };
    const glm::vec2 p(400, 300);
    const Case cases[] = {
        {"began", {}, [&](InputState& in) { in.TouchBegin(0, p); }, true},
        {"moved", [&](InputState& in) { in.TouchBegin(0, p); },
         [&](InputState& in) { in.TouchMove(0, p + glm::vec2(5, 0)); }, true},
        {"held", [&](InputState& in) { in.TouchBegin(0, p); }, {}, true},
        {"ending", [&](InputState& in) { in.TouchBegin(0, p); },
         [](InputState& in) { in.TouchEnd(0); }, false},
        {"canceled", [&](InputState& in) { in.TouchBegin(0, p); },
         [](InputState& in) { in.TouchCancel(0); }, false},
        {"mouse", {}, [&](InputState& in) { in.MouseDown(0, p); }, true},
        {"right mouse", {}, [&](InputState& in) { in.MouseDown(1, p); }, false},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assets a;
        Rig rig;
        // No splash exists yet, so a touch begun here cannot load anything and is no longer new
        // when the splash first runs.
        rig.Frame(c.before);
        MakeSplash(rig, a);
        rig.Frame(c.first);
        // The extra frames catch a late load in the rows that stay and a repeated one in the rows
        // that leave.
        rig.Frames(2);
        EXPECT_EQ(rig.Loaded(),
                  c.leaves ? std::vector<std::string>{"Menu"} : std::vector<std::string>{});
    }
}

namespace {

// A menu with every rectangle apart and every style its own.
struct MenuScene {
    // Members are destroyed in reverse order, so the styles and textures declared here outlive the
    // engine whose menu points at them.
    Assets a;
    Rig rig;
    PlayServices* services = nullptr;
    MenuGUI* menu = nullptr;

    explicit MenuScene(bool withServices = true) {
        if (withServices) services = &rig.Services();
        menu = &rig.engine.CreateObject("MenuGUI").AddComponent<MenuGUI>();
        MenuGUI& m = *menu;
        int row = 0;
        // Each call takes the next row: y is 20, 90, 160 and so on with height 60, which leaves
        // gaps of 10.
        auto next = [&] { return Rect{100, 20 + 70.0f * row++, 300, 60}; };
        m.QuickR = next(), m.QuickStyle = a.Style("Quick");
        m.CareerR = next(), m.CareerStyle = a.Style("Career");
        m.CustomR = next(), m.CustomStyle = a.Style("Custom");
        m.ControlsR = next(), m.ControlsStyle = a.Style("Controls");
        m.ExitR = next(), m.Exit = a.Style("Exit");
        m.LeadsR = next(), m.Leads = a.Style("Leads");
        m.AchivR = next(), m.Achiv = a.Style("Achiv");
        m.LogoR = next(), m.Logo = a.Tex("Logo");
        // The sub-pages' buttons start at x 700, past the main column's right edge at 400, so a
        // click meant for one page cannot hit the other.
        m.PlayerR = {700, 100, 300, 60}, m.PlayerStyle = a.Style("Player");
        m.BikeR = {700, 200, 300, 60}, m.BikeStyle = a.Style("Bike");
        m.BackR = {700, 300, 300, 60}, m.BackStyle = a.Style("Back");
        // These two styles have no rectangles of their own: the controls page draws them on
        // PlayerR and BikeR.
        m.SensorStyle = a.Style("Sensor");
        m.TouchStyle = a.Style("Touch");
        rig.Frame();
    }
    // Call this only while the menu's scene is alive: after a load the pointer is still not null,
    // but the services are gone.
    std::vector<std::string> Received() const {
        std::vector<std::string> out;
        if (services)
            for (const auto& r : services->received) out.push_back(r.message);
        return out;
    }
};

// Runs a check right after the GUI passes of every frame.
class AfterGui : public Subsystem {
  public:
    explicit AfterGui(std::function<void()> f) : f_(std::move(f)) {}
    void EndGui(Engine&) override { f_(); }

  private:
    std::function<void()> f_;
};

}  // namespace

TEST(MenuGUI, EachMainPageButtonClicksAndDoesItsOneThing) {
    struct Case {
        const char* name;
        // A pointer to member lets the table name a rectangle before there is a menu, since each
        // case builds its own scene.
        Rect MenuGUI::*rect;
        std::vector<std::string> loads;
        bool isMain, isCustom, isControls, quits;  // the flags after a press that stays
        std::vector<std::string> services;
    };
    // For the two rows that load a scene the flags and the services column are not compared; the
    // next test covers their isMain.
    const Case cases[] = {
        {"quick race", &MenuGUI::QuickR, {"TrackSelection"}, false, false, false, false, {}},
        {"career", &MenuGUI::CareerR, {"TrackSelection"}, true, false, false, false, {}},
        {"custom", &MenuGUI::CustomR, {}, false, true, false, false, {}},
        {"controls", &MenuGUI::ControlsR, {}, false, false, true, false, {}},
        {"exit", &MenuGUI::ExitR, {}, true, false, false, true, {}},
        {"leaderboard", &MenuGUI::LeadsR, {}, true, false, false, false, {"ShowLeads"}},
        {"achievements", &MenuGUI::AchivR, {}, true, false, false, false, {"ShowAchivs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene s;
        EXPECT_TRUE(s.rig.DrewTexture(s.menu->Logo));
        s.rig.Click(s.menu->*c.rect);
        if (c.loads.empty()) {  // a load frees the menu at the end of the frame
            EXPECT_EQ(s.menu->isMain, c.isMain);
            EXPECT_EQ(s.menu->isCustom, c.isCustom);
            EXPECT_EQ(s.menu->isControls, c.isControls);
        }
        EXPECT_EQ(s.rig.Loaded(), c.loads);
        EXPECT_EQ(s.rig.Cues("Click"), 1);
        EXPECT_EQ(s.rig.engine.QuitRequested(), c.quits);
        if (c.loads.empty()) {  // a load frees the services with the menu
            EXPECT_EQ(s.Received(), c.services);
        }
        EXPECT_EQ(s.rig.Errors(), 0);
    }
}

TEST(MenuGUI, QuickRaceLeavesTheMainPageBeforeTheSceneGoesAndCareerDoesNot) {
    for (bool quick : {true, false}) {
        MenuScene s;
        MenuGUI* menu = s.menu;
        // The peek overwrites this in every frame until the load, so the value from the pass of
        // the press is the one that stays.
        bool mainAfter = true;
        // Read after the pass of the press, before the load at the frame's end frees the menu.
        AfterGui peek([&] {
            if (s.rig.Loaded().empty()) mainAfter = menu->isMain;  // gone once the load is done
        });
        s.rig.engine.AddSubsystem(&peek);
        s.rig.Click(quick ? menu->QuickR : menu->CareerR);
        // The engine was given the address of a local, so it has to come out before peek goes out
        // of scope.
        s.rig.engine.RemoveSubsystem(&peek);
        EXPECT_EQ(mainAfter, !quick);
        EXPECT_EQ(s.rig.Loaded(), std::vector<std::string>{"TrackSelection"});
    }
}

TEST(MenuGUI, APageOpensInThePassOfItsButtonOnItsOwnRectanglesWithItsOwnStyles) {
    struct Case {
        Rect MenuGUI::*opener;
        GuiStyle* MenuGUI::*player;
        GuiStyle* MenuGUI::*bike;
    };
    // Both pages share the three rectangles and the back style, so only the styles of the first
    // two buttons tell them apart.
    const Case cases[] = {{&MenuGUI::CustomR, &MenuGUI::PlayerStyle, &MenuGUI::BikeStyle},
                          {&MenuGUI::ControlsR, &MenuGUI::SensorStyle, &MenuGUI::TouchStyle}};
    for (const Case& c : cases) {
        MenuScene s;
        MenuGUI& m = *s.menu;
        // The false makes the pass of the press the last one drawn, which is the one the checks
        // below read.
        s.rig.Click(m.*c.opener, false);
        // That pass still drew the whole main page, then the new page's three buttons.
        EXPECT_TRUE(s.rig.DrewButton(m.AchivR, m.Achiv));
        EXPECT_TRUE(s.rig.DrewButton(m.PlayerR, m.*c.player));
        EXPECT_TRUE(s.rig.DrewButton(m.BikeR, m.*c.bike));
        EXPECT_TRUE(s.rig.DrewButton(m.BackR, m.BackStyle));
        s.rig.Frame();
        EXPECT_FALSE(s.rig.DrewButton(m.QuickR, m.QuickStyle));
        EXPECT_FALSE(s.rig.DrewTexture(m.Logo));
    }
}

TEST(MenuGUI, TheCustomPageOpensTheShopsAndGoesBack) {
    struct Case {
        Rect MenuGUI::*button;
        std::vector<std::string> loads;
    };
    const Case cases[] = {{&MenuGUI::PlayerR, {"PlayerSelection"}},
                          {&MenuGUI::BikeR, {"Garage"}},
                          {&MenuGUI::BackR, {}}};
    for (const Case& c : cases) {
        MenuScene s;
        s.rig.Click(s.menu->CustomR);
        s.rig.Click(s.menu->*c.button);
        EXPECT_EQ(s.rig.Loaded(), c.loads);
        EXPECT_EQ(s.rig.Cues("Click"), 2);
        // The menu may be read only when nothing was loaded, because a load frees it.
        if (c.loads.empty()) {
            EXPECT_TRUE(s.menu->isMain);
            EXPECT_FALSE(s.menu->isCustom);
        }
    }
}

// The controls page and the settings' toggles are one choice: the page saves it, so it holds
// at the next start too (a choice that is lost at once is no choice).
TEST(MenuGUI, TheControlsPageSetsAndSavesTheSteeringForTheRaces) {
    struct Case {
        const char* name;
        std::string before;
        Rect MenuGUI::*button;
        std::string after;
        const char* saved;  // nullptr: nothing written
    };
    // The static and the store use different words for touch, so each row lists both. Going back
    // must write nothing, not even the value already in use.
    const Case cases[] = {{"tilt", "", &MenuGUI::PlayerR, "Sensor", "Sensor"},
                          {"touch", "Sensor", &MenuGUI::BikeR, "", "Touch"},
                          {"back keeps touch", "", &MenuGUI::BackR, "", nullptr},
                          {"back keeps tilt", "Sensor", &MenuGUI::BackR, "Sensor", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene s;
        // The static outlives each scene and would carry the last case's choice into this one.
        // Only the static is set, so a key found in the store afterwards was written by the page.
        MotoBike_01::Controls = c.before;
        s.rig.Click(s.menu->ControlsR);
        s.rig.Click(s.menu->*c.button);
        EXPECT_EQ(MotoBike_01::Controls, c.after);
        EXPECT_TRUE(s.menu->isMain);
        EXPECT_FALSE(s.menu->isControls);
        EXPECT_EQ(s.rig.Cues("Click"), 2);
        EXPECT_TRUE(s.rig.Loaded().empty());
        if (c.saved)
            EXPECT_EQ(s.rig.store->GetString("Controls"), c.saved);
        else
            EXPECT_FALSE(s.rig.store->HasKey("Controls"));
    }
}

TEST(MenuGUI, OnePressWorksOnlyTheButtonItLandedOnWhenAPageOpensUnderIt) {
    // The page opened by a button is drawn in the same pass, and its buttons may lie under
    // the same finger: the rider button must not fire with the custom button.
    MenuScene s;
    // With both buttons on one rectangle, a single press lies on the opener and on the rider
    // button of the page it opens.
    s.menu->PlayerR = s.menu->CustomR;
    s.rig.Click(s.menu->CustomR);
    // Draws the custom page alone once more; a rider button firing late would show up as a load or
    // a second click sound.
    s.rig.Frame();
    EXPECT_TRUE(s.menu->isCustom);
    EXPECT_TRUE(s.rig.Loaded().empty());
    EXPECT_EQ(s.rig.Cues("Click"), 1);
}

TEST(MenuGUI, WithoutPlayServicesTheLeaderboardButtonsOnlyClick) {
    MenuScene s(false);
    EXPECT_EQ(s.menu->PlayServices, nullptr);
    s.rig.Click(s.menu->LeadsR);
    s.rig.Click(s.menu->AchivR);
    EXPECT_EQ(s.rig.Cues("Click"), 2);
    // The buttons must skip the message altogether, not send it and find nobody there.
    EXPECT_EQ(s.rig.engine.log().MissingReceivers(), 0);
    EXPECT_EQ(s.rig.Errors(), 0);
}
