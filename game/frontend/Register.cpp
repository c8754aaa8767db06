/*
 * Hands the frontend's component types to the component registry, one Add call for each. The type
 * is the template argument, so its header has to be included above: without the include the build
 * stops, while a forgotten Add line still compiles and just leaves the type out of this list. The
 * function keeps no state of its own and works only on the registry its caller passes in.
 */
#include "game/Register.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/AdMobManager.h"
#include "game/frontend/BikeLocked.h"
#include "game/frontend/BikeManager.h"
#include "game/frontend/CBRManager.h"
#include "game/frontend/CBR_Locked.h"
#include "game/frontend/CheckName.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/DontDestry.h"
#include "game/frontend/GarageGUI.h"
#include "game/frontend/GetName.h"
#include "game/frontend/GetRandomTex.h"
#include "game/frontend/GetTex.h"
#include "game/frontend/LoadNextLevel.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/MenuGUI.h"
#include "game/frontend/MusicManager.h"
#include "game/frontend/OnClickMsg.h"
#include "game/frontend/PauseButtons.h"
#include "game/frontend/PlayFX.h"
#include "game/frontend/PlayServices.h"
#include "game/frontend/PlayerLocked.h"
#include "game/frontend/PlayerManager.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/SaveName.h"
#include "game/frontend/SceneButton.h"
#include "game/frontend/ScreenSwitch.h"
#include "game/frontend/RenderQuality.h"
#include "game/frontend/SettingScript.h"
#include "game/frontend/ShowExitAd.h"
#include "game/frontend/ShowPause.h"
#include "game/frontend/ShowTrackSelection.h"
#include "game/frontend/SplashScreen.h"
#include "game/frontend/StayAwake.h"
#include "game/frontend/TrackGUI.h"
#include "game/frontend/TrackLocked.h"
#include "game/frontend/TrackManager.h"
#include "platform/scene/Registry.h"

// The headers above and the calls here cover the same set of types, each added once; keep the two
// in step when a component comes or goes.
void RegisterFrontend(apex::ComponentRegistry& r) {
    r.Add<DontDestry>();
    r.Add<SceneButton>();
    r.Add<Rotate>();
    r.Add<StayAwake>();
    r.Add<PlayFX>();
    r.Add<MusicManager>();
    r.Add<AdMobManager>();
    r.Add<PlayServices>();
    r.Add<AdManager>();
    r.Add<CBRManager>();
    r.Add<CBR_Locked>();
    r.Add<CheckName>();
    r.Add<CreditManager>();
    r.Add<GetName>();
    r.Add<GetRandomTex>();
    r.Add<GetTex>();
    r.Add<LoadNextLevel>();
    r.Add<LoadingScreen>();
    r.Add<OnClickMsg>();
    r.Add<PauseButtons>();
    r.Add<PlayerLocked>();
    r.Add<PlayerManager>();
    r.Add<SaveName>();
    r.Add<ScreenSwitch>();
    r.Add<SettingScript>();
    r.Add<RenderQuality>();
    r.Add<ShowExitAd>();
    r.Add<ShowPause>();
    // The calls follow neither the alphabet nor the order of the includes, so search the whole
    // list before adding a type, lest it be entered twice.
    r.Add<BikeLocked>();
    r.Add<BikeManager>();
    r.Add<GarageGUI>();
    r.Add<MenuGUI>();
    r.Add<ShowTrackSelection>();
    r.Add<SplashScreen>();
    r.Add<TrackGUI>();
    r.Add<TrackLocked>();
    r.Add<TrackManager>();
}
