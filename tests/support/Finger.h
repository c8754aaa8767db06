#pragma once
#include <optional>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace apex::test {

// Taps the middle of a virtual-screen rectangle (1280 x 800: units are pixels) when asked: the
// finger goes down at the start of the next frame and lifts at the start of the one after.
class Finger : public Subsystem {
  public:
    explicit Finger(InputState& in) : in_(in) {}
    void Tap(const Rect& r) { pending_ = r; }
    void BeginFrame(Engine&) override {
        if (down_) {
            in_.TouchEnd(kId);
            down_ = false;
        } else if (pending_) {
            const Rect r = *pending_;
            in_.TouchBegin(kId, {r.x + r.width / 2, 800 - (r.y + r.height / 2)});
            pending_.reset();
            down_ = true;
        }
    }
    bool busy() const { return down_ || pending_; }

  private:
    static constexpr int kId = 7;
    InputState& in_;
    std::optional<Rect> pending_;
    bool down_ = false;
};

}  // namespace apex::test
