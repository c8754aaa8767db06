#include "game/Register.h"
#include "platform/scene/Registry.h"

void RegisterRace(apex::ComponentRegistry&) {}
