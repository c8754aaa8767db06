#pragma once
#include "platform/app/App.h"
#include "tests/support/Finger.h"

namespace apex::test {

// A finger on a whole app, for the tests that walk through its screens as a player does: it
// taps the middle of a virtual-screen rectangle and lets the app run on in headless frames
// while the screen answers.
class AppFinger {
  public:
    explicit AppFinger(App& app) : app_(app), finger_(app.input()) {
        app_.engine().AddSubsystem(&finger_);
    }
    ~AppFinger() { app_.engine().RemoveSubsystem(&finger_); }
    AppFinger(const AppFinger&) = delete;
    AppFinger& operator=(const AppFinger&) = delete;

    // `seconds` of 1/60 s frames.
    void Wait(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) app_.Frame(App::kHeadlessFrame);
    }
    // Down and up again, then `settle` seconds for the screen to answer (a panel to slide in).
    void Tap(const Rect& r, double settle = 0.5) {
        finger_.Tap(r);
        while (finger_.busy()) app_.Frame(App::kHeadlessFrame);
        Wait(settle);
    }

  private:
    App& app_;
    Finger finger_;
};

}  // namespace apex::test
