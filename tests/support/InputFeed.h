#pragma once
#include <functional>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace apex::test {

// Hands the events a test queued to the input at the start of the next frame, as the app's
// own feed does: the state ages first, so a touch begun here reads as just begun.
class InputFeed : public Subsystem {
  public:
    explicit InputFeed(InputState& in) : in_(in) {}
    std::function<void(InputState&)> next;
    void BeginFrame(Engine&) override {
        in_.BeginFrame();
        if (next) next(in_);
        next = nullptr;
    }

  private:
    InputState& in_;
};

}  // namespace apex::test
