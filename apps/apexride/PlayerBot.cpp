#include "PlayerBot.h"

#include <cmath>

#include "DrivingButtons.h"
#include "game/race/RaceTracker.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

namespace {
constexpr float kSteerOn = 0.10f;   // rad off the aim before a thumb goes on a steering button
constexpr float kSteerOff = 0.04f;  // and back within this before it comes off
constexpr float kLookAhead = 24;    ///< m; aims at the first waypoint at least this far ahead
}  // namespace

void PlayerBot::SceneLoaded(Engine& e) {
    waypoints_.clear();
    next_ = 0;
    throttle_.down = steer_.down = false;
    steering_ = Steer::None;
    // The immediate-mode races name their chain "Waypoints", the UI-toolkit ones
    // "WayPoint Container".
    GameObject* c = e.Find("Waypoints");
    if (!c) c = e.Find("WayPoint Container");
    if (c)
        for (Transform* t : c->transform().children()) waypoints_.push_back(t);
}

void PlayerBot::Place(Thumb& t, Engine& e, std::string_view action) {
    const std::optional<Vec2> where = DrivingButtonCentre(e, input_, action);
    if (!where) return;
    const Vec2 at = *where;
    if (t.down && glm::distance(t.at, at) < 1) return;  // resting already
    if (t.down) {
        // A thumb slides over, then rests: the game only reads resting fingers.
        input_.TouchMove(t.id, at);
    } else {
        input_.TouchBegin(t.id, at);
    }
    t.down = true;
    t.at = at;
}

void PlayerBot::Lift(Thumb& t) {
    if (!t.down) return;
    input_.TouchEnd(t.id);
    t.down = false;
}

void PlayerBot::BeginFrame(Engine& e) {
    GameObject* bike = e.Find("MotoPlayer");
    if (!bike)
        if (auto* tracker = e.FindObjectOfType<RaceTracker>())
            if (!tracker->Bikes.empty()) bike = tracker->Bikes[0];
    if (!bike || waypoints_.empty()) return;
    const Transform& bt = bike->transform();
    const Vec3 pos = bt.position();

    // Follow the waypoints in order; skip those already behind or close.
    for (int guard = 0; guard < int(waypoints_.size()); ++guard) {
        const Vec3 to = waypoints_[next_]->position() - pos;
        const float ahead = glm::dot(to, bt.forward());
        if (glm::length(Vec3(to.x, 0, to.z)) > kLookAhead && ahead > 0) break;
        next_ = (next_ + 1) % waypoints_.size();
    }
    const Vec3 local = bt.InverseTransformPoint(waypoints_[next_]->position());
    const float angle = std::atan2(local.x, local.z);  // + is to the right
    const auto* body = bike->GetComponent<RigidBody>();
    const float speed = body ? glm::length(body->velocity()) : 0;

    // Ease off for a sharp bend at speed, like a rider would.
    if (std::abs(angle) > 0.6f && speed > 14)
        Lift(throttle_);
    else
        Place(throttle_, e, "throttle");

    if (holdFrames_ > 0) {
        --holdFrames_;
        return;
    }
    Steer want = steering_;
    if (angle > kSteerOn)
        want = Steer::Right;
    else if (angle < -kSteerOn)
        want = Steer::Left;
    else if (std::abs(angle) < kSteerOff)
        want = Steer::None;
    // A button that was hidden when the thumb wanted it (the count before the start) is tried
    // again.
    if (want == steering_ && (want == Steer::None || steer_.down)) return;
    steering_ = want;
    holdFrames_ = 4;
    if (want == Steer::None) {
        Lift(steer_);
    } else {
        Place(steer_, e, want == Steer::Left ? "left" : "right");
    }
}
