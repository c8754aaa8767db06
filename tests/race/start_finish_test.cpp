// The start and the finish of a UI-toolkit race: the intro and the label countdown, the clock,
// the results and the prize.
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "game/race/FinishGame.h"
#include "game/race/LapFinished.h"
#include "game/race/RaceTimer.h"
#include "game/race/Starter.h"
#include "platform/anim/Animation.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

using namespace apex;
using race_test::Recorder;
using race_test::Rig;

namespace {

constexpr double kIntro = 2.5;  ///< s, the intro clip's length

// An intro rig with its camera and clip, a chase camera, four riders that note the messages
// they get, four countdown labels and one HUD object.
struct IntroStart {
    Rig& rig;
    // The animation keeps pointers to this clip and the recorders one to the journal, so both are
    // members here and outlive the scene objects.
    AnimationClip intro{"Intro"};
    std::vector<std::string> journal;
    GameObject* follow = nullptr;
    GameObject* rigObject = nullptr;
    Camera* introCam = nullptr;
    std::vector<GameObject*> labels;
    GameObject* hud = nullptr;
    RaceTimer* clock = nullptr;
    Starter* starter = nullptr;

    IntroStart(Rig& r, int countMax) : rig(r) {
        Engine& e = rig.engine;
        intro.length = float(kIntro);
        follow = &e.CreateObject("Main Camera");
        follow->SetTag("MainCamera");
        follow->AddComponent<Camera>();
        follow->AddComponent<AudioListener>();
        // Each recorder accepts only EnableControls and adds a line such as "Player:
        // EnableControls" to the shared journal, which therefore shows the order as well as the
        // receivers.
        for (const char* n : {"AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)", "Player"})
            e.CreateObject(n).AddComponent<Recorder>(std::vector<std::string>{"EnableControls"},
                                                     &journal);
        for (int i = 0; i < 4; ++i) {
            labels.push_back(&e.CreateObject("Label" + std::to_string(i)));
            // The labels and the HUD start hidden, so whatever shows later was switched on by the
            // starter.
            labels.back()->SetActive(false);
        }
        hud = &e.CreateObject("HUD");
        hud->SetActive(false);
        clock = &e.CreateObject("Clock").AddComponent<RaceTimer>();

        rigObject = &e.CreateObject("Intro Rig");
        auto& anim = rigObject->AddComponent<Animation>();
        anim.clips = {&intro};
        anim.clip = &intro;
        rigObject->AddComponent<AudioListener>();
        introCam = &rigObject->AddComponent<Camera>();
        starter = &rigObject->AddComponent<Starter>();
        starter->countMax = countMax;
        starter->LabelsObjs = labels;
        // The rivals are listed in the order in which they are expected to get their controls,
        // with the player after them.
        starter->Enemy = {e.Find("AI_Motorbike"), e.Find("AI_Motorbike (1)"),
                          e.Find("AI_Motorbike (3)")};
        starter->Player = e.Find("Player");
        starter->FollowCamera = follow;
        starter->myCam = introCam;
        starter->UITimer = clock;
        starter->UIContents = {hud};
        // The clip is chosen by its name, which must match the one given to the clip above.
        starter->CamAnim = "Intro";
    }
    // This body runs before the clip and the journal are destroyed, so no scene object is left
    // pointing at them.
    ~IntroStart() { rig.engine.DestroySceneObjects(); }

    // Which label shows: its index, -1 for none, -2 for more than one.
    int Shown() const {
        int shown = -1;
        // The first active label sets the index and a second one turns it into -2, which then
        // stays: labels 1 and 3 together go from -1 to 1 to -2.
        for (int i = 0; i < int(labels.size()); ++i)
            if (labels[i]->activeSelf()) shown = shown == -1 ? i : -2;
        return shown;
    }
    bool ChaseOn() const { return follow->GetComponent<Camera>()->enabled(); }
};

}  // namespace

