#include "game/Register.h"
#include "game/frontend/AdMobManager.h"
#include "game/frontend/DontDestry.h"
#include "game/frontend/MusicManager.h"
#include "game/frontend/PlayFX.h"
#include "game/frontend/PlayServices.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/StayAwake.h"
#include "platform/scene/Registry.h"

void RegisterFrontend(apex::ComponentRegistry& r) {
    r.Add<DontDestry>();
    r.Add<Rotate>();
    r.Add<StayAwake>();
    r.Add<PlayFX>();
    r.Add<MusicManager>();
    r.Add<AdMobManager>();
    r.Add<PlayServices>();
}
