#include "game/Register.h"
#include "game/player/AnimSpeed.h"
#include "game/player/Animate.h"
#include "game/player/BikeControl.h"
#include "game/player/ChaseCamera.h"
#include "game/player/MotoBike_01.h"
#include "platform/scene/Registry.h"

void RegisterPlayer(apex::ComponentRegistry& r) {
    r.Add<MotoBike_01>();
    r.Add<ChaseCamera>();
    r.Add<Animate>();
    r.Add<AnimSpeed>();
    r.Add<BikeControl>();
}
