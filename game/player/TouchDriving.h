#pragma once
#include "platform/core/Engine.h"

namespace apex {
class ScreenPicture;
}
class BikeControl;

// The on-screen driving buttons of a geared bike in touch mode: a finger on a button holds its
// control (throttle, reverse, brake, steering, boost) and lifting it lets go. The bike hears
// only changes, and hears them all again once its controls are enabled, so a thumb that rested
// on the throttle through the countdown rides off at the start.
class TouchDriving : public apex::Component {
    APEX_COMPONENT(TouchDriving)
  public:
    BikeControl* Bike = nullptr;
    apex::ScreenPicture* Throttle = nullptr;
    apex::ScreenPicture* Reverse = nullptr;
    apex::ScreenPicture* Brake = nullptr;
    apex::ScreenPicture* Left = nullptr;
    apex::ScreenPicture* Right = nullptr;
    apex::ScreenPicture* Boost = nullptr;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;

  private:
    struct Sent {
        float accel = 0, back = 0, steer = 0;
        bool brake = false, boost = false;
    };
    bool Held(const apex::ScreenPicture* button) const;
    Sent sent_;
    bool couldControl_ = false;
};
