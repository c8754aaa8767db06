/*
 * Checks what the HUD adds to the race screen: lap times, the speed needle, the minimap and the
 * prize line. HudScene puts the HUD on the player next to the standing component and gives every
 * picture a texture of its own, so that a test can find it among the items drawn. Tests feed in
 * laps, a speed or positions, run frames and compare the HUD's values or the drawn rectangles.
 * Reported laps reach the HUD only when a frame runs.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "game/common/RaceClock.h"
#include "game/race/RaceHud.h"

using namespace apex;
using race_test::RaceScene;
using race_test::Rig;

namespace {

// The race scene with the HUD's extras drawn after the standing's own pass.
struct HudScene : RaceScene {
    RaceHud* hud = nullptr;
    Texture* needle = Tex("Needle");
    Texture* map = Tex("Map");
    Texture* dot = Tex("Dot");
    explicit HudScene(Rig& rig) : RaceScene(rig) {
        hud = &player->AddComponent<RaceHud>();
        hud->NeedleTex = needle;
        // The needle shares the speedometer's rectangle, so turning it about its own centre turns
        // it about the dial's.
        hud->NeedleR = pos->SMR;
        hud->MapTex = map;
        hud->MapR = {20, 200, 200, 200};
        hud->MapCentre = {10, -20};
        // 400 units of track fill 200 units of screen, so one unit of track is half a unit on the
        // map.
        hud->MapSpan = 400;
        hud->DotTex = dot;
        hud->PrizeR = {400, 466, 480, 48};
    }
    void StartRacing() {
        // Returns quietly if the clock has not started after 600 frames, so a test that gets that
        // far fails on its own checks.
        for (int i = 0; i < 600 && !pos->start; ++i) rig.Frame();
    }
    const GuiItem* Find(const Texture* t) const {
        // Gives the first item drawn with the texture, or null when it was not drawn.
        for (const GuiItem& item : rig.Drawn())
            if (item.texture == t) return &item;
        return nullptr;
    }
};

}  // namespace

TEST(RaceHud, LapTimesRunFromTheGreenLightAndAddUpToTheRaceTime) {
    Rig rig;
    HudScene race(rig);
    race.StartRacing();
    rig.Seconds(0.5);
    // Lap 1 is timed from the green light and not from this crossing: 0.5 s + 10 s gives the 10.5
    // s expected below.
    race.Report(0, 1);  // the grid is behind the line: lap 1 starts at once
    rig.Seconds(10);
    race.Report(0, 2);
    rig.Seconds(8);
    race.Report(0, 3);
    rig.Seconds(9);
    race.Report(0, 4);
    // The change to lap 4 closes lap 3, but it is seen only once a frame has run.
    rig.Frame();
    RaceHud& hud = *race.hud;
    ASSERT_EQ(hud.lapTimes.size(), 3u);
    EXPECT_NEAR(hud.lapTimes[0], 10.5f, 0.05f);
    EXPECT_NEAR(hud.lapTimes[1], 8.0f, 0.05f);
    EXPECT_NEAR(hud.lapTimes[2], 9.0f, 0.05f);
    EXPECT_FLOAT_EQ(hud.bestLap, hud.lapTimes[1]);
    const std::string best = "BEST    " + RaceClockText(hud.bestLap);
    EXPECT_NE(hud.TimesText().find(best), std::string::npos) << hud.TimesText();
    EXPECT_NE(hud.TimesText().find("LAP 4   "), std::string::npos) << "the running lap";
    EXPECT_TRUE(rig.gui->FindText(hud.TimesText())) << "shown while racing";

    rig.Seconds(7);
    race.Report(0, 5);
    rig.Seconds(3);  // finished: later frames add nothing
    ASSERT_EQ(hud.lapTimes.size(), 4u);
    EXPECT_NEAR(hud.lapTimes[3], 7.0f, 0.05f);
    // The last lap of 7 s beats the 8 s of lap 2, so the best moves from index 1 to index 3.
    EXPECT_FLOAT_EQ(hud.bestLap, hud.lapTimes[3]);
    // 10.5 + 8 + 9 + 7 = 34.5 s. No time may fall between two laps, so the sum has to match the
    // race clock.
    const float sum = hud.lapTimes[0] + hud.lapTimes[1] + hud.lapTimes[2] + hud.lapTimes[3];
    EXPECT_NEAR(sum, race.pos->TimeMiliSec / 1000.0f, 0.02f);
}

TEST(RaceHud, NoLapIsTimedBeforeTheFirstCrossingAndBestWaits) {
    Rig rig;
    HudScene race(rig);
    race.StartRacing();
    rig.Seconds(2);
    EXPECT_TRUE(race.hud->lapTimes.empty());
    EXPECT_NE(race.hud->TimesText().find("BEST    --:--:--"), std::string::npos);
    // Crossing the line for the first time opens lap 1 and closes nothing. A time is recorded only
    // when the next lap is reported.
    race.Report(0, 1);
    rig.Seconds(2);
    EXPECT_TRUE(race.hud->lapTimes.empty()) << "lap 1 has only begun";
}

TEST(RaceHud, NeedleTurnsWithTheReadingOverTheDial) {
    Rig rig;
    HudScene race(rig);
    struct Case {
        float reading, degrees;
    } const cases[] = {{0, -120}, {30, -60}, {60, 0}, {120, 120}, {180, 120}, {-5, -120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        // The speed is static, so it can be set directly without riding, and the next frame draws
        // it.
        MotoBike_01::mySpeed = c.reading;
        rig.Frame();
        const GuiItem* needle = race.Find(race.needle);
        ASSERT_TRUE(needle);
        EXPECT_NEAR(needle->angle, c.degrees, 1e-3f);
        const GuiItem* dial = race.Find(race.Speedometer);
        ASSERT_TRUE(dial);
        EXPECT_EQ(needle->rect, dial->rect) << "turns about the dial's centre";
        // The dial must stay level: the needle's turn may not carry over to other items.
        EXPECT_EQ(dial->angle, 0.0f);
    }
}

TEST(RaceHud, MinimapPutsEachRiderWhereItIsOnTheTrack) {
    Rig rig;
    HudScene race(rig);
    RaceHud& hud = *race.hud;
    // The map's centre, its corners, and a point beyond its edge held on the rim.
    EXPECT_EQ(hud.MapPoint(10, -20), Vec2(120, 300));
    // 200 units left of the centre move the point 100 to the left, from 120 to 20; 200 units
    // forward move it up, from 300 to 200. Greater z therefore means smaller y on the screen.
    EXPECT_EQ(hud.MapPoint(-190, 180), Vec2(20, 200));
    EXPECT_EQ(hud.MapPoint(210, -220), Vec2(220, 400));
    // Unlimited, this point would fall at x = 120 + 445 = 565; it is held at the right edge, 220.
    EXPECT_EQ(hud.MapPoint(900, -20), Vec2(220, 300));

    race.player->transform().SetPosition({110, 0, 80});
    rig.engine.Find("MotoEnemy_B")->transform().SetPosition({-90, 0, -120});
    rig.Frame();
    std::vector<Vec2> centres;
    std::vector<Vec4> tints;
    for (const GuiItem& item : rig.Drawn())
        if (item.texture == race.dot) {
            centres.push_back({item.virtualRect.x + item.virtualRect.width / 2,
                               item.virtualRect.y + item.virtualRect.height / 2});
            tints.push_back(item.tint);
        }
    // Asserted first, because the checks below index up to 3. Rival B is the second dot, at (70,
    // 350), and the player the fourth, at (170, 250).
    ASSERT_EQ(centres.size(), 4u) << "three rivals and the player";
    EXPECT_EQ(centres[1], hud.MapPoint(-90, -120));
    EXPECT_EQ(centres[3], hud.MapPoint(110, 80)) << "the player's dot last, on top";
    EXPECT_EQ(tints[3], hud.PlayerDot);
    EXPECT_EQ(tints[0], hud.RivalDot);
}

TEST(RaceHud, ResultsShowThePrizeAndXpTheRacePaidUnderTheTable) {
    struct Case {
        const char* what;
        bool lists;
        int place;
        std::string line;
    } const cases[] = {
        {"second place", true, 2, "PRIZE   +150 CREDITS    +60 XP"},
        {"fourth place pays nothing", true, 4, "PRIZE   +0 CREDITS    +0 XP"},
        {"a race opened straight", false, 1, "PRIZE   +0 CREDITS    +0 XP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.lists) {
            myPosition::myXp = {100, 60, 30};
            myPosition::myMoney = {250, 150, 50};
        }
        rig.store.SetInt("Credits", 1000);
        HudScene race(rig);
        // No progress is set here, so the place given by hand has to survive the ranking until lap
        // five freezes it.
        race.pos->Position = c.place;
        race.StartRacing();
        race.Report(0, 5);
        rig.Frame();
        EXPECT_FALSE(rig.gui->FindText(c.line)) << "not before the results";
        rig.Seconds(1.3);
        ASSERT_TRUE(race.pos->FinishDone);
        const GuiItem* line = rig.gui->FindText(c.line);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->virtualRect, race.hud->PrizeR);
        // The amount reported as paid must equal the change in the store: 150 for second place,
        // from 1000 to 1150.
        EXPECT_EQ(rig.store.GetInt("Credits") - 1000, race.pos->paidCredits());
        EXPECT_FALSE(rig.gui->FindText(race.hud->TimesText())) << "the HUD is gone";
    }
}
