#include "game/race/RaceTracker.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "game/common/Waypoints.h"
#include "game/race/RaceTimer.h"
#include "platform/ui/Ui.h"

using namespace apex;

namespace {

// A bike nearer than this to the piece of line it rode along last is still on it; further
// off (put back, or thrown) the whole line is searched again.
constexpr float kStillNear = 20;              ///< m
constexpr int kLookBack = 3, kLookAhead = 8;  // pieces of line searched around the last one

// Where p falls on the piece a-b: distance to it and how far along it, in m.
std::pair<float, float> OnPiece(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return {glm::length(ap - ab * t), t * std::sqrt(len2)};
}

}  // namespace

void RaceTracker::Fields(FieldVisitor& f) {
    f("Bikes", Bikes);
    f("Checkpoints", Checkpoints);
    f("Laps", Laps);
    f("PositionText", PositionText);
    f("LapText", LapText);
    f("Clock", Clock);
    f.state("lap", lap);
    f.state("nextCheckpoint", nextCheckpoint);
    f.state("along", along);
    f.state("place", place);
    f.state("finishedAt", finishedAt);
    f.state("finishers", finishers);
}

void RaceTracker::OnStart() {
    line_.clear();
    arcAt_.clear();
    if (GameObject* c = engine().Find("WayPoint Container"))
        for (Transform* t : BuildWaypointList(*c)) line_.push_back(t->position());
    lapLength_ = 0;
    for (size_t i = 0; i < line_.size(); ++i) {
        arcAt_.push_back(lapLength_);
        const Vec3 d = line_[(i + 1) % line_.size()] - line_[i];
        lapLength_ += glm::length(Vec3(d.x, 0, d.z));
    }
    const size_t n = Bikes.size();
    lap.assign(n, 0);
    nextCheckpoint.assign(n, 0);
    along.assign(n, 0);
    place.assign(n, 0);
    finishedAt.assign(n, -1);
    segment_.assign(n, -1);
    arc_.assign(n, 0);
    finishers = 0;
    raceStart_ = -1;
    gateArc_.clear();
    for (GameObject* g : Checkpoints) {
        int seg = -1;
        gateArc_.push_back(g ? ArcOf(g->transform().position(), seg) : 0);
    }
    OnFrame();
}

float RaceTracker::ArcOf(const Vec3& p, int& segment) const {
    const int n = int(line_.size());
    if (n < 2) return 0;
    const auto search = [&](int from, int to) {
        float best = std::numeric_limits<float>::max(), arc = 0;
        int at = -1;
        for (int k = from; k <= to; ++k) {
            const int i = ((k % n) + n) % n;
            const auto [dist, t] = OnPiece(p, line_[i], line_[(i + 1) % n]);
            if (dist < best) {
                best = dist;
                arc = arcAt_[i] + t;
                at = i;
            }
        }
        return std::make_tuple(best, arc, at);
    };
    auto [dist, arc, at] =
        segment >= 0 ? search(segment - kLookBack, segment + kLookAhead) : search(0, n - 1);
    if (segment >= 0 && dist > kStillNear) std::tie(dist, arc, at) = search(0, n - 1);
    segment = at;
    return arc;
}

float RaceTracker::Gone(float arc, int gate) const {
    if (size_t(gate) >= gateArc_.size()) return 0;
    const auto wrap = [&](float d) { return d < 0 ? d + lapLength_ : d; };
    const float d = wrap(arc - gateArc_[gate]);
    // Just through a volume but not yet past its middle on the line: the lap's far end would
    // be read otherwise.
    const float piece = wrap(gateArc_[(gate + 1) % gateArc_.size()] - gateArc_[gate]);
    return gateArc_.size() > 1 && d > piece + kStillNear ? 0.0f : d;
}

float RaceTracker::RaceTime() const {
    return raceStart_ < 0 ? 0.0f : float(time().time() - raceStart_);
}

void RaceTracker::Passed(GameObject& bike, GameObject& checkpoint) {
    const auto b = std::find(Bikes.begin(), Bikes.end(), &bike);
    const auto g = std::find(Checkpoints.begin(), Checkpoints.end(), &checkpoint);
    if (b == Bikes.end() || g == Checkpoints.end()) return;
    const size_t i = size_t(b - Bikes.begin());
    const int k = int(g - Checkpoints.begin());
    // Only the expected one counts: skipped, repeated and backward passes are ignored.
    if (k != nextCheckpoint[i] || finishedAt[i] >= 0) return;
    if (k == 0) lap[i] += 1;
    nextCheckpoint[i] = (k + 1) % int(Checkpoints.size());
    if (lap[i] > Laps) {
        finishedAt[i] = RaceTime();
        place[i] = ++finishers;
    }
}

float RaceTracker::Progress(size_t i) const {
    if (i >= lap.size() || Laps <= 0 || lapLength_ <= 0) return 0;
    if (finishedAt[i] >= 0) return 1;
    // From the start line, gate 0, along the track.
    float fromLine = arc_[i] - (gateArc_.empty() ? 0 : gateArc_[0]);
    if (fromLine < 0) fromLine += lapLength_;
    const float laps = lap[i] == 0 ? 0 : float(lap[i] - 1) + fromLine / lapLength_;
    return std::clamp(laps / float(Laps), 0.0f, 1.0f);
}

void RaceTracker::Order() {
    const size_t n = Bikes.size();
    const int gates = std::max(1, int(Checkpoints.size()));
    // Racing bikes by lap, the last checkpoint passed and the way gone since it.
    std::vector<std::tuple<int, int, float, size_t>> racing;
    for (size_t i = 0; i < n; ++i) {
        if (finishedAt[i] >= 0) continue;
        const int last = (nextCheckpoint[i] + gates - 1) % gates;
        racing.emplace_back(lap[i], last, along[i], i);
    }
    std::sort(racing.begin(), racing.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
        if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) > std::get<1>(b);
        if (std::get<2>(a) != std::get<2>(b)) return std::get<2>(a) > std::get<2>(b);
        return std::get<3>(a) < std::get<3>(b);
    });
    int next = finishers;
    for (const auto& r : racing) place[std::get<3>(r)] = ++next;
}

void RaceTracker::OnFrame() {
    if (raceStart_ < 0 && Clock && Clock->start) raceStart_ = time().time() - Clock->timecount;
    const int gates = std::max(1, int(Checkpoints.size()));
    for (size_t i = 0; i < Bikes.size(); ++i) {
        if (!Bikes[i]) continue;
        arc_[i] = ArcOf(Bikes[i]->transform().position(), segment_[i]);
        const int last = (nextCheckpoint[i] + gates - 1) % gates;
        along[i] = Gone(arc_[i], last);
    }
    Order();
    if (Bikes.empty()) return;
    // The player's texts stop changing once the last lap is done.
    if (finishedAt[0] >= 0) {
        if (LapText) LapText->text = "Finished";
        if (PositionText) PositionText->text = std::to_string(place[0]);
        return;
    }
    if (PositionText) PositionText->text = std::to_string(place[0]);
    if (LapText)
        LapText->text = "Lap " + std::to_string(std::clamp(lap[0], 1, std::max(Laps, 1))) + "/" +
                        std::to_string(Laps);
}
