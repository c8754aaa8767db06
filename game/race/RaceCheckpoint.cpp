#include "game/race/RaceCheckpoint.h"

#include "game/race/RaceTracker.h"
#include "platform/physics/Collider.h"

using namespace apex;

void RaceCheckpoint::Fields(FieldVisitor& f) {
    f.state("tracker", tracker);
}

void RaceCheckpoint::OnStart() {
    tracker = engine().FindObjectOfType<RaceTracker>();
}

void RaceCheckpoint::OnTriggerEnter(Collider& other) {
    // A bike is known by its root: its body, wheels and rider all hang below it.
    if (tracker) tracker->Passed(other.gameObject().transform().root().gameObject(), gameObject());
}
