/*
 * Runs a race from start clock to results on the player's bike. Checkpoint messages feed the lap
 * and checkpoint counts, and OnFrame then copies the riders' waypoint counts, ranks the player,
 * advances the clock and, at lap 5, pays the award and starts the finish sequence. OnGui picks its
 * screens from show, showPause and FinishDone, so code that changes one of these flags has to
 * leave the other two consistent. The static isDone tells other components that the race is paused
 * or over, and it outlives the scene along with the prize lists.
 */
#include "game/race/myPosition.h"

#include "game/ai/AI_Bike.h"
#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/common/NumberText.h"
#include "game/common/RaceClock.h"
#include "game/player/MotoBike_01.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"

// Kept for the whole run: they carry a race's state to the next scene.
static apex::ClassWide<bool> regIsDone{"myPosition.isDone", myPosition::isDone};
static apex::ClassWide<std::vector<int>> regMyXp{"myPosition.myXp", myPosition::myXp};
static apex::ClassWide<std::vector<int>> regMyMoney{"myPosition.myMoney", myPosition::myMoney};

using namespace apex;

namespace {

constexpr int kFinalLap = 5;  // four laps: the fifth crossing of the line ends the race

void PauseAudio(Engine& e, bool paused) {
    if (auto* audio = e.Get<AudioSystem>()) audio->SetPaused(paused);
}

// Places count from 1 and entries from 0: with {300, 200, 100}, place 2 reads entry 1 and gives
// 200, while place 0 or 4 gives 0.
int Prize(const std::vector<int>& list, int place) {
    // A race scene opened without a track selection has no prize lists.
    return place >= 1 && place <= int(list.size()) ? list[place - 1] : 0;
}

}  // namespace

void myPosition::Fields(FieldVisitor& f) {
    f("AdMobID", AdMobID);
    f.state("AdMobManager", AdMobManager);
    f.state("TimeMiliSec", TimeMiliSec);
    f.state("PlayService", PlayService);
    f("Position", Position);
    f.state("myLap", myLap);
    f.state("myCheckpoints", myCheckpoints);
    f("Bikes", Bikes);
    f.state("Bike1Dist", Bike1Dist);
    f.state("Bike2Dist", Bike2Dist);
    f.state("Bike3Dist", Bike3Dist);
    f.state("myBikeDist", myBikeDist);
    f("native_width", native_width);
    f("native_height", native_height);
    f("r1", r1);
    f("r2", r2);
    f("r3", r3);
    f("r4", r4);
    f("r5", r5);
    f("mySkin", mySkin);
    f("Names", Names);
    f("PosTex", PosTex);
    f("PosR", PosR);
    f("LapsTex", LapsTex);
    f("LapsR", LapsR);
    f("Speedometer", Speedometer);
    f("SMR", SMR);
    f("PauseStyle", PauseStyle);
    f("PauseButtonR", PauseButtonR);
    f.state("show", show);
    f("min", min);
    f("sec", sec);
    f("fraction", fraction);
    f.state("timecount", timecount);
    f.state("starttime", starttime);
    f.state("timeCounter", timeCounter);
    f.state("start", start);
    f("FinishTex", FinishTex);
    f("FinishR", FinishR);
    f.state("FinishDone", FinishDone);
    f("StatsR", StatsR);
    f("StatsTex", StatsTex);
    f("Pos1R", Pos1R);
    f("Pos2R", Pos2R);
    f("Pos3R", Pos3R);
    f("Pos4R", Pos4R);
    f.state("myRect", myRect);
    f("SpeedR", SpeedR);
    f("SpeedTex", SpeedTex);
    f("RestartR", RestartR);
    f("RestartStyle", RestartStyle);
    f("ContinueR", ContinueR);
    f("ContinueStyle", ContinueStyle);
    f("PausedTex", PausedTex);
    f.state("showPause", showPause);
    f("ResumeR", ResumeR);
    f("ResumeStyle", ResumeStyle);
    f("Restart2R", Restart2R);
    f("Restart2Style", Restart2Style);
    f("MainMenuR", MainMenuR);
    f("MainMenuStyle", MainMenuStyle);
    f("QuitR", QuitR);
    f("QuitStyle", QuitStyle);
    f.state("TotalMoney", TotalMoney);
    f.state("TotalXP", TotalXP);
    f.state("once", once);
}

