/*
 * Takes a full race scene through racing, pause, finish and results, and checks what the HUD draws
 * and what state it leaves behind. A typical test builds a RaceScene, calls StartRacing(), then
 * clicks a button or reports lap 5, and reads the display list, journal, scene history and time
 * scale. Frames keep running while the time scale is 0, so clicks still work on the pause screen.
 * Both pausing and finishing set the static myPosition::isDone, and the way out of the race
 * decides whether it is cleared.
 */
#include <gtest/gtest.h>

#include "RaceRig.h"

using namespace apex;
using race_test::RaceScene;
using race_test::Rig;
using Kind = GuiItem::Kind;

namespace {

bool Drew(const Rig& rig, const std::string& text) {
    return rig.gui->FindText(text) != nullptr;
}

// Index in the display list of the first item drawing `t`, or -1.
int IndexOf(const Rig& rig, const Texture* t) {
    const auto& items = rig.Drawn();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].texture == t) return int(i);
    return -1;
}

// Gives up waiting after 600 frames, or 10 s, so a race that never starts cannot hang the test.
// The extra 1.05 s puts the clock midway between two tenths, where a frame of difference does not
// change "00:01:00".
void StartRacing(Rig& rig, RaceScene& race) {
    for (int i = 0; i < 600 && !race.pos->start; ++i) rig.Frame();
    rig.Seconds(1.05);
}

}  // namespace

TEST(Hud, DrawsPositionCheckpointLapSpeedAndClockInOrder) {
    Rig rig;
    RaceScene race(rig);
    rig.Frame();
    EXPECT_TRUE(Drew(rig, "0/4")) << "no place worked out yet";

    // These counts give place 2 and the report gives lap 3, so the "2/4" and "3/4" labels cannot
    // be mistaken for each other.
    race.SetProgress(10, 12, 8, 5);
    race.Report(7, 3);
    // The speed is a static of the class, so it is set without going through the scene's bike.
    MotoBike_01::mySpeed = 87;
    StartRacing(rig, race);
    myPosition& p = *race.pos;
    struct Want {
        Kind kind;
        std::string text;
        const Texture* texture;
        Rect rect;
        const GuiStyle* style;
    };
    // Compared position by position, so the table fixes the drawing order as well as the content.
    const Want want[] = {
        {Kind::Texture, "", race.PosTex, p.PosR, nullptr},
        {Kind::Label, "2/4", nullptr, p.r1, race.skin.custom(2)},
        {Kind::Texture, "", race.LapsTex, p.LapsR, nullptr},
        {Kind::Label, "7", nullptr, p.r2, race.skin.custom(3)},
        {Kind::Label, "3/4", nullptr, p.r3, race.skin.custom(4)},
        {Kind::Texture, "", race.Speedometer, p.SMR, nullptr},
        {Kind::Texture, "", race.SpeedTex, p.SpeedR, nullptr},
        {Kind::Label, "87", nullptr, p.r4, race.skin.custom(2)},
        {Kind::Button, "", nullptr, p.PauseButtonR, p.PauseStyle},
        {Kind::Label, p.timeCounter, nullptr, p.r5, race.skin.custom(5)},
    };
    const auto& items = rig.Drawn();
    // Has to stop the test on failure, because the loop below indexes want by the number of items
    // drawn.
    ASSERT_EQ(items.size(), std::size(want));
    EXPECT_EQ(p.timeCounter, "00:01:00");  // 1.05 s
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].kind, want[i].kind);
        EXPECT_EQ(items[i].text, want[i].text);
        EXPECT_EQ(items[i].virtualRect, want[i].rect);
        if (want[i].kind == Kind::Texture)
            EXPECT_EQ(items[i].texture, want[i].texture);
        else
            EXPECT_EQ(items[i].style, want[i].style);
    }
}