TEST(Starter, IntroThenOneLabelASecondThenControlsTheClockAndTheRigGoes) {
    Rig rig;
    IntroStart s(rig, 3);
    struct Step {
        double at;  ///< s after the scene started
        int label;
        bool chase, hud;
    };
    // The intro ends at 2.5 s and each label lasts one second: 3 until 3.5, 2 until 4.5, 1 until
    // 5.5 and 0 until 6.5. Samples from 3.0 on fall in the middle of a label, so a frame more or
    // less does not matter. The HUD comes on with label 1.
    const Step steps[] = {{0.1, -1, false, false}, {2.4, -1, false, false}, {3.0, 3, true, false},
                          {4.0, 2, true, false},   {5.0, 1, true, true},    {6.0, 0, true, true}};
    double now = 0;
    for (const Step& st : steps) {
        // The times in the table count from the start of the scene, so only the difference from
        // the last step is run.
        rig.Seconds(st.at - now);
        now = st.at;
        SCOPED_TRACE(st.at);
        EXPECT_EQ(s.Shown(), st.label);
        EXPECT_EQ(s.ChaseOn(), st.chase);
        EXPECT_EQ(s.introCam->enabled(), !st.chase);
        EXPECT_EQ(s.hud->activeSelf(), st.hud);
        EXPECT_TRUE(s.journal.empty()) << "nobody rides during the intro and the count";
        EXPECT_FALSE(s.clock->start);
    }
    EXPECT_EQ(rig.engine.Find("Intro Rig")->GetComponent<AudioListener>(), nullptr)
        << "the rig's ears go with the intro";
    // 6.0 + 0.6 = 6.6 s, just past the end of the count at 6.5 s.
    rig.Seconds(0.6);  // the count ends 4 s after the intro
    EXPECT_EQ(s.Shown(), -1);
    EXPECT_EQ(s.journal, (std::vector<std::string>{
                             "AI_Motorbike: EnableControls", "AI_Motorbike (1): EnableControls",
                             "AI_Motorbike (3): EnableControls", "Player: EnableControls"}));
    EXPECT_TRUE(s.clock->start);
    // The clock records the game time at which it started: 2.5 s of intro plus four labels of one
    // second, 6.5 s.
    EXPECT_NEAR(s.clock->starttime, kIntro + 4, 0.02);
    // The rig object is gone by now, so the fixture's pointers to it, to its camera and to the
    // starter must not be used after this.
    EXPECT_EQ(rig.engine.Find("Intro Rig"), nullptr);
}

TEST(Starter, ACountOfZeroShowsLabelZeroWithoutTheHud) {
    Rig rig;
    IntroStart s(rig, 0);
    // 3.0 s is the middle of the only label, which lasts from 2.5 to 3.5 s. In the longer count
    // the HUD came on with label 1, and a count from 0 never shows that label.
    rig.Seconds(kIntro + 0.5);
    EXPECT_EQ(s.Shown(), 0);
    EXPECT_FALSE(s.hud->activeSelf());
    rig.Seconds(0.6);
    EXPECT_EQ(s.journal.size(), 4u);
    EXPECT_FALSE(s.hud->activeSelf());
}

TEST(Starter, APauseHoldsTheCount) {
    Rig rig;
    IntroStart s(rig, 3);
    // 4.0 s falls in the middle of label 2, which runs from 3.5 to 4.5 s.
    rig.Seconds(kIntro + 1.5);
    ASSERT_EQ(s.Shown(), 2);
    rig.engine.time().SetTimeScale(0);
    // Frames go on during these five seconds, but game time stands still, so the count must not
    // move.
    rig.Seconds(5);
    EXPECT_EQ(s.Shown(), 2);
    EXPECT_TRUE(s.journal.empty());
    rig.engine.time().SetTimeScale(1);
    // Game time goes on from 4.0 to 7.0 s, past the end of the count at 6.5 s.
    rig.Seconds(3);
    EXPECT_EQ(s.journal.size(), 4u);
}

TEST(RaceTimer, RunsFromStartNowAndKeepsItsLabelWhenStopped) {
    Rig rig;
    auto& label = rig.engine.CreateObject("Clock Label").AddComponent<UiLabel>();
    auto& clock = rig.engine.CreateObject("Clock").AddComponent<RaceTimer>();
    clock.myTimerLabel = &label;
    rig.Seconds(3);
    EXPECT_EQ(label.text, "") << "idle until started";
    // The three idle seconds before this call must not be part of the reading, which begins at 0
    // here.
    clock.StartNow();
    rig.Seconds(83.5);
    EXPECT_EQ(label.text, "01:23:05");
    // 20 ms allow for a little over one frame of 1/60 s.
    EXPECT_NEAR(clock.TimeMiliSec, 83500, 20);
    clock.StopTimer();
    rig.Seconds(2);
    EXPECT_EQ(label.text, "01:23:05");
    clock.StartNow();
    // 1.05 s shows as one second and no tenths. It lies in the middle of a tenth, so one frame
    // either way leaves the text the same.
    rig.Seconds(1.05);
    EXPECT_EQ(label.text, "00:01:00") << "a new start counts from 0";
}

