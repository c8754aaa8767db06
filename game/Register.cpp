#include "game/Register.h"

#include "game/frontend/DontDestry.h"
#include "game/frontend/Rotate.h"
#include "platform/scene/Registry.h"

void RegisterGameComponents(apex::ComponentRegistry& r) {
    r.Add<DontDestry>();
    r.Add<Rotate>();
}