// The lap that ends the race arrives through these handlers: checkpoints sends both values after a
// passage it has counted, so myLap changes between frames and OnFrame acts on it later.
void myPosition::Messages(MessageTable& m) {
    m(msg::GetCheckpoits, &myPosition::GetCheckpoits);
    m(msg::Getlaps, &myPosition::Getlaps);
}

void myPosition::OnStart() {
    // The saved totals are loaded up front because AddPoints adds the prize to them and writes the
    // sums back.
    if (auto* store = engine().Get<SavedStore>()) {
        TotalXP = store->GetInt("XP");
        TotalMoney = store->GetInt("Credits");
    }
    StartSequence(startTime());
    // Guarantees the three slots assigned below. Slot order matters: OnFrame copies slot 0 to
    // Bike1Dist, slot 1 to Bike2Dist and slot 2 to Bike3Dist.
    if (Bikes.size() < 3) Bikes.resize(3, nullptr);
    Bikes[0] = engine().Find("MotoEnemy_A");
    Bikes[1] = engine().Find("MotoEnemy_B");
    Bikes[2] = engine().Find("MotoEnemy_C");
    // A static keeps its value across scenes, so one left set by the last race would hold here too
    // without this reset.
    isDone = false;
    FinishDone = false;
    AdMobManager = engine().Find("AdMobManager");
    PlayService = engine().Find("PlayServices");
}

Sequence myPosition::startTime() {
    // Matches the countdown: 3, 2, 1, "Go!", a second each.
    co_await WaitSeconds(4);
    // Race time counts from this moment, not from the scene's load: with starttime at 4, a game
    // time of 10.5 gives a timecount of 6.5.
    starttime = float(time().time());
    start = true;
}

// The wait is the time the finish banner stays up: OnFrame has already cleared show, and OnGui
// draws the banner until FinishDone switches it to the results.
Sequence myPosition::Finish() {
    co_await WaitSeconds(1.2);
    if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->mute = true;
    FinishDone = true;
    isDone = true;
    finishPending_ = false;
}

void myPosition::OnFrame() {
    // The back key pauses on every platform: Escape and a pad's B are the desktop's back
    // button. While paused it is the resume button's (the pause screen's own pass).
    if (!FinishDone && !showPause && TakeBackKey(engine())) EnterPause();

    // Pointers let one loop fill three separate fields. A slot that is null or has no AI_Bike is
    // skipped, and its distance keeps the last value.
    int* dists[3] = {&Bike1Dist, &Bike2Dist, &Bike3Dist};
    for (size_t i = 0; i < 3 && i < Bikes.size(); ++i)
        if (Bikes[i])
            if (auto* ai = Bikes[i]->GetComponent<AI_Bike>()) *dists[i] = ai->myWayPoint;
    if (auto* me = gameObject().GetComponent<PlayerBike>()) myBikeDist = me->myWayPoint;

    // Ranking ends when the lap reaches 5, so Position stays as last ranked before the finish;
    // AddPoints pays for that place and the results show it.
    if (myLap <= 4) UpdatePosition();

    // Besides placing the player's line in the results, myRect is what DrawResults compares with
    // the four rows to find the player's own. A Position of 0, before a ranking rule has matched,
    // leaves it unchanged.
    switch (Position) {
        case 1:
            myRect = Pos1R;
            break;
        case 2:
            myRect = Pos2R;
            break;
        case 3:
            myRect = Pos3R;
            break;
        case 4:
            myRect = Pos4R;
            break;
        default:
            break;
    }

    // Recomputed from the start time instead of summed per frame, so rounding does not pile up. It
    // has to come before the finish block, because AddPoints submits TimeMiliSec in the same
    // frame.
    if (start) {
        timecount = float(time().time() - double(starttime));
        TimeMiliSec = RaceClockMilliseconds(timecount);
        timeCounter = RaceClockText(timecount);
    }

    if (myLap == kFinalLap) {
        show = false;
        // Every copy would only set the same values again: one at a time is enough.
        if (!finishPending_) {
            finishPending_ = true;
            StartSequence(Finish());
        }
        // Called in each frame at lap 5, but the once flag lets a single call through, so the
        // prize is paid when the line is crossed and not when the results appear.
        AddPoints();
        engine().Send(gameObject(), msg::Auto);
    }
}

