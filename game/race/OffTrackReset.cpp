/*
 * Each physics step runs three timers, for being off the road, stuck and upside down, and puts the
 * bike back when one passes its limit. A timer measures one unbroken spell: a single good step
 * sets it to 0. Riding decides whether the bike is watched at all and supplies the throttle for
 * the stuck test.
 */
#include "game/race/OffTrackReset.h"

#include "game/ai/AI_Bike.h"
#include "game/player/BikeParts.h"
#include "game/player/ChaseCamera.h"
#include "game/player/PlayerBike.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

void OffTrackReset::Fields(FieldVisitor& f) {
    f("road", road);
    f("offRoadSeconds", offRoadSeconds);
    f("stuckSeconds", stuckSeconds);
    f("stuckSpeed", stuckSpeed);
    f("upsideDownAngle", upsideDownAngle);
    f("upsideDownSeconds", upsideDownSeconds);
    f("WheelF", WheelF);
    f("WheelR", WheelR);
    f.state("offRoadFor", offRoadFor);
    f.state("stuckFor", stuckFor);
    f.state("upsideDownFor", upsideDownFor);
    f.state("putBacks", putBacks);
}

// One wheel on the road is enough. A bike in the air has no ground hit and counts as off the road,
// so offRoadSeconds must outlast the longest jump.
bool OffTrackReset::OnRoad() const {
    for (const PhysicsWheel* w : {WheelF, WheelR}) {
        WheelHit hit;
        if (!w || !w->GetGroundHit(hit) || !hit.collider) continue;
        // The road or a part of it (its kerbs).
        const Transform& t = hit.collider->transform();
        if (&t.gameObject() == road || (t.parent() && &t.parent()->gameObject() == road))
            return true;
    }
    return false;
}

bool OffTrackReset::Riding(float& throttle) const {
    if (auto* p = gameObject().GetComponent<PlayerBike>()) {
        throttle = p->mototrInput;
        // After the finish the bike rides itself home at a crawl: leave it be.
        return p->enabled() && !p->stop && !p->auto_;
    }
    if (auto* a = gameObject().GetComponent<AI_Bike>()) {
        throttle = a->mototrInput;
        return a->enabled();
    }
    return false;
}

void OffTrackReset::OnPhysicsStep() {
    RigidBody* body = gameObject().GetComponent<RigidBody>();
    float throttle = 0;
    if (!body || !Riding(throttle)) {
        // A rider that is disabled, as during the countdown, gathers no time and starts afresh
        // afterwards.
        offRoadFor = stuckFor = upsideDownFor = 0;
        return;
    }
    const float dt = time().deltaTime();
    // Without a road set this timer stays at 0 and the check is off.
    offRoadFor = road && !OnRoad() ? offRoadFor + dt : 0;
    // Standing still without throttle is not being stuck; reverse throttle counts, as the test is
    // for non-zero.
    stuckFor = throttle != 0 && glm::length(body->velocity()) < stuckSpeed ? stuckFor + dt : 0;
    upsideDownFor = bike::Lean(body->rotation()) > upsideDownAngle ? upsideDownFor + dt : 0;
    if (offRoadFor > offRoadSeconds || stuckFor > stuckSeconds || upsideDownFor > upsideDownSeconds)
        PutBack();
}

void OffTrackReset::PutBack() {
    // Cleared first, so the next put-back needs a full spell again, even if this one finds no
    // waypoint.
    offRoadFor = stuckFor = upsideDownFor = 0;
    ++putBacks;
    // The rider's own reset places the bike; it keeps the velocity, which here would carry the
    // bike straight back to where it came from.
    if (auto* p = gameObject().GetComponent<PlayerBike>()) {
        p->Reset();
    } else if (auto* a = gameObject().GetComponent<AI_Bike>()) {
        if (!a->wayPoint) return;
        if (RigidBody* body = gameObject().GetComponent<RigidBody>()) {
            body->SetPosition(a->wayPoint->position());
            body->SetRotation(a->wayPoint->localRotation());
        }
    }
    // Must come after the placing, for both kinds of rider, so that the bike starts from rest.
    if (RigidBody* body = gameObject().GetComponent<RigidBody>()) {
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
    }
    // Cameras following other bikes are left alone.
    for (ChaseCamera* cam : engine().FindObjectsOfType<ChaseCamera>())
        if (cam->target == &transform()) cam->Cut();
}
