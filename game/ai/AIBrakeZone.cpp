#include "game/ai/AIBrakeZone.h"

#include "game/player/BikeControl.h"
#include "platform/physics/Collider.h"

using namespace apex;

namespace {

// The controller on the top of an AI bike's hierarchy; nullptr for anything else.
BikeControl* AiBikeOf(Collider& c) {
    if (!c.gameObject().CompareTag("EnemyBike")) return nullptr;
    return c.gameObject().transform().root().gameObject().GetComponent<BikeControl>();
}

}  // namespace

void AIBrakeZone::Fields(FieldVisitor& f) {
    f("isEnttry", isEnttry);
    f("SteerSet", SteerSet);
}

void AIBrakeZone::OnTriggerEnter(Collider& other) {
    BikeControl* bike = AiBikeOf(other);
    if (!bike) return;
    if (isEnttry) bike->TriggerBrake(true);
    // Kept on the way out: the next zone, or a put-back, sets the next one.
    bike->steerSet = SteerSet;
}

void AIBrakeZone::OnTriggerLeave(Collider& other) {
    if (!isEnttry) return;
    BikeControl* bike = AiBikeOf(other);
    if (!bike) return;
    bike->TriggerBrake(false);
    log().Info("Exit");
}
