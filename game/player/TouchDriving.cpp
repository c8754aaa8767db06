/*
 * Each frame the touches become one set of control values, which is compared with the previous
 * frame's set so that only differences reach the bike.
 */
#include "game/player/TouchDriving.h"

#include "game/player/BikeControl.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenPicture.h"

using namespace apex;

void TouchDriving::Fields(FieldVisitor& f) {
    f("Bike", Bike);
    f("Throttle", Throttle);
    f("Reverse", Reverse);
    f("Brake", Brake);
    f("Left", Left);
    f("Right", Right);
    f("Boost", Boost);
}

bool TouchDriving::Held(const ScreenPicture* button) const {
    const InputState* in = engine().Get<InputState>();
    if (!button || !in) return false;
    // One live finger inside the picture is enough, so several buttons can be held at once.
    for (const Touch& t : in->touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
            button->HitTest(t.position))
            return true;
    return false;
}

void TouchDriving::OnFrame() {
    if (!Bike) return;
    Sent now;
    now.accel = Held(Throttle) ? 1.0f : 0.0f;
    now.back = Held(Reverse) ? -1.0f : 0.0f;
    now.brake = Held(Brake);
    // Left and right together give 1 - 1 = 0, straight ahead.
    now.steer = (Held(Right) ? 1.0f : 0.0f) - (Held(Left) ? 1.0f : 0.0f);
    now.boost = Held(Boost);
    // Before "EnableControls" the bike ignores every call: say it all again once it listens.
    const bool all = Bike->CanControl && !couldControl_;
    // Must stay below the comparison, which needs the previous frame's value.
    couldControl_ = Bike->CanControl;
    if (all || now.accel != sent_.accel) Bike->BikeAccelForward(now.accel);
    if (all || now.back != sent_.back) Bike->BikeAccelBack(now.back);
    if (all || now.brake != sent_.brake) Bike->BikeBrake(now.brake);
    if (all || now.steer != sent_.steer) Bike->BikeSteer(now.steer);
    if (all || now.boost != sent_.boost) Bike->BikeShift(now.boost);
    // Stored even when the bike ignored the calls, hence the full resend on enabling.
    sent_ = now;
}
