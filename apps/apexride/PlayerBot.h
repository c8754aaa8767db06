#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

// Rides the player's bike the way a person would: thumbs resting on the on-screen throttle and
// steering buttons, lifted and moved as the road asks, aiming along the waypoints. It only
// looks at the scene (where the bike is, where the buttons and waypoints are) and touches the
// screen; it never calls the bike's controller.
class PlayerBot : public apex::Subsystem {
  public:
    explicit PlayerBot(apex::InputState& input) : input_(input) {}
    void BeginFrame(apex::Engine& e) override;
    void SceneLoaded(apex::Engine& e) override;

  private:
    enum class Steer { None, Left, Right };
    struct Thumb {
        int id;
        bool down = false;
        apex::Vec2 at{0};
    };
    void Place(Thumb& t, apex::Engine& e, std::string_view action);
    void Lift(Thumb& t);

    apex::InputState& input_;
    std::vector<apex::Transform*> waypoints_;
    size_t next_ = 0;
    Thumb throttle_{10};
    Thumb steer_{11};
    Steer steering_ = Steer::None;
    int holdFrames_ = 0;  // a thumb stays put a few frames before it moves again
};
