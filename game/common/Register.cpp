#include "game/Register.h"
#include "platform/scene/Registry.h"

void RegisterCommon(apex::ComponentRegistry&) {}
