#include "game/Register.h"
#include "platform/scene/Registry.h"

void RegisterPlayer(apex::ComponentRegistry&) {}
