/*
 * Both messages hand the panel list and TrackToSelect to StepShown, differing only in the step, +1
 * or -1; the index goes back to 0 at start.
 */
#include "game/frontend/TrackManager.h"

#include "game/common/Messages.h"
#include "game/frontend/BikeManager.h"

void TrackManager::Fields(apex::FieldVisitor& f) {
    f("TrackInUse", TrackInUse);
    f.state("TrackToSelect", TrackToSelect);
}

void TrackManager::Messages(apex::MessageTable& m) {
    m(msg::fwd, &TrackManager::fwd);
    m(msg::Back, &TrackManager::Back);
}

void TrackManager::fwd() {
    StepShown(TrackInUse, TrackToSelect, +1);
}

void TrackManager::Back() {
    StepShown(TrackInUse, TrackToSelect, -1);
}
