/*
 * Follows four bikes through a race and keeps running figures for each, from which a JSON summary
 * is built on request. Loading a scene clears the previous race and decides whether this one is
 * watched at all. Each frame first refreshes the cached object pointers if the scene's structure
 * changed, then updates the bikes' records, then compares the four progress counts for overtakes.
 * That order matters at the end: the first frame past the last lap copies the records just
 * updated, and the report prefers that copy for the counts that run on.
 */
#include "RaceReport.h"

#include "game/ai/AI_Bike.h"
#include "game/frontend/AdMobManager.h"
#include "game/frontend/PlayServices.h"
#include "game/player/PlayerBike.h"
#include "game/race/CarCheckpoint.h"
#include "game/race/EnemyLapGet.h"
#include "game/race/OffTrackReset.h"
#include "game/race/PositionManager.h"
#include "game/race/RankManager.h"
#include "game/race/myPosition.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SavedStore.h"

using namespace apex;
using json = nlohmann::json;

namespace {
// The finish step pairs entry i with entry i of standing_, so the player stays first and the
// others keep the order of the counts copied there.
const char* const kBikes[] = {"MotoPlayer", "MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"};
// A jump further than this in one frame is the game putting a bike back on the track.
constexpr float kTeleport = 6;  ///< m
constexpr int kLaps = 4;

}  // namespace

void RaceReport::SceneLoaded(Engine& e) {
    bikes_.clear();
    // watched_ still points into the records just cleared; this value makes the next watched frame
    // rebuild it before use.
    resolvedAt_ = ~uint64_t(0);
    finish_ = {};
    std::fill(standing_, standing_ + 4, 0);
    std::fill(&order_[0][0], &order_[0][0] + 16, 0);
    overtakes_ = 0;
    hasBounds_ = false;
    active_ = e.Find("MotoPlayer") && e.FindObjectOfType<myPosition>();
    if (auto* s = e.Get<apex::SavedStore>()) {
        xpAtStart_ = s->GetInt("XP");
        creditsAtStart_ = s->GetInt("Credits");
    }
    for (const char* n : kBikes)
        if (GameObject* o = e.Find(n)) {
            Bike b;
            b.name = n;
            b.lastWaypointAt = e.time().timeSinceLevelLoad();
            b.lastPos = o->transform().position();
            bikes_[n] = b;
        }
}

RaceReport::Parts RaceReport::PartsOf(GameObject& o) {
    return {o.GetComponent<PlayerBike>(), o.GetComponent<AI_Bike>(), o.GetComponent<EnemyLapGet>(),
            o.GetComponent<RigidBody>(), o.GetComponent<OffTrackReset>()};
}

void RaceReport::Resolve(Engine& e) {
    if (resolvedAt_ == e.structureVersion()) return;
    watched_.clear();
    for (auto& [name, b] : bikes_) {
        GameObject* o = e.Find(name);
        // The pointer into bikes_ stays good because map entries do not move, and names are added
        // or cleared only in SceneLoaded. A bike not found keeps its place with a null object.
        watched_.push_back({o, &b, o ? PartsOf(*o) : Parts{}});
    }
    position_ = e.FindObjectOfType<myPosition>();
    resolvedAt_ = e.structureVersion();
}

