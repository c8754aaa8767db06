// The offline leaderboard and achievements service on "PlayServices".
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/PlayServices.h"

using namespace apex;
using front_test::Rig;

namespace {

// No frame is needed before use: the service answers messages and direct calls as soon as it is
// added.
PlayServices& MakeServices(Rig& rig) {
    return rig.engine.CreateObject("PlayServices").AddComponent<PlayServices>();
}

// Rows of one of the service's tables, read with a connection of the test's own.
std::vector<std::string> Rows(const std::string& path, const char* sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    // A second, read-only connection sees what has been committed to the file, not what the
    // service holds in memory.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    // SQLite turns the value into text, so a count comes back as "4". The first column must not be
    // NULL, as the text pointer would then be null and no string could be built from it.
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(PlayServices, KeepsTimesAndAchievementsInItsOwnTablesNotAsStoreKeys) {
    Rig rig;
    PlayServices& services = MakeServices(rig);
    GameObject& o = services.gameObject();
    // Six times go in; 0 and -5 are left out of the ranking and the other four are kept, with
    // 83400 in it twice because equal times are not merged.
    for (int ms : {95000, 83400, 0, -5, 120000, 83400}) rig.engine.Send(o, "SubmitScores", ms);
    for (const char* m : {"UnlockGarage", "UnlockStarter", "UnlockGarage", "UnlockTracker"})
        rig.engine.Send(o, m);

    EXPECT_EQ(services.BestTimes(10), (std::vector<int>{83400, 83400, 95000, 120000}))
        << "times that took no time are not ranked";
    EXPECT_EQ(services.BestTimes(2), (std::vector<int>{83400, 83400}));
    std::vector<std::string> names;
    for (const auto& a : services.Achievements()) {
        names.push_back(a.name);
        EXPECT_EQ(a.at.size(), 20u) << a.at;  // "YYYY-MM-DDTHH:MM:SSZ"
    }
    // Four unlocks give three names: the second "UnlockGarage" adds no row.
    EXPECT_EQ(names, (std::vector<std::string>{"Garage", "Starter", "Tracker"}));
    EXPECT_TRUE(rig.store.All().empty()) << "nothing goes into the store's own keys";
    EXPECT_EQ(Rows(rig.store.Path(), "SELECT count(*) FROM records_leaderboard"),
              std::vector<std::string>{"4"});
    EXPECT_EQ(Rows(rig.store.Path(), "SELECT count(*) FROM records_achievements"),
              std::vector<std::string>{"3"});
    // Every request is still noted and logged as before.
    EXPECT_EQ(services.received.size(), 10u);
    // The request at index 3 is the -5 that was not ranked, so noting a request does not depend on
    // its being accepted. Six scores and four unlocks make the ten.
    EXPECT_EQ(services.received[3], (PlayServices::Request{"SubmitScores", -5}));
    EXPECT_TRUE(rig.engine.log().Contains("PlayServices: SubmitScores 83400"));
}

TEST(PlayServices, ANameWithQuotesOrTheStoreKeyTextCannotReachTheSql) {
    // Achievement names are the service's own; a hostile store value changes nothing.
    Rig rig;
    // The key holds a quote and a whole SQL statement. If it were pasted into a query instead of
    // bound as a value, the table could be lost or the key changed.
    rig.store.SetString("x'); DROP TABLE kv; --", "1");
    PlayServices& services = MakeServices(rig);
    services.UnlockStarter();
    services.SubmitScores(1000);
    EXPECT_EQ(rig.store.GetString("x'); DROP TABLE kv; --"), "1");
    // A count of 1 shows that the table still exists and that the service added no key of its own
    // to it.
    EXPECT_EQ(Rows(rig.store.Path(), "SELECT count(*) FROM kv"), std::vector<std::string>{"1"});
}

TEST(PlayServices, TheTablesSurviveARestartAndShowInTheOverlays) {
    front_test::TempFiles files({"Menu"});
    files.Scene("Menu", R"({"objects": [{"name": "PlayServices", "components": [
        {"type": "PlayServices"}]}]})");
    {
        // The inner block ends this run, and with it the app and its store, before the second run
        // opens the same file. What that one shows must therefore come from the disk.
        front_test::AppRun run(files.root.string(), files.store(), "Menu");
        GameObject& o = *run.Find("PlayServices");
        run.engine().Send(o, "SubmitScores", 83500);
        run.engine().Send(o, "SubmitScores", 61200);
        run.engine().Send(o, "UnlockTracker");
        run.Frame();
    }
    front_test::AppRun run(files.root.string(), files.store(), "Menu");
    GameObject& o = *run.Find("PlayServices");
    auto& services = *o.GetComponent<PlayServices>();
    const Gui& gui = Gui::Of(run.engine());
    run.Frame();
    EXPECT_EQ(gui.FindText("LEADERBOARD"), nullptr) << "nothing shows until asked";

    run.engine().Send(o, "ShowLeads");
    run.Frame();
    EXPECT_NE(gui.FindText("LEADERBOARD"), nullptr);
    // Best time first, though it was sent second. 61200 ms is 1 minute, 1 second and 2 tenths,
    // shown as 01:01:02; 83500 ms gives 01:23:05. The last pair counts tenths, not hundredths.
    EXPECT_NE(gui.FindText("1.  01:01:02"), nullptr);
    EXPECT_NE(gui.FindText("2.  01:23:05"), nullptr);
    const GuiItem* close = gui.FindText("CLOSE");
    ASSERT_NE(close, nullptr);
    // Tap() runs three frames, the last of them after the finger is up, so the overlay is already
    // gone from the drawn list when it returns.
    run.Tap(close->virtualRect);
    EXPECT_EQ(gui.FindText("LEADERBOARD"), nullptr);
    EXPECT_EQ(services.overlay, PlayServices::Overlay::None);

    run.engine().Send(o, "ShowAchivs");
    run.Frame();
    EXPECT_NE(gui.FindText("ACHIEVEMENTS"), nullptr);
    EXPECT_NE(gui.FindText("Starter  -  locked"), nullptr);
    EXPECT_NE(gui.FindText("Garage  -  locked"), nullptr);
    ASSERT_EQ(services.lines.size(), 3u);
    // Only the start of the year is compared, since the rest of the time stamp depends on the
    // clock.
    EXPECT_TRUE(services.lines[2].starts_with("Tracker  -  unlocked 20")) << services.lines[2];
    EXPECT_EQ(run.Errors(), 0);
}

TEST(PlayServices, AnEmptyLeaderboardSaysSoAndNoStoreMeansNothingKept) {
    Rig rig;
    PlayServices& services = MakeServices(rig);
    services.ShowLeads();
    rig.Frame();
    EXPECT_NE(rig.Drawn("No times yet"), nullptr);

    // An engine by itself provides no SavedStore, unlike the rig's.
    Engine bare;  // no store at all
    auto& lone = bare.CreateObject("PlayServices").AddComponent<PlayServices>();
    lone.SubmitScores(5000);
    lone.UnlockStarter();
    EXPECT_TRUE(lone.BestTimes(10).empty());
    // Requests are noted even when there is nowhere to keep them.
    EXPECT_EQ(lone.received.size(), 2u);
    EXPECT_TRUE(
        bare.log().Contains("PlayServices: no saved store; times and achievements are not kept"));
    // Done by hand here, as the rig's destructor does it for its own engine.
    bare.DestroyAllObjects();
}
