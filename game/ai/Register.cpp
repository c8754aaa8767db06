#include "game/Register.h"
#include "platform/scene/Registry.h"

void RegisterAi(apex::ComponentRegistry&) {}
