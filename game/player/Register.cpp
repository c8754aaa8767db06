#include "game/Register.h"
#include "game/player/MotoBike_01.h"
#include "platform/scene/Registry.h"

void RegisterPlayer(apex::ComponentRegistry& r) {
    r.Add<MotoBike_01>();
}