// Comparisons are strict, so when no rule matches, as with all four counts at 0, Position keeps
// its value. With p=12, a=15, b=10, c=8, the first rule gives 3, the second replaces it with 2,
// and the last two do not apply.
void myPosition::UpdatePosition() {
    const int p = myBikeDist, a = Bike1Dist, b = Bike2Dist, c = Bike3Dist;
    // Later rules overwrite earlier ones; rules 1 and 2 ignore MotoEnemy_A.
    if (p > c && c < b) Position = 3;
    if (p > b && b > c) Position = 2;
    if (p > a && p > b && p > c) Position = 1;
    if (p < a && p < b && p < c) Position = 4;
}

void myPosition::AddPoints() {
    if (!once) return;
    once = false;
    auto* store = engine().Get<SavedStore>();
    // Both lists must reach three entries before either pays, so places 1 to 3 find an XP and a
    // credit prize alike.
    const bool prizes = int(myXp.size()) >= 3 && int(myMoney.size()) >= 3;
    if (!prizes)  // opened straight, not from the track selection
        log().Info("myPosition: this race has no prize lists; no prize is paid");
    if (prizes && Position >= 1 && Position <= 3) {
        paidXp_ = Prize(myXp, Position);
        paidCredits_ = Prize(myMoney, Position);
        TotalXP = SaturatingAdd(TotalXP, paidXp_);
        TotalMoney = SaturatingAdd(TotalMoney, paidCredits_);
        // Both or neither: a crash between two writes would pay half a prize.
        if (store) store->SetTogether({{"XP", TotalXP}, {"Credits", TotalMoney}});
    }
    // Independent of the prize lists: a win in a race opened straight still sends the unlock.
    if (Position == 1 && PlayService) engine().Send(*PlayService, msg::UnlockStarter);
    // Without the leaderboard object nothing is submitted, so the saved time stays as it was.
    if (!PlayService) return;
    // Lower is better. With 90000 saved, a run of 95000 returns here, while 85000 is submitted and
    // saved. An equal time, a first run or a missing store also counts as not beaten.
    const bool beaten = store && store->HasKey("MyScore") && store->GetInt("MyScore") > TimeMiliSec;
    if (beaten) return;
    engine().Send(*PlayService, msg::SubmitScores, TimeMiliSec);
    if (store) store->SetInt("MyScore", TimeMiliSec);
}

void myPosition::EnterPause() {
    SendToMainCamera(engine(), msg::Click);
    PauseAudio(engine(), true);
    isDone = true;
    time().SetTimeScale(0);
    SetMainCameraBlur(engine(), true);
    // Has to accompany the cleared show: with both flags false OnGui would take the race for
    // finished, draw the banner and clear start, which stops the clock.
    showPause = true;
    show = false;
}

void myPosition::OnAppPause(bool) {
    // The guard keeps a second call from repeating the click and the pause steps, and leaves the
    // results screen alone.
    if (!showPause && !FinishDone) EnterPause();
}

const GuiStyle* myPosition::Style(int i) const {
    return mySkin ? mySkin->custom(i) : nullptr;
}

// The order lets one pass follow a change of flags: a press on the HUD's pause button brings up
// the pause screen at once, and a resume sets show again before the last test, so no banner
// flashes up.
void myPosition::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    if (show) DrawHud(*gui);
    if (showPause) DrawPause(*gui);
    if (!show) {
        if (FinishDone) {
            DrawResults(*gui);
        } else if (!showPause) {
            gui->DrawTexture(FinishR, FinishTex);
            start = false;  // the clock stops for good with the banner
        }
    }
}

