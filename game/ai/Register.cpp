/*
 * Adds the component types whose headers it includes to the registry passed in, one Add per type,
 * and keeps nothing itself.
 */
#include "game/Register.h"
#include "game/ai/AIBrakeZone.h"
#include "game/ai/AI_Bike.h"
#include "game/ai/AiBikeReset.h"
#include "game/ai/AutoBrake.h"
#include "game/ai/BikeGUI.h"
#include "game/ai/RiderTuning.h"
#include "platform/scene/Registry.h"

void RegisterAi(apex::ComponentRegistry& r) {
    r.Add<AI_Bike>();
    r.Add<RiderTuning>();
    r.Add<AiBikeReset>();
    r.Add<AIBrakeZone>();
    r.Add<AutoBrake>();
    r.Add<BikeGUI>();
}
