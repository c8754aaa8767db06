#include "game/Register.h"
#include "game/ai/AI_Bike.h"
#include "game/ai/AiBikeReset.h"
#include "platform/scene/Registry.h"

void RegisterAi(apex::ComponentRegistry& r) {
    r.Add<AI_Bike>();
    r.Add<AiBikeReset>();
}