void RaceReport::EndFrame(Engine& e) {
    if (!active_) return;
    Resolve(e);
    const double t = e.time().timeSinceLevelLoad();
    // The terrain's box is the world a bike must stay in; known once the physics has it.
    if (!hasBounds_)
        if (GameObject* terrain = e.Find("Terrain"))
            if (auto* c = terrain->GetComponent<MeshCollider>())
                if (c->GetBounds(boundsMin_, boundsMax_)) {
                    // A bike may dip up to 20 units below the box's lowest point before it counts
                    // as outside; there is no upper limit.
                    boundsMin_.y -= 20;
                    hasBounds_ = true;
                }
    for (const Watched& watched : watched_) {
        Bike& b = *watched.bike;
        GameObject* o = watched.object;
        if (!o || !o->activeInHierarchy()) o = e.Find(b.name);  // switched off or on since
        if (!o) continue;
        const Parts parts = o == watched.object ? watched.parts : PartsOf(*o);
        const int w = parts.player ? parts.player->myWayPoint : parts.ai ? parts.ai->myWayPoint : 0;
        const Vec3 p = o->transform().position();
        // The countdown and a put-back restart the stretch rather than count against it.
        if (w != b.waypoints || t < raceStart_ || glm::distance(p, b.lastPos) > kTeleport)
            b.lastWaypointAt = std::max(t, raceStart_);
        b.waypoints = w;
        b.lastPos = p;
        // During the countdown lastWaypointAt is 4, so at 2 s the difference is -2 and the maximum
        // stays 0. The player's gap stops growing once isDone is set; the other bikes' gaps go on.
        if (!myPosition::isDone || !parts.player)
            b.longestGap = std::max(b.longestGap, t - b.lastWaypointAt);
        // The first crossing of the line after the start counts as lap 1: completed laps lag.
        b.laps = parts.player ? std::max(0, CarCheckpoint::currentLap - 1)
                 : parts.lap  ? std::max(0, parts.lap->mylaps - 1)
                              : 0;
        // Set once, since it is negative only until then: a fourth lap completed 124 s after
        // loading gives 120. From this frame on the speed and off-road figures below stand still.
        if (b.laps >= kLaps && b.lapsDoneAt < 0) b.lapsDoneAt = t - raceStart_;
        if (t >= raceStart_ && b.lapsDoneAt < 0)
            if (RigidBody* body = parts.body) {
                const float reading = 3 * glm::length(body->velocity());
                b.topSpeed = std::max(b.topSpeed, reading);
                b.speedSum += reading;
                ++b.speedFrames;
            }
        if (OffTrackReset* r = parts.reset) {
            // While it races, as the average speed: after every finish the bikes lapping on
            // meet the player's riding home at a crawl, which is no longer the race.
            if (t >= raceStart_ && b.lapsDoneAt < 0)
                b.longestOffRoad = std::max(b.longestOffRoad, double(r->offRoadFor));
            b.putBacks = r->putBacks;
        }
        if (hasBounds_ && (p.x < boundsMin_.x || p.z < boundsMin_.z || p.x > boundsMax_.x ||
                           p.z > boundsMax_.z || p.y < boundsMin_.y))
            b.insideBounds = false;
    }
    myPosition* pos = position_;
    if (!pos || !pos->gameObject().activeInHierarchy()) return;
    // Past the last lap standing_ is no longer written, so it keeps the counts of the last frame
    // inside the race for the snapshot below.
    if (pos->myLap <= kLaps) {
        const int counts[4] = {pos->myBikeDist, pos->Bike1Dist, pos->Bike2Dist, pos->Bike3Dist};
        std::copy(counts, counts + 4, standing_);
        // A pair counts once each time the one behind gets ahead; level counts change nothing.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                // With 12 against 11 this is 1 and is stored; 12 against 12 is skipped; 12 against
                // 13 is -1, which differs from the stored 1 and counts as one overtake.
                const int now = counts[i] > counts[j] ? 1 : counts[i] < counts[j] ? -1 : 0;
                if (now == 0) continue;
                // A stored 0 means the pair has had no order yet, so the first lead is not an
                // overtake. Swaps during the countdown are stored but not counted.
                if (order_[i][j] != 0 && now != order_[i][j] && t > raceStart_) ++overtakes_;
                order_[i][j] = now;
            }
    } else if (!finish_.reached) {
        // Runs once per race. The copied records hold this frame's waypoint counts, so the loop
        // puts the last standing in their place.
        finish_ = {true, pos->myLap, pos->myCheckpoints, standing_[0], bikes_};
        for (int i = 0; i < 4; ++i)
            if (auto it = finish_.bikes.find(kBikes[i]); it != finish_.bikes.end())
                it->second.waypoints = standing_[i];
    }
}