TEST(Hud, PauseButtonPausesEverythingAndResumeBringsItBack) {
    Rig rig;
    RaceScene race(rig);
    // Lap 3 puts "3/4" on the HUD, the text whose absence later shows that the HUD is hidden.
    race.Report(1, 3);
    StartRacing(rig, race);
    myPosition& p = *race.pos;

    rig.Click(p.PauseButtonR);
    EXPECT_TRUE(Drew(rig, p.timeCounter)) << "the pressing pass still draws the clock";
    EXPECT_GT(IndexOf(rig, race.PausedTex), 0) << "and then the pause panel";
    EXPECT_TRUE(p.showPause);
    EXPECT_TRUE(myPosition::isDone);
    EXPECT_EQ(rig.engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(rig.audio->paused());
    EXPECT_TRUE(race.blur->enabled());
    EXPECT_EQ(race.Count("Main Camera: Click"), 1);

    const std::string shown = p.timeCounter;
    rig.Seconds(10);
    EXPECT_FALSE(Drew(rig, "3/4")) << "only the pause screen";
    // Index 0 means the panel is now the first thing drawn; just after the click it still came
    // behind the HUD items.
    EXPECT_EQ(IndexOf(rig, race.PausedTex), 0);
    EXPECT_EQ(p.timeCounter, shown) << "ten paused seconds do not count";

    rig.Click(p.ResumeR);
    EXPECT_TRUE(p.show);
    EXPECT_FALSE(p.showPause);
    EXPECT_FALSE(myPosition::isDone);
    EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(rig.audio->paused());
    EXPECT_FALSE(race.blur->enabled());
    EXPECT_EQ(race.Count("Main Camera: Click"), 2);
    // The clock text changes only once per tenth of a second, so some race time has to pass before
    // it can differ.
    rig.Seconds(1);
    EXPECT_TRUE(Drew(rig, "3/4"));
    EXPECT_NE(p.timeCounter, shown);
}

TEST(Hud, PauseScreenRestartAndMainMenuRestoreTimeAndSound) {
    struct Case {
        bool menu;
        bool ads;
    };
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << (c.menu ? "menu" : "restart") << " ads " << c.ads);
        Rig rig;
        RaceScene race(rig, {.ads = c.ads});
        StartRacing(rig, race);
        // Entering the pause by a direct call also sends a Click, the first of the two expected in
        // the journal.
        race.pos->EnterPause();
        rig.Frame();
        rig.Click(c.menu ? race.pos->MainMenuR : race.pos->Restart2R);

        EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
        EXPECT_FALSE(rig.audio->paused());
        EXPECT_EQ(rig.scenes->History().back(), c.menu ? "Menu" : "Race");
        // One entry is the Race scene loaded by the rig and the other is the scene the button
        // loaded.
        EXPECT_EQ(rig.scenes->History().size(), 2u);
        EXPECT_EQ(rig.engine.Find("MotoPlayer"), nullptr) << "the race scene is gone";
        // The main menu leaves isDone set for the next race to clear.
        EXPECT_EQ(myPosition::isDone, c.menu);
        std::vector<std::string> heard = {"Main Camera: Click", "Main Camera: Click"};
        // The ad request falls between the pause's click and the button's, hence begin() + 1.
        // Restarting asks for no ad, and without the ads object no recorder would hear one.
        if (c.menu && c.ads) heard.insert(heard.begin() + 1, "AdMobManager: ShowAd");
        EXPECT_EQ(race.journal, heard) << "the ad is asked for before the click";
    }
}

TEST(Hud, FinishBannerAloneUntilTheResultsAndTheClockFrozen) {
    Rig rig;
    RaceScene race(rig);
    race.SetProgress(20, 1, 2, 3);
    StartRacing(rig, race);
    race.Report(0, 5);
    // Lets the finish take effect, so the clock text read next is the final one.
    rig.Frame();
    const std::string final = race.pos->timeCounter;
    // The banner ends between 1 s and 1.5 s after this point: the first check still finds it, and
    // the one half a second later finds the results.
    rig.Seconds(1);
    ASSERT_FALSE(race.pos->FinishDone);
    ASSERT_EQ(rig.Drawn().size(), 1u);
    EXPECT_EQ(rig.Drawn()[0].texture, race.FinishTex);
    EXPECT_EQ(rig.Drawn()[0].virtualRect, race.pos->FinishR);
    EXPECT_FALSE(race.pos->start);
    EXPECT_EQ(race.pos->timeCounter, final);
    rig.Seconds(0.5);
    EXPECT_TRUE(race.pos->FinishDone);
    EXPECT_EQ(IndexOf(rig, race.FinishTex), -1);
    EXPECT_EQ(IndexOf(rig, race.StatsTex), 0);
    EXPECT_TRUE(Drew(rig, "You\t\t\t\t\t" + final));
}

