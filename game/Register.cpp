/*
 * Hands the one registry to each subsystem's own registering function in turn.
 */
#include "game/Register.h"

void RegisterGameComponents(apex::ComponentRegistry& r) {
    RegisterCommon(r);
    RegisterPlayer(r);
    RegisterRace(r);
    RegisterAi(r);
    RegisterFrontend(r);
}
