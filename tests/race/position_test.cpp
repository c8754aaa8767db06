/*
 * Checks how a race is ranked, timed, finished and paused, by building a scene around the player's
 * myPosition component and running it frame by frame. A test sets the riders' progress or reports
 * a checkpoint and lap, runs frames, then reads the component's fields, the store, the requests
 * received by the play services and the log. Prize lists and the race flag are static, so a test
 * that depends on them sets them before the frames that use them. Order matters: a place has to be
 * worked out before lap five is reported, because the ranking is frozen from then on.
 */
#include <gtest/gtest.h>

#include <limits>

#include <optional>

#include "RaceRig.h"

using namespace apex;
using race_test::RaceScene;
using race_test::Rig;

namespace {

// Runs frames until the race clock has started; false if it never does.
bool UntilClockStarts(Rig& rig, myPosition& pos) {
    // 600 frames are 10 s at 60 frames a second, well past the four seconds the clock waits, so a
    // clock that never starts ends the loop instead of hanging the test.
    for (int i = 0; i < 600 && !pos.start; ++i) rig.Frame();
    return pos.start;
}

}  // namespace

TEST(Standing, FourRulesInOrderWithTheLaterWinning) {
    struct Case {
        int p, a, b, c;
        int before, expected;
    };
    // Columns: the player's progress, the three rivals', the place before the frame and the place
    // after it. In the fifth row the old place 1 gives way to 3; in the last two no rule applies,
    // so the old place stays.
    const Case cases[] = {
        {10, 12, 8, 5, 0, 2},   // rules 1 and 2 apply: 2 wins
        {10, 5, 12, 8, 0, 3},   // only rule 1: A is never looked at there
        {20, 19, 1, 2, 0, 1},   // ahead of all
        {1, 5, 6, 7, 0, 4},     // behind all
        {10, 12, 12, 5, 1, 3},  // rule 1 only
        {0, 0, 0, 0, 3, 3},     // all equal at the start: kept
        {5, 5, 3, 3, 2, 2},     // ties satisfy no rule
    };
    for (const Case& c : cases) {
        Rig rig;
        RaceScene race(rig);
        // Set before the first frame, so the rows that keep their place also show that starting
        // the component does not reset it.
        race.pos->Position = c.before;
        race.SetProgress(c.p, c.a, c.b, c.c);
        rig.Frame();
        SCOPED_TRACE(testing::Message() << c.p << " " << c.a << " " << c.b << " " << c.c);
        EXPECT_EQ(race.pos->Position, c.expected);
        EXPECT_EQ(race.pos->myBikeDist, c.p);
        EXPECT_EQ(race.pos->Bike1Dist, c.a);
        EXPECT_EQ(race.pos->Bike3Dist, c.c);
        // Slot 0 is a filler, so places 1 to 4 index their rectangles directly.
        const Rect rows[5] = {
            {}, race.pos->Pos1R, race.pos->Pos2R, race.pos->Pos3R, race.pos->Pos4R};
        EXPECT_EQ(race.pos->myRect, rows[c.expected]);
    }
}

TEST(Standing, FrozenFromLapFiveAndCountsComeFromTheRidersEveryFrame) {
    Rig rig;
    RaceScene race(rig);
    race.SetProgress(20, 1, 2, 3);
    rig.Frame();
    EXPECT_EQ(race.pos->Position, 1);
    // Lap five comes before the new progress. With 21 against three rivals at 30 the player would
    // drop to fourth if places were still worked out, while the distances themselves must go on
    // being copied.
    race.Report(0, 5);
    race.SetProgress(21, 30, 30, 30);
    rig.Frame();
    EXPECT_EQ(race.pos->Position, 1) << "the finishing place is kept";
    EXPECT_EQ(race.pos->Bike2Dist, 30);
}