TEST(RaceTimer, MissionTimeKeepsTheBestTime) {
    struct Case {
        int before;  // -1: no time stored yet
        int race, after;
    };
    // The lower time is the better one: a stored 80000 survives a race of 90000, while 95000 is
    // replaced. With nothing stored, the race's own time is taken.
    const Case cases[] = {
        {-1, 90000, 90000}, {80000, 90000, 80000}, {95000, 90000, 90000}, {90000, 90000, 90000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Rig rig;
        if (c.before >= 0) rig.store.SetInt("MissionTime", c.before);
        auto& clock = rig.engine.CreateObject("Clock").AddComponent<RaceTimer>();
        // StopTimer stores the time even for a clock that was never started, so the race's length
        // can be set by hand without running frames.
        clock.TimeMiliSec = c.race;
        clock.StopTimer();
        EXPECT_EQ(rig.store.GetInt("MissionTime"), c.after);
        EXPECT_FALSE(clock.start);
    }
}

namespace {

// The finish of a UI-toolkit race: the tracker's two labels, the clock, the results panel with
// its four labels, the HUD, the ad object and the riders, each noting what it is sent.
struct FinishLine {
    Rig& rig;
    std::vector<std::string> journal;
    UiLabel* position = nullptr;
    UiLabel* lapText = nullptr;
    UiLabel* clockLabel = nullptr;
    RaceTimer* clock = nullptr;
    GameObject* panel = nullptr;
    GameObject* hud = nullptr;
    UiLabel *outcome = nullptr, *place = nullptr, *coins = nullptr, *time = nullptr;
    FinishGame* finish = nullptr;
    LapFinished* watch = nullptr;

    explicit FinishLine(Rig& r) : rig(r) {
        Engine& e = rig.engine;
        const auto label = [&](const std::string& name, GameObject* parent = nullptr) {
            return &e.CreateObject(name, parent).AddComponent<UiLabel>();
        };
        // Position, lap and clock labels are children of the HUD, so hiding that one object hides
        // all three.
        hud = &e.CreateObject("HUD");
        position = label("Position", hud);
        lapText = label("Lap", hud);
        clockLabel = label("Clock", hud);
        // The clock sits on the same object as the label it writes to.
        clock = &clockLabel->gameObject().AddComponent<RaceTimer>();
        clock->myTimerLabel = clockLabel;
        panel = &e.CreateObject("Results");
        outcome = label("Outcome", panel);
        place = label("Place", panel);
        coins = label("Coins", panel);
        time = label("Time", panel);
        // Hidden at the start, so an active panel later means that the finish has opened it.
        panel->SetActive(false);
        GameObject& ad = e.CreateObject("Interstitial Ad");
        ad.AddComponent<Recorder>(std::vector<std::string>{"ShowBanner"}, &journal);
        std::vector<GameObject*> enemies;
        for (const char* n : {"Player", "AI_Motorbike", "AI_Motorbike (1)", "AI_Motorbike (3)"}) {
            GameObject& b = e.CreateObject(n);
            b.AddComponent<Recorder>(std::vector<std::string>{"DisableControls"}, &journal);
            // The player is left out because it is handed over separately as PlayerBike. The
            // rivals keep the order of the names, and that is the order expected when they are
            // stopped.
            if (std::string(n) != "Player") enemies.push_back(&b);
        }
        GameObject& cam = e.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        finish = &cam.AddComponent<FinishGame>();
        finish->TimerUI = clockLabel;
        finish->FinishMenu = panel;
        finish->FinishLabel = outcome;
        finish->FinishPos = place;
        finish->FinishCoins = coins;
        finish->TimerObj = clock;
        finish->FinishTime = time;
        finish->PlayerBike = e.Find("Player");
        finish->EnemyBike = enemies;
        finish->PositionLabel = position;
        finish->Contents = {hud};
        // The watch is given the lap label and the camera object that carries FinishGame. Tests
        // start a finish by writing "Finished" into that label.
        watch = &e.CreateObject("Lap Watch").AddComponent<LapFinished>();
        watch->FollowCam = &cam;
        watch->myLabel = lapText;
    }
    // The recorders point at the journal, so the objects are destroyed here, before the members.
    ~FinishLine() { rig.engine.DestroySceneObjects(); }
};

}  // namespace

TEST(FinishGame, ThePlaceDecidesTheResultsAndThePrize) {
    struct Case {
        std::string position;
        const char *outcome, *place, *coins, *status;
        int credits, rank;
    };
    // Places 1 to 3 count as a win: they pay 250, 150 or 50 credits and raise the rank by one.
    // Fourth place is a failure that pays nothing and leaves the rank at 7.
    const Case cases[] = {{"1", "You Win", "1st", "$250", "Win", 250, 1},
                          {"2", "You Win", "2nd", "$150", "Win", 150, 1},
                          {"3", "You Win", "3rd", "$50", "Win", 50, 1},
                          {"4", "Failed", "4th", "$000", "Failed", 0, 0},
                          {"", "Failed", "4th", "$000", "Failed", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("position \"" + c.position + "\"");
        Rig rig;
        rig.store.SetInt("Credits", 1000);
        rig.store.SetInt("Rank", 7);
        FinishLine f(rig);
        rig.Frames(2);
        f.clock->StartNow();
        rig.Seconds(10);
        // The place is written before the lap text, since the frame that sees "Finished" already
        // works out the results from it.
        f.position->text = c.position;
        f.lapText->text = "Finished";
        rig.Frame();
        // Read after the finishing frame, as the results must show exactly the text at which the
        // clock stopped.
        const std::string shown = f.clockLabel->text;
        EXPECT_EQ(f.outcome->text, c.outcome);
        EXPECT_EQ(f.place->text, c.place);
        EXPECT_EQ(f.coins->text, c.coins);
        EXPECT_EQ(f.time->text, shown);
        EXPECT_EQ(rig.store.GetString("WinStatus"), c.status);
        EXPECT_EQ(rig.store.GetInt("Credits"), 1000 + c.credits);
        EXPECT_EQ(rig.store.GetInt("Rank"), 7 + c.rank);
        // No earlier time is stored in this rig, so the race's own time becomes the best.
        EXPECT_EQ(rig.store.GetInt("MissionTime"), f.clock->TimeMiliSec);
        rig.Seconds(5);
        EXPECT_EQ(f.clockLabel->text, shown) << "the clock stopped at the finish";
    }
}

TEST(FinishGame, ResultsTwoSecondsLaterThenEveryRiderStopsAndTimeStands) {
    Rig rig;
    FinishLine f(rig);
    rig.Frames(2);
    f.position->text = "2";
    f.lapText->text = "Finished";
    rig.Frame();
    const double seen = rig.engine.time().time();
    // Game time since the frame that saw the finish. It stands still once the time scale is 0, so
    // it then keeps the moment of the stop.
    const auto at = [&] { return rig.engine.time().time() - seen; };
    // "Finished" stays up for many frames: one finish all the same.
    while (!f.panel->activeSelf()) rig.Frame();
    EXPECT_NEAR(at(), 2.0, 0.02);
    EXPECT_FALSE(f.hud->activeSelf());
    // When the results open only the ad has been called; the riders have not been stopped yet.
    EXPECT_EQ(f.journal, std::vector<std::string>{"Interstitial Ad: ShowBanner"});
    while (rig.engine.time().timeScale() != 0) rig.Frame();
    // The results open at 2.0 s and time stops 1.2 s later, at 3.2 s.
    EXPECT_NEAR(at(), 3.2, 0.02);
    EXPECT_EQ(f.journal, (std::vector<std::string>{
                             "Interstitial Ad: ShowBanner", "Player: DisableControls",
                             "AI_Motorbike: DisableControls", "AI_Motorbike (1): DisableControls",
                             "AI_Motorbike (3): DisableControls"}));
    EXPECT_TRUE(rig.engine.log().Contains("Time 0 ho gya jay"));
    rig.Seconds(10);
    // One banner and four riders make five entries. The label still reads "Finished", so a
    // repeated finish would add more.
    EXPECT_EQ(f.journal.size(), 5u) << "started once";
    // Nothing was stored before the race, so second place leaves exactly 150 credits and a rank of
    // 1.
    EXPECT_EQ(rig.store.GetInt("Credits"), 150);
    EXPECT_EQ(rig.store.GetInt("Rank"), 1);
}

TEST(FinishGame, WithoutTheAdObjectTheResultsStillOpenAndTimeStops) {
    Rig rig;
    FinishLine f(rig);
    // Renamed, not destroyed: a search for the ad by its name now finds nothing, as in a scene
    // without one.
    rig.engine.Find("Interstitial Ad")->SetName("Something Else");
    rig.Frames(2);
    f.position->text = "1";
    f.lapText->text = "Finished";
    // 3.5 s go past both the results at 2.0 s and the stop at 3.2 s.
    rig.Seconds(3.5);
    EXPECT_TRUE(f.panel->activeSelf());
    EXPECT_EQ(rig.engine.time().timeScale(), 0);
    // With no ad object the call has to be left out, not sent to a receiver that does not exist.
    EXPECT_EQ(rig.engine.log().MissingReceivers(), 0);
}
