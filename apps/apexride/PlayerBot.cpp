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
// A bend that turns the road this far (rad, seen from the bike) within kBendLook metres is too
// tight for the first kind of bike at full speed: its steering lock is small above a reading
// of 60.
constexpr float kBendLook = 50;  ///< m
constexpr float kTightBend = 0.38f;
constexpr float kBendSpeed = 20.5f;  ///< m/s, a reading of about 61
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
    // The first kind of bike steers little at speed; the geared one brakes and turns on its own.
    const bool smallLock = bike != nullptr;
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

    // How far the road ahead turns, from a waypoint further on.
    size_t far = next_;
    for (size_t k = 0; k < waypoints_.size(); ++k) {
        const Vec3 to = waypoints_[far]->position() - pos;
        if (glm::length(Vec3(to.x, 0, to.z)) > kBendLook && glm::dot(to, bt.forward()) > 0) break;
        far = (far + 1) % waypoints_.size();
    }
    const Vec3 farLocal = bt.InverseTransformPoint(waypoints_[far]->position());
    const float bend = std::abs(std::atan2(farLocal.x, farLocal.z));

    // Ease off for a sharp bend at speed, or before a tight one, like a rider would.
    if ((std::abs(angle) > 0.6f && speed > 14) ||
        (smallLock && bend > kTightBend && speed > kBendSpeed))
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
