/*
 * Collects figures about a race frame by frame and turns them into one JSON object on request.
 * Loading a scene looks for the tracker, notes the store's prize keys and starts a record for each
 * bike; without a tracker the later steps do nothing. Each frame then compares a bike with what
 * its record kept from the frame before, to spot crashes, put-backs and new waypoints. The report
 * joins those records with the state of the tracker, the clock and the finish panel at the moment
 * it is asked for.
 */
#include "GearedRaceReport.h"

#include <algorithm>

#include "game/ai/AiBikeReset.h"
#include "game/player/BikeControl.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "game/race/FinishGame.h"
#include "game/race/LapFinished.h"
#include "game/race/RaceTimer.h"
#include "game/race/RaceTracker.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"

using namespace apex;
using json = nlohmann::json;

namespace {

// A jump further than this in one frame is the game putting a bike back on the track.
constexpr float kTeleport = 6;  ///< m

json PrizeKeys(Engine& e) {
    json j = json::object();
    const SavedStore* s = e.Get<SavedStore>();
    if (!s) return j;
    // A key the store lacks becomes null, so a value never written can be told from a zero.
    for (const char* k : {"Credits", "Rank", "MissionTime"})
        j[k] = s->HasKey(k) ? json(s->GetInt(k)) : json(nullptr);
    j["WinStatus"] = s->HasKey("WinStatus") ? json(s->GetString("WinStatus")) : json(nullptr);
    return j;
}

int WaypointsOf(const GameObject& o) {
    if (auto* a = o.GetComponent<AiBikeReset>()) return a->myWayPoint;
    if (auto* p = o.GetComponent<BikeResetAndWrongWay>()) return p->myWayPoint;
    return 0;
}

// A label that is not set reads as empty text.
std::string Text(const UiLabel* l) {
    return l ? l->text : std::string();
}

}  // namespace

void GearedRaceReport::SceneLoaded(Engine& e) {
    bikes_.clear();
    tracker_ = e.FindObjectOfType<RaceTracker>();
    lastTime_ = -1;
    if (!tracker_) return;
    storeBefore_ = PrizeKeys(e);
    for (GameObject* o : tracker_->Bikes)
        if (o) bikes_.push_back({o->name(), o, 0, e.time().time(), 0, o->transform().position()});
}

void GearedRaceReport::EndFrame(Engine& e) {
    if (!tracker_) return;
    const double t = e.time().time();
    const bool moved = t != lastTime_;
    lastTime_ = t;
    const RaceTimer* clock = tracker_->Clock;
    const bool racing = clock && clock->start;
    for (size_t i = 0; i < bikes_.size(); ++i) {
        Bike& b = bikes_[i];
        const auto* control = b.object->GetComponent<BikeControl>();
        const bool crashed = control && control->crash;
        // Counts the frame a crash begins, not each frame the rider lies there. The flag then
        // stays up until the next put-back, so that jump is put down to the crash.
        if (crashed && !b.wasCrashed) {
            ++b.crashes;
            b.crashedSinceReset = true;
        }
        b.wasCrashed = crashed;
        if (control) b.topSpeed = std::max(b.topSpeed, control->speed);
        const Vec3 p = b.object->transform().position();
        const bool putBack = glm::distance(p, b.lastPos) > kTeleport;
        if (putBack) {
            (b.crashedSinceReset ? b.crashResets : b.otherResets) += 1;
            b.crashedSinceReset = false;
        }
        b.lastPos = p;
        const int w = WaypointsOf(*b.object);
        const bool done = i < tracker_->finishedAt.size() && tracker_->finishedAt[i] >= 0;
        // The intro and count, a rider lying after a crash and a put-back restart the stretch.
        if (w != b.waypoints || !racing || crashed || putBack) b.lastWaypointAt = t;
        b.waypoints = w;
        // lastWaypointAt has already been moved up for this frame, so a restarted stretch adds 0;
        // a waypoint at 30 s and none by 42 s makes a gap of 12.
        if (moved && racing && !done) b.longestGap = std::max(b.longestGap, t - b.lastWaypointAt);
    }
}

json GearedRaceReport::Report(Engine& e) const {
    json r;
    if (!tracker_) return r;
    r["kind"] = "ui_toolkit";
    const auto* watch = e.FindObjectOfType<LapFinished>();
    r["finished"] = watch && watch->Finished;
    r["position_text"] = Text(tracker_->PositionText);
    r["lap_text"] = Text(tracker_->LapText);
    if (const RaceTimer* c = tracker_->Clock) {
        r["time_ms"] = c->TimeMiliSec;
        r["clock"] = c->timeCounter;
    }
    json results = json::object();
    // Each panel found overwrites the one before, so the last one counts; with none, results stays
    // an empty object.
    for (FinishGame* f : e.FindObjectsOfType<FinishGame>()) {
        results = {{"shown", f->FinishMenu && f->FinishMenu->activeSelf()},
                   {"outcome", Text(f->FinishLabel)},
                   {"place", Text(f->FinishPos)},
                   {"prize", Text(f->FinishCoins)},
                   {"time", Text(f->FinishTime)}};
    }
    r["results"] = results;
    r["store_before"] = storeBefore_;
    r["store_after"] = PrizeKeys(e);
    r["laps"] = tracker_->Laps;
    r["lap_length_m"] = tracker_->lapLength();
    const double raceTime = tracker_->Clock ? tracker_->Clock->timecount : 0;
    json bikes = json::array();
    for (size_t i = 0; i < bikes_.size(); ++i) {
        const Bike& b = bikes_[i];
        const float done = i < tracker_->finishedAt.size() ? tracker_->finishedAt[i] : -1;
        // Progress of 0 or less yields -1 below instead of a division by zero; 60 s at 0.5
        // projects to 120 s, and a finished bike keeps its own time.
        const float progress = tracker_->Progress(i);
        // A bike still riding when time stopped: its time at the pace it kept so far.
        const double projected = done >= 0 ? done : progress > 0 ? raceTime / progress : -1;
        // One is taken off the tracker's lap and the result is clamped: with Laps at 3, lap 1
        // reports 0 laps and lap 4 reports 3.
        bikes.push_back(
            {{"name", b.name},
             {"place", i < tracker_->place.size() ? tracker_->place[i] : 0},
             {"laps",
              i < tracker_->lap.size() ? std::clamp(tracker_->lap[i] - 1, 0, tracker_->Laps) : 0},
             {"progress", progress},
             {"waypoints", b.waypoints},
             {"laps_done_s", done},
             {"projected_s", projected},
             {"longest_gap_s", b.longestGap},
             {"crashes", b.crashes},
             {"resets_by_crash", b.crashResets},
             {"resets_by_wrong_way", b.otherResets},
             {"top_speed", b.topSpeed}});
    }
    r["bikes"] = bikes;
    return r;
}
