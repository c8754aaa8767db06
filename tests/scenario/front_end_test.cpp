// From the splash to a race and back, the way a player goes: taps only, the bot riding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlayerBot.h"
#include "game/Register.h"
#include "game/frontend/MenuGUI.h"
#include "game/frontend/TrackGUI.h"
#include "game/race/myPosition.h"
#include "platform/app/App.h"
#include "platform/gui/Gui.h"
#include "platform/store/SavedStore.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/AppFinger.h"

using namespace apex;
namespace fs = std::filesystem;

TEST(FrontEnd, SplashToARaceAndBackPaysThePrizeForThePlace) {
    // The folder outlives the app, so SQLite's -wal and -shm files go with it.
    apex::test::TempDir dir;
    const fs::path store = dir.path() / "store.db";
    AppOptions o;
    o.headless = true;
    o.content = APEX_CONTENT_DIR;
    o.store = store.string();
    App app(o);
    RegisterGameComponents(app.components());
    apex::test::AppFinger finger(app);
    PlayerBot bot(app.input());
    app.engine().AddSubsystem(&bot);
    app.Open();
    finger.Wait(1);
    finger.Tap({600, 380, 80, 40});  // anywhere on the splash
    ASSERT_EQ(app.scenes().currentName(), "Menu");
    finger.Tap(app.engine().FindObjectOfType<MenuGUI>()->QuickR);
    ASSERT_EQ(app.scenes().currentName(), "TrackSelection");
    TrackGUI* free = nullptr;
    for (TrackGUI* t : app.engine().FindObjectsOfType<TrackGUI>())
        if (t->TrackName == "Track1") free = t;
    ASSERT_NE(free, nullptr);
    const std::vector<int> money = free->Money, xp = free->XP;
    finger.Tap(free->SelectR);
    ASSERT_EQ(app.scenes().currentName(), "Track1");

    // The bot rides the race; the results come up on their own.
    myPosition* race = app.engine().FindObjectOfType<myPosition>();
    for (int i = 0; i < 400 * 60 && !race->FinishDone; ++i) app.Frame(App::kHeadlessFrame);
    ASSERT_TRUE(race->FinishDone);
    finger.Wait(1);
    const int place = race->Position;
    const int time = race->TimeMiliSec;
    finger.Tap(race->ContinueR);
    EXPECT_EQ(app.scenes().currentName(), "Menu");

    SavedStore& saved = *app.store();
    const bool podium = place >= 1 && place <= 3;
    EXPECT_EQ(saved.GetInt("XP"), podium ? xp[place - 1] : 0) << "place " << place;
    EXPECT_EQ(saved.GetInt("Credits"), podium ? money[place - 1] : 0);
    EXPECT_EQ(saved.GetInt("MyScore"), time) << "the first time submitted is kept";
    EXPECT_EQ(app.engine().log().MissingReceivers(), 0);

    // The report walks the same way, with what each screen changed.
    const auto screens = app.Report()["screens"];
    std::vector<std::string> names;
    for (const auto& s : screens) names.push_back(s["scene"]);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Splash", "Menu", "TrackSelection", "Track1", "Menu"}));
    EXPECT_EQ(screens[3]["changes"]["MyScore"]["to"], time);
    app.engine().RemoveSubsystem(&bot);
}
