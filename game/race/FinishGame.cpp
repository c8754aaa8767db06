/*
 * FinishIt runs the end of the race: it reads the clock and place labels, fills in the results,
 * saves the outcome and prize, then waits before showing the menu and handing over to StopTime.
 * The place is known only as the text of PositionLabel, which PodiumPlace matches against a small
 * table. Labels, store and scene objects may each be absent, and the steps that need them are then
 * skipped.
 */
#include "game/race/FinishGame.h"

#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/player/BikeCamera.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "game/race/RaceTimer.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"

using namespace apex;

namespace {

struct Place {
    const char* position;
    const char* text;
    const char* coins;
    int credits;
};
constexpr Place kPodium[] = {
    {"1", "1st", "$250", 250},
    {"2", "2nd", "$150", 150},
    {"3", "3rd", "$50", 50},
};

// The match is exact: "2" finds the second row, while "2nd" or an empty text gives null, which
// FinishIt treats as fourth.
const Place* PodiumPlace(const std::string& position) {
    for (const Place& p : kPodium)
        if (position == p.position) return &p;
    return nullptr;
}

void SetText(UiLabel* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void FinishGame::Fields(FieldVisitor& f) {
    f.state("TotalTime", TotalTime);
    f("TimerUI", TimerUI);
    f("FinishMenu", FinishMenu);
    f("FinishLabel", FinishLabel);
    f("FinishPos", FinishPos);
    f("FinishCoins", FinishCoins);
    f("TimerObj", TimerObj);
    f("FinishTime", FinishTime);
    f.state("fullScreenAd", fullScreenAd);
    f("PlayerBike", PlayerBike);
    f("EnemyBike", EnemyBike);
    f("PositionLabel", PositionLabel);
    f.state("Win", Win);
    f.state("lose", lose);
    f("Contents", Contents);
}

void FinishGame::OnStart() {
    fullScreenAd = engine().Find("Interstitial Ad");
}

std::string FinishGame::Position() const {
    return PositionLabel ? PositionLabel->text : std::string();
}

// Nothing here guards against a second run, which would pay the prize again; LapFinished starts it
// once, behind its Finished flag.
Sequence FinishGame::FinishIt() {
    // The time is copied before the clock is stopped and shown from that copy later.
    TotalTime = TimerUI ? TimerUI->text : std::string();
    if (TimerObj) TimerObj->StopTimer();
    StopFollowing();

    auto* store = engine().Get<SavedStore>();
    if (const Place* p = PodiumPlace(Position())) {
        Win = true;
        SetText(FinishLabel, "You Win");
        SetText(FinishPos, p->text);
        if (store) store->SetString("WinStatus", "Win");
        // Reads the place label again; there is no wait since the check above, so both see the
        // same text.
        AddPrize();
        SetText(FinishCoins, p->coins);
    } else {
        // Any other text, an empty one included, is fourth place.
        if (store) store->SetString("WinStatus", "Failed");
        lose = true;
        SetText(FinishPos, "4th");
        SetText(FinishLabel, "Failed");
        SetText(FinishCoins, "$000");
    }
    SetText(FinishTime, TotalTime);

    co_await WaitSeconds(2);
    if (FinishMenu) FinishMenu->SetActive(true);
    for (GameObject* o : Contents)
        if (o) o->SetActive(false);
    // Without the ad object the results still open and the stop still follows.
    if (fullScreenAd) engine().Send(*fullScreenAd, msg::ShowBanner);
    StartSequence(StopTime());
}

Sequence FinishGame::StopTime() {
    // Counted from the results opening, so the stop comes about 3.2 s after the finish began.
    co_await WaitSeconds(1.2);
    log().Info("Time 0 ho gya jay");
    if (PlayerBike) engine().Send(*PlayerBike, msg::DisableControls);
    for (GameObject* e : EnemyBike)
        if (e) engine().Send(*e, msg::DisableControls);
    time().SetTimeScale(0);
}

void FinishGame::AddPrize() {
    auto* store = engine().Get<SavedStore>();
    if (!store) return;
    // Rank goes up whatever the place, so a caller must check for the podium first, as FinishIt
    // does. Second place with 400 credits ends with Rank one higher and 400 + 150 = 550 credits.
    store->SetInt("Rank", store->GetInt("Rank") + 1);
    if (const Place* p = PodiumPlace(Position()))
        store->SetInt("Credits", store->GetInt("Credits") + p->credits);
}

// Runs at the very start of the finish, well before StopTime sends DisableControls to the bikes.
void FinishGame::StopFollowing() {
    if (GameObject* cam = MainCamera(engine()))
        if (auto* chase = cam->GetComponent<BikeCamera>()) chase->SetEnabled(false);
    if (PlayerBike)
        if (auto* guard = PlayerBike->GetComponent<BikeResetAndWrongWay>())
            guard->SetEnabled(false);
}