TEST(Standing, StartReadsTheStoreFindsTheObjectsAndClearsTheRaceFlag) {
    Rig rig;
    rig.store.SetInt("XP", 40);
    rig.store.SetInt("Credits", 70);
    myPosition::isDone = true;  // left set by the last race's main-menu button
    RaceScene race(rig);
    // Set before the first frame so that the check below proves the start clears it. Tests that
    // need it true must therefore set it after a frame has run.
    race.pos->FinishDone = true;
    rig.Frame();
    myPosition& p = *race.pos;
    EXPECT_EQ(p.TotalXP, 40);
    EXPECT_EQ(p.TotalMoney, 70);
    EXPECT_FALSE(myPosition::isDone);
    EXPECT_FALSE(p.FinishDone);
    ASSERT_EQ(p.Bikes.size(), 3u);
    EXPECT_EQ(p.Bikes[2], rig.engine.Find("MotoEnemy_C"));
    EXPECT_EQ(p.AdMobManager, race.ads);
    EXPECT_EQ(p.PlayService, race.services);

    race.Report(3, 2);
    EXPECT_EQ(p.myCheckpoints, 3);
    EXPECT_EQ(p.myLap, 2);
}

TEST(Clock, StartsFourSecondsInAndShowsMinutesSecondsTenths) {
    Rig rig;
    RaceScene race(rig);
    // 3.9 s and then 0.2 s more bracket the start at 4 s from both sides.
    rig.Seconds(3.9);
    EXPECT_FALSE(race.pos->start);
    EXPECT_EQ(race.pos->timeCounter, "");
    rig.Seconds(0.2);
    EXPECT_TRUE(race.pos->start);
    EXPECT_NEAR(race.pos->starttime, 4.0, 0.05);

    // A fresh race whose frames are counted from the one in which the clock started, so the
    // reading does not depend on how long the wait was.
    Rig rig2;
    RaceScene race2(rig2);
    ASSERT_TRUE(UntilClockStarts(rig2, *race2.pos));
    // 5013 / 60 = 83.55 s, which is 1 minute, 23 seconds and 5 whole tenths. The last pair of
    // digits holds tenths, hence 05 and not 55.
    rig2.Frames(5013);  // 83.55 s
    EXPECT_EQ(race2.pos->timeCounter, "01:23:05");
    EXPECT_NEAR(race2.pos->TimeMiliSec, 83550, 1);
    EXPECT_NEAR(race2.pos->timecount, 83.55, 0.001);
}

TEST(Clock, StandsStillWhilePaused) {
    Rig rig;
    RaceScene race(rig);
    ASSERT_TRUE(UntilClockStarts(rig, *race.pos));
    rig.Seconds(2.05);
    const std::string shown = race.pos->timeCounter;
    // Milliseconds are compared as well as the text, because the text moves only once in a tenth
    // of a second and would hide a small drift.
    const int ms = race.pos->TimeMiliSec;
    race.pos->EnterPause();
    rig.Seconds(10);
    EXPECT_EQ(race.pos->timeCounter, shown);
    EXPECT_EQ(race.pos->TimeMiliSec, ms);
}

TEST(Finish, LapFiveAwardsOnceRidesOnAndShowsResultsAfterOnePointTwoSeconds) {
    Rig rig;
    rig.store.SetInt("XP", 10);
    rig.store.SetInt("Credits", 20);
    RaceScene race(rig);
    myPosition::myXp = {100, 50, 20};
    myPosition::myMoney = {500, 300, 100};
    race.SetProgress(9, 1, 2, 3);
    ASSERT_TRUE(UntilClockStarts(rig, *race.pos));
    rig.Seconds(30);
    // The prize is added to the total read when the race started: 10 + 100 = 110, not 999 + 100.
    // The same sum for credits is 20 + 500 = 520.
    rig.store.SetInt("XP", 999);  // changed by someone else during the race: overwritten

    race.Report(0, 5);
    rig.Frame();
    const int ms = race.pos->TimeMiliSec;
    EXPECT_GT(ms, 29000);
    EXPECT_FALSE(race.pos->show);
    EXPECT_EQ(rig.store.GetInt("XP"), 110);
    EXPECT_EQ(rig.store.GetInt("Credits"), 520);
    EXPECT_EQ(rig.store.GetInt("MyScore"), ms);
    // The whole list is compared, so the order counts too: a win unlocks first and then submits
    // the time.
    const std::vector<PlayServices::Request> sent = {{"UnlockStarter", 0}, {"SubmitScores", ms}};
    EXPECT_EQ(race.playServices->received, sent);
    EXPECT_TRUE(rig.engine.log().Contains("PlayServices: SubmitScores " + std::to_string(ms)));

    // 1.1 s lies before the results at 1.2 s and the next 0.15 s carries the race past them, so
    // both sides of the delay are checked.
    rig.Seconds(1.1);
    EXPECT_FALSE(race.pos->FinishDone);
    EXPECT_FALSE(myPosition::isDone);
    EXPECT_FALSE(race.bikeSound->mute);
    rig.Seconds(0.15);
    EXPECT_TRUE(race.pos->FinishDone);
    EXPECT_TRUE(myPosition::isDone);
    EXPECT_TRUE(race.bikeSound->mute) << "the player's motorbike goes quiet";

    // The lap stays at five for three more seconds, and neither the prize nor the requests may be
    // repeated.
    rig.Seconds(3);
    EXPECT_EQ(rig.store.GetInt("XP"), 110);
    EXPECT_EQ(rig.store.GetInt("Credits"), 520);
    EXPECT_EQ(race.playServices->received, sent);
    // The frame that saw lap five, then 1.1 s, 0.15 s and 3 s at 60 frames a second: 1 + 66 + 9 +
    // 180 = 256.
    const int frames = 1 + 66 + 9 + 180;
    EXPECT_EQ(race.Count("MotoPlayer: Auto"), frames) << "automatic riding is asked every frame";
}

