/*
 * Measures game time elapsed since StartNow, rewrites the label each frame while running, and
 * keeps the lowest finish time in the store.
 */
#include "game/race/RaceTimer.h"

#include "game/common/RaceClock.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"

using namespace apex;

void RaceTimer::Fields(FieldVisitor& f) {
    f.state("timecount", timecount);
    f.state("starttime", starttime);
    f.state("timeCounter", timeCounter);
    f.state("start", start);
    f.state("TimeMiliSec", TimeMiliSec);
    f("myTimerLabel", myTimerLabel);
}

void RaceTimer::StartNow() {
    start = true;
    starttime = float(time().time());
}

void RaceTimer::OnFrame() {
    if (!start) return;
    timecount = float(time().time() - double(starttime));
    TimeMiliSec = RaceClockMilliseconds(timecount);
    timeCounter = RaceClockText(timecount);
    if (myTimerLabel) myTimerLabel->text = timeCounter;
}

// Saves the milliseconds worked out by the last OnFrame, from the same timecount as the last label
// text. With no saved value yet, the time is stored whatever it is.
void RaceTimer::StopTimer() {
    start = false;
    auto* store = engine().Get<SavedStore>();
    if (!store) return;
    if (!store->HasKey("MissionTime") || TimeMiliSec < store->GetInt("MissionTime"))
        store->SetInt("MissionTime", TimeMiliSec);
}
