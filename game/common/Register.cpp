/*
 * Adds the shared SendOnStart component type to the registry passed in.
 */
#include "game/Register.h"
#include "game/common/SendOnStart.h"
#include "platform/scene/Registry.h"

void RegisterCommon(apex::ComponentRegistry& r) {
    r.Add<SendOnStart>();
}
