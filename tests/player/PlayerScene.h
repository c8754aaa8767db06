#pragma once
#include <gtest/gtest.h>

#include "game/player/BikeController.h"
#include "game/player/MotoBike_01.h"
#include "tests/player/BikeRig.h"

namespace bike_test {

// The body's spin in its own axes (x pitch, y yaw, z roll).
inline apex::Vec3 LocalSpin(const Bike& b) {
    return glm::inverse(b.body->rotation()) * b.body->angularVelocity();
}

// Where a test bike stands. In the air it is weightless and 50 m up, so it keeps any velocity it
// is given exactly; on the ground it stands on flat ground; bare leaves the world empty.
enum class Stage { Air, Ground, Bare };

// The player's motorbike with its four driving buttons, ridden by `Rider`.
template <class Rider>
struct RiderScene {
    static constexpr apex::Rect kForward{1100, 600, 150, 150};
    static constexpr apex::Rect kBack{900, 600, 150, 150};
    static constexpr apex::Rect kLeft{30, 600, 150, 150};
    static constexpr apex::Rect kRight{200, 600, 150, 150};
    static constexpr apex::Rect kNowhere{600, 100, 10, 10};  // on no button

    Rig rig;
    Bike bike;
    Rider* moto = nullptr;

    explicit RiderScene(Stage stage, BikeSpec spec = {}) {
        if (stage == Stage::Air) {
            rig.Weightless();
            spec.at.y = 50;
        } else if (stage == Stage::Ground) {
            rig.Ground();
        }
        bike = rig.MakeBike(spec);
        moto = &bike.Ride(bike.object->template AddComponent<Rider>());
        moto->myfarword = &rig.Picture("Throttle", kForward);
        moto->myback = &rig.Picture("Reverse", kBack);
        moto->myleft = &rig.Picture("Left", kLeft);
        moto->myright = &rig.Picture("Right", kRight);
        moto->Anim = rig.rider;
        moto->Acts = {"Wheelie"};
    }

    // Finger `id` goes down in the middle of `r` (seen as Began in this frame).
    void Press(int id, const apex::Rect& r) {
        rig.Frame([=](apex::InputState& in) { in.TouchBegin(id, Centre(r)); });
    }
    void Lift(int id) {
        rig.Frame([=](apex::InputState& in) { in.TouchEnd(id); });
    }
};

using PlayerScene = RiderScene<MotoBike_01>;
using ControllerScene = RiderScene<BikeController>;

}  // namespace bike_test