json RaceReport::Report(Engine& e) const {
    json r;
    auto* pos = e.FindObjectOfType<myPosition>();
    // r is still null here, which the race section in main.cpp checks before it adds a kind.
    if (!active_ || !pos) return r;
    r["finished"] = pos->FinishDone;
    r["position"] = pos->Position;
    r["lap"] = finish_.reached ? finish_.lap : pos->myLap;
    r["checkpoint"] = finish_.reached ? finish_.checkpoint : pos->myCheckpoints;
    r["waypoints"] = finish_.reached ? finish_.waypoints : pos->myBikeDist;
    r["time_ms"] = pos->TimeMiliSec;
    r["clock"] = pos->timeCounter;
    json bikes = json::array();
    for (const char* n : kBikes) {
        auto it = bikes_.find(n);
        if (it == bikes_.end()) continue;
        const Bike& b = it->second;
        // The copy was taken whole from bikes_, whose names change only on loading, so at() finds
        // each name that gets here. Waypoints and laps come from it; the other fields are the live
        // ones.
        const Bike& at = finish_.reached ? finish_.bikes.at(n) : b;
        bikes.push_back({{"name", b.name},
                         {"waypoints", at.waypoints},
                         {"laps", at.laps},
                         {"laps_done_s", b.lapsDoneAt},
                         {"longest_gap_s", b.longestGap},
                         {"top_speed", b.topSpeed},
                         {"average_speed", b.speedFrames ? b.speedSum / b.speedFrames : 0.0},
                         {"longest_off_road_s", b.longestOffRoad},
                         {"put_backs", b.putBacks},
                         {"inside_bounds", b.insideBounds},
                         {"at", {b.lastPos.x, b.lastPos.y, b.lastPos.z}}});
    }
    // The distance ranking: each bike's odometer, and which has gone furthest.
    std::vector<float> ridden;
    for (const char* n : RankManager::kBikeNames) {
        GameObject* o = e.Find(n);
        const auto* odo = o ? o->GetComponent<PositionManager>() : nullptr;
        // A missing bike still adds a 0, which keeps ridden in step with kBikeNames for the loop
        // below and for the leader's index.
        ridden.push_back(odo ? odo->dist : 0.0f);
    }
    for (json& b : bikes)
        for (size_t i = 0; i < 4; ++i)
            if (b["name"] == RankManager::kBikeNames[i]) b["distance_m"] = ridden[i];
    if (e.FindObjectOfType<PositionManager>()) {
        const int leader = RankManager::MaxValue(ridden);
        r["leader_by_distance"] = leader >= 0 ? RankManager::kBikeNames[leader] : "";
    }
    // What the player's bike and rider wear: the pictures the shops' choices gave them.
    auto look = [&](const char* path) -> json {
        GameObject* o = e.Find("MotoPlayer");
        Transform* t = o ? o->transform().Find(path) : nullptr;
        auto* mr = t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr;
        return mr && mr->texture ? json(mr->texture->name()) : json();
    };
    r["player_bike"] = look("Tank");
    r["player_rider"] = look("Rider/Torso");
    r["bikes"] = bikes;
    r["overtakes"] = overtakes_;
    // Only what was added since loading: 200 credits then and 250 now report 50.
    if (auto* s = e.Get<apex::SavedStore>())
        r["prizes"] = {{"xp", s->GetInt("XP") - xpAtStart_},
                       {"credits", s->GetInt("Credits") - creditsAtStart_}};
    json ps = json::array(), ads = json::array();
    if (GameObject* o = e.Find("PlayServices"))
        if (auto* p = o->GetComponent<PlayServices>())
            for (const auto& m : p->received)
                ps.push_back(m.message == "SubmitScores"
                                 ? json{{"message", m.message}, {"score", m.score}}
                                 : json{{"message", m.message}});
    if (GameObject* o = e.Find("AdMobManager"))
        if (auto* a = o->GetComponent<AdMobManager>())
            for (const auto& m : a->received) ads.push_back(m);
    r["play_services"] = ps;
    r["ad_mob_manager"] = ads;
    return r;
}
