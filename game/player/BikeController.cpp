#include "game/player/BikeController.h"

#include "platform/core/ClassWide.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/ui/ScreenPicture.h"

static apex::ClassWide<float> regMySpeed{"BikeController.mySpeed", BikeController::mySpeed};
static apex::ClassWide<std::string> regControls{"BikeController.Controls",
                                                BikeController::Controls};

using namespace apex;

void BikeController::Fields(FieldVisitor& f) {
    f("myback", myback);
    f("myfarword", myfarword);
    f("myleft", myleft);
    f("myright", myright);
    f("waypointContainer", waypointContainer);
    f("waypoints", waypoints);
    f("currentWaypoint", currentWaypoint);
    f("wayPoint", wayPoint);
    f("mototrInput", mototrInput);
    f("SteerInput", SteerInput);
    RidingFields(f);
}

void BikeController::DriveWheels() {
    const InputState* in = engine().Get<InputState>();
    if (in && in->platform() == RuntimePlatform::Android) {
        PlayerBike::DriveWheels();
        return;
    }
    // Off Android the axes turn the wheels; the buttons and automatic riding reach only the
    // physics-step torques.
    if (WheelR) WheelR->motorTorque = Torque * (in ? in->GetAxis("Vertical") : 0);
    if (WheelF) WheelF->steerAngle = SteerAngle * (in ? in->GetAxis("Horizontal") : 0);
}