TEST(Finish, PrizeByPlace) {
    struct Case {
        int p, a, b, c;
        int place, xp, credits;
        bool unlocked;
    };
    // The prize lists hold three entries for places 1 to 3. Second place turns 1000 XP into 1050
    // and 2000 credits into 2300; place 4 and place 0 have no entry and add nothing.
    const Case cases[] = {
        {20, 1, 2, 3, 1, 100, 500, true},  {10, 12, 8, 5, 2, 50, 300, false},
        {10, 5, 12, 8, 3, 20, 100, false}, {1, 5, 6, 7, 4, 0, 0, false},
        {0, 0, 0, 0, 0, 0, 0, false},  // no place was ever worked out
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.store.SetInt("XP", 1000);
        rig.store.SetInt("Credits", 2000);
        RaceScene race(rig);
        myPosition::myXp = {100, 50, 20};
        myPosition::myMoney = {500, 300, 100};
        race.SetProgress(c.p, c.a, c.b, c.c);
        rig.Frame();
        // Reported only after a frame has ranked the riders, since lap five freezes whatever place
        // stands at that moment.
        race.Report(1, 5);
        rig.Frames(3);
        SCOPED_TRACE(testing::Message() << "place " << c.place);
        EXPECT_EQ(race.pos->Position, c.place);
        EXPECT_EQ(rig.store.GetInt("XP"), 1000 + c.xp);
        EXPECT_EQ(rig.store.GetInt("Credits"), 2000 + c.credits);
        const auto& got = race.playServices->received;
        EXPECT_EQ(std::count(got.begin(), got.end(), PlayServices::Request{"UnlockStarter", 0}),
                  c.unlocked ? 1 : 0);
        EXPECT_EQ(got.back().message, "SubmitScores") << "every place submits its time";
    }
}

// A balance at the top (or an edited store, whose wider value reads as the top) stays there:
// the prize must not wrap it round to a debt.
TEST(Finish, APrizeOnATopBalanceStaysAtTheTop) {
    struct Case {
        int xp, credits;
        int xpAfter, creditsAfter;
    };
    constexpr int kTop = std::numeric_limits<int>::max();
    // In the second row 40 short of the top plus 100 XP would pass it by 60, so the sum is held at
    // the top. The third row limits credits while XP rises normally to 100, so each balance is
    // limited by itself.
    const Case cases[] = {
        {kTop, kTop, kTop, kTop},
        {kTop - 40, kTop - 100, kTop, kTop},
        {0, kTop - 500, 100, kTop},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.store.SetInt("XP", c.xp);
        rig.store.SetInt("Credits", c.credits);
        RaceScene race(rig);
        myPosition::myXp = {100, 50, 20};
        myPosition::myMoney = {500, 300, 100};
        race.SetProgress(20, 1, 2, 3);
        rig.Frame();
        race.Report(1, 5);
        rig.Frames(3);
        SCOPED_TRACE(testing::Message() << "credits " << c.credits);
        EXPECT_EQ(rig.store.GetInt("XP"), c.xpAfter);
        EXPECT_EQ(rig.store.GetInt("Credits"), c.creditsAfter);
    }
}

