/*
 * Adds this folder's component types to the registry that is passed in, one Add per type. Add is a
 * template over the component, so each type needs its full header here as well as its line below.
 */
#include "game/Register.h"
#include "game/player/AnimSpeed.h"
#include "game/player/Animate.h"
#include "game/player/AxisButton.h"
#include "game/player/BikeAnimation.h"
#include "game/player/BikeCamera.h"
#include "game/player/BikeControl.h"
#include "game/player/BikeController.h"
#include "game/player/BikeLean.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "game/player/ChaseCamera.h"
#include "game/player/DisableObject.h"
#include "game/player/GUIManagerJS.h"
#include "game/player/InputManagerJS.h"
#include "game/player/MotoBike_01.h"
#include "game/player/MotorBike_CameraMobile.h"
#include "game/player/MotorBike_CameraStandalone.h"
#include "game/player/MotorBike_Engine.h"
#include "game/player/RiderGrip.h"
#include "game/player/StartAnim.h"
#include "game/player/TouchDriving.h"
#include "platform/scene/Registry.h"

// A new player component needs both an include and an Add line. PlayerBike has no line: its
// constructor is protected, so only the controllers derived from it can be built.
void RegisterPlayer(apex::ComponentRegistry& r) {
    r.Add<BikeLean>();
    r.Add<RiderGrip>();
    r.Add<MotoBike_01>();
    r.Add<ChaseCamera>();
    r.Add<Animate>();
    r.Add<AnimSpeed>();
    r.Add<BikeControl>();
    r.Add<BikeController>();
    r.Add<BikeAnimation>();
    r.Add<StartAnim>();
    r.Add<MotorBike_Engine>();
    r.Add<InputManagerJS>();
    r.Add<GUIManagerJS>();
    r.Add<MotorBike_CameraMobile>();
    r.Add<MotorBike_CameraStandalone>();
    r.Add<BikeCamera>();
    r.Add<BikeResetAndWrongWay>();
    r.Add<DisableObject>();
    r.Add<AxisButton>();
    r.Add<TouchDriving>();
}