// Without a PlayerBike on this object the reading falls back to the static speed of MotoBike_01.
float myPosition::SpeedReading() const {
    const PlayerBike* me = gameObject().GetComponent<PlayerBike>();
    return me ? me->PublishedSpeed() : MotoBike_01::mySpeed;
}

void myPosition::DrawHud(Gui& gui) {
    gui.DrawTexture(PosR, PosTex);
    gui.Label(r1, std::to_string(Position) + "/4", Style(2));
    gui.DrawTexture(LapsR, LapsTex);
    gui.Label(r2, std::to_string(myCheckpoints), Style(3));
    gui.Label(r3, std::to_string(myLap) + "/4", Style(4));
    gui.DrawTexture(SMR, Speedometer);
    gui.DrawTexture(SpeedR, SpeedTex);
    gui.Label(r4, NumberText(SpeedReading()), Style(2));
    // The button is drawn and tested in one call, so EnterPause runs in the middle of the pass and
    // the time label below is still drawn.
    if (gui.Button(PauseButtonR, "", PauseStyle)) EnterPause();
    gui.Label(r5, timeCounter, Style(5));
}

// Sound and time scale belong to the engine and not to this component, so all three exits restore
// them, the two that change scene before they load. Resume also removes the blur and brings the
// HUD back.
void myPosition::DrawPause(Gui& gui) {
    gui.DrawTexture(StatsR, PausedTex);
    if (gui.Button(ResumeR, "", ResumeStyle) || TakeBackKey(engine())) {
        PauseAudio(engine(), false);
        SendToMainCamera(engine(), msg::Click);
        time().SetTimeScale(1);
        isDone = false;
        SetMainCameraBlur(engine(), false);
        show = true;
        showPause = false;
    }
    if (gui.Button(Restart2R, "", Restart2Style)) {
        PauseAudio(engine(), false);
        SendToMainCamera(engine(), msg::Click);
        time().SetTimeScale(1);
        isDone = false;
        LoadScene(true);
    }
    if (gui.Button(MainMenuR, "", MainMenuStyle)) {
        PauseAudio(engine(), false);
        if (AdMobManager) engine().Send(*AdMobManager, msg::ShowAd);
        SendToMainCamera(engine(), msg::Click);
        time().SetTimeScale(1);
        LoadScene(false);  // isDone stays set until the next race clears it
    }
}

void myPosition::DrawResults(Gui& gui) {
    gui.DrawTexture(StatsR, StatsTex);
    gui.Label(myRect, "You\t\t\t\t\t" + timeCounter, Style(6));
    const Rect* rows[4] = {&Pos1R, &Pos2R, &Pos3R, &Pos4R};
    for (int mine = 0; mine < 4; ++mine) {
        // With myRect equal to Pos2R, mine is 1 and rows 0, 2 and 3 get Names[0], Names[2] and
        // Names[4]; a list that is too short gives blank rows.
        if (!(myRect == *rows[mine])) continue;
        // The other riders: names 0, 2 and 4 in the remaining rows, top to bottom.
        int name = 0;
        for (int row = 0; row < 4; ++row) {
            if (row == mine) continue;
            const std::string text = name < int(Names.size()) ? Names[name] : std::string();
            gui.Label(*rows[row], text, Style(6));
            name += 2;
        }
    }
    if (gui.Button(RestartR, "", RestartStyle)) {
        SendToMainCamera(engine(), msg::Click);
        isDone = false;
        LoadScene(true);
    }
    if (gui.Button(ContinueR, "", ContinueStyle)) {
        SendToMainCamera(engine(), msg::Click);
        isDone = false;
        LoadScene(false);
    }
}

// Reloading goes by the current scene's index, so restart works for whichever track is open.
// Without a SceneManager nothing loads, yet the flags the caller has changed stay changed.
void myPosition::LoadScene(bool reload) {
    auto* scenes = engine().Get<SceneManager>();
    if (!scenes) return;
    if (reload)
        scenes->LoadScene(scenes->currentIndex());
    else
        scenes->LoadScene("Menu");
}