TEST(Hud, ResultsPutThePlayerInTheRowOfThePlaceAndTheOthersAround) {
    struct Case {
        int p, a, b, c;
        int place;
        const char* rows[4];  // "You" for the player's row
    };
    // The opponents stay in the order Ann, Bo, Cy whatever their counts, and the player's row is
    // inserted at the place: place 2 moves Bo and Cy down by one.
    const Case cases[] = {
        {20, 1, 2, 3, 1, {"You", "Ann", "Bo", "Cy"}},
        {10, 12, 8, 5, 2, {"Ann", "You", "Bo", "Cy"}},
        {10, 5, 12, 8, 3, {"Ann", "Bo", "You", "Cy"}},
        {1, 5, 6, 7, 4, {"Ann", "Bo", "Cy", "You"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Rig rig;
        RaceScene race(rig);
        race.SetProgress(c.p, c.a, c.b, c.c);
        StartRacing(rig, race);
        race.Report(0, 5);
        rig.Seconds(1.5);
        myPosition& p = *race.pos;
        const Rect rows[4] = {p.Pos1R, p.Pos2R, p.Pos3R, p.Pos4R};
        std::vector<std::string> texts;
        // Looking labels up by rectangle gives the texts from top to bottom, regardless of the
        // order they were drawn in. Filtering by kind matters because FinishR equals Pos2R.
        for (const Rect& r : rows)
            for (const auto& item : rig.Drawn())
                if (item.kind == Kind::Label && item.virtualRect == r) {
                    texts.push_back(item.text);
                    EXPECT_EQ(item.style, race.skin.custom(6));
                }
        std::vector<std::string> want(std::begin(c.rows), std::end(c.rows));
        // The final clock text is known only after the run, so the player's row is completed here.
        for (auto& w : want)
            if (w == "You") w = "You\t\t\t\t\t" + p.timeCounter;
        EXPECT_EQ(texts, want);
    }
}

TEST(Hud, ResultsButtonsLeaveTheRaceWithoutTouchingTime) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "continue");
        Rig rig;
        RaceScene race(rig);
        StartRacing(rig, race);
        race.Report(0, 5);
        rig.Seconds(1.5);
        ASSERT_TRUE(myPosition::isDone);
        rig.Click(restart ? race.pos->RestartR : race.pos->ContinueR);
        // Both results buttons clear the flag, unlike the main menu button of the pause screen.
        EXPECT_FALSE(myPosition::isDone);
        EXPECT_EQ(rig.scenes->History().back(), restart ? "Race" : "Menu");
        EXPECT_EQ(race.Count("Main Camera: Click"), 1);
        EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
    }
}

TEST(Hud, BackKeyWhileFinishingShowsThePauseScreenInsteadOfTheBanner) {
    Rig rig;
    // Makes the scripts see Android, where the back key arrives as escape, the key PressBack()
    // sends.
    rig.input.SetPlatform(RuntimePlatform::Android);
    RaceScene race(rig);
    StartRacing(rig, race);
    race.Report(0, 5);
    // Falls within the time of the banner, before the results replace it.
    rig.Seconds(0.5);
    rig.PressBack();
    EXPECT_EQ(IndexOf(rig, race.FinishTex), -1);
    EXPECT_EQ(IndexOf(rig, race.PausedTex), 0);

    // The finish step of the next frame hides the HUD again before any pass draws it.
    rig.Click(race.pos->ResumeR);
    EXPECT_TRUE(race.pos->show);
    rig.Frame();
    EXPECT_FALSE(Drew(rig, "0/4"));
    EXPECT_EQ(IndexOf(rig, race.FinishTex), 0);
    // Half a second of the banner had passed before the pause, so one more second is enough to
    // reach the results.
    rig.Seconds(1);
    EXPECT_TRUE(race.pos->FinishDone);
}

TEST(Hud, TheSystemPausingTheAppOpensThePauseScreenOnceAndNotOverTheResults) {
    Rig rig;
    RaceScene race(rig);
    StartRacing(rig, race);
    myPosition& p = *race.pos;
    rig.engine.AppPause(true);
    rig.Frame();
    EXPECT_TRUE(p.showPause);
    EXPECT_EQ(rig.engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(rig.audio->paused());
    EXPECT_GT(IndexOf(rig, race.PausedTex), -1);
    rig.engine.AppPause(false);  // back in the app: still paused, the same screen
    rig.Frame();
    EXPECT_TRUE(p.showPause);
    EXPECT_EQ(rig.engine.time().timeScale(), 0.0f);
    // Still one click: the call with false neither closed the pause screen nor entered it again.
    EXPECT_EQ(race.Count("Main Camera: Click"), 1);
    rig.Click(p.ResumeR);
    EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(rig.audio->paused());

    // Set by hand instead of finishing a race, as this flag alone must keep the pause screen from
    // opening.
    p.FinishDone = true;  // the results are up
    rig.engine.AppPause(true);
    EXPECT_FALSE(p.showPause);
    EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
}