TEST(Finish, TheSavedScoreOnlyGrows) {
    struct Case {
        std::optional<int> saved;
        bool submitted;
    };
    const int time = 50000;
    // A saved 50001 beats 50000, so nothing is sent and it stays. An equal or smaller score, or
    // none at all, lets 50000 through.
    const Case cases[] = {{std::nullopt, true}, {time + 1, false}, {time, true}, {time - 1, true}};
    for (const Case& c : cases) {
        Rig rig;
        if (c.saved) rig.store.SetInt("MyScore", *c.saved);
        RaceScene race(rig);
        // One frame lets the component start before its time is set by hand.
        rig.Frame();
        race.pos->TimeMiliSec = time;
        race.pos->AddPoints();
        // The second call must do nothing, as the expected list holds at most one request.
        race.pos->AddPoints();
        SCOPED_TRACE(testing::Message() << "saved " << c.saved.value_or(-1));
        const std::vector<PlayServices::Request> none, one = {{"SubmitScores", time}};
        EXPECT_EQ(race.playServices->received, c.submitted ? one : none);
        // The saved value is read only in the row where nothing is submitted, and that row has
        // one.
        EXPECT_EQ(rig.store.GetInt("MyScore"), c.submitted ? time : *c.saved);
    }
}

TEST(Finish, WithoutPrizeListsOrLeaderboardTheRaceStillEnds) {
    Rig rig;
    rig.store.SetInt("XP", 7);
    // The prize lists are static and this test sets none, so they must be empty when it begins.
    // The scene is also built without play services.
    RaceScene race(rig, {.services = false});
    race.SetProgress(20, 1, 2, 3);
    rig.Frame();
    race.Report(1, 5);
    rig.Seconds(1.5);
    EXPECT_TRUE(race.pos->FinishDone);
    EXPECT_EQ(rig.store.GetInt("XP"), 7);
    // HasKey tells a key that was never written from one that holds 0.
    EXPECT_FALSE(rig.store.HasKey("Credits")) << "no prize, so nothing written";
    EXPECT_FALSE(rig.store.HasKey("MyScore")) << "nothing was submitted";
    EXPECT_EQ(rig.engine.log().MissingReceivers(), 0);
    int said = 0;
    for (const auto& l : rig.engine.log().Lines())
        said += l.text.find("no prize") != std::string::npos;
    EXPECT_EQ(said, 1) << "says so once, though the finish runs on for frames";
}

// Escape is the desktop's back key: it pauses there as the back button does on a phone.
TEST(BackKey, PausesOnEveryPlatformButNotOnceTheResultsAreUp) {
    struct Case {
        RuntimePlatform platform;
        bool resultsUp;
        bool pauses;
    };
    const Case cases[] = {{RuntimePlatform::Android, false, true},
                          {RuntimePlatform::LinuxPlayer, false, true},
                          {RuntimePlatform::Android, true, false}};
    for (const Case& c : cases) {
        Rig rig;
        rig.input.SetPlatform(c.platform);
        RaceScene race(rig);
        rig.Frame();
        // This has to follow the first frame, because starting the component clears the flag.
        race.pos->FinishDone = c.resultsUp;
        rig.PressBack();
        SCOPED_TRACE(testing::Message() << int(c.platform) << " " << c.resultsUp);
        // One pause changes all of these together: the menu, the HUD, the race flag, the time
        // scale, the sound, the blur and the click. With the results up, the key must leave every
        // one of them alone.
        EXPECT_EQ(race.pos->showPause, c.pauses);
        EXPECT_EQ(race.pos->show, !c.pauses);
        EXPECT_EQ(myPosition::isDone, c.pauses);
        EXPECT_EQ(rig.engine.time().timeScale(), c.pauses ? 0.0f : 1.0f);
        EXPECT_EQ(rig.audio->paused(), c.pauses);
        EXPECT_EQ(race.blur->enabled(), c.pauses);
        EXPECT_EQ(race.Count("Main Camera: Click"), c.pauses ? 1 : 0);
    }
}
