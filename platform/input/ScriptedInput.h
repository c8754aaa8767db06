#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/Input.h"

namespace apex {

// "<source>:<line>: <what is wrong>"
class InputScriptError : public std::runtime_error {
  public:
    using runtime_error::runtime_error;
};

// Input read from a script of timed events, one JSON object per line (format in
// SCRIPT_FORMAT.md). The whole script is checked when loaded, so a bad script fails before the
// run starts rather than halfway through it.
class ScriptedInput {
  public:
    static ScriptedInput FromFile(const std::string& path);
    static ScriptedInput FromText(std::string_view text, std::string sourceName);

    // Applies, in file order, every event not yet applied with t <= now (unscaled seconds since
    // the run began). Call after InputState::BeginFrame.
    void Feed(double now, InputState& state);

    bool Finished() const { return next_ >= events_.size(); }
    size_t EventCount() const { return events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }

    // One parsed line.
    using Event = InputEvent;

    // The script line for an event at time t, e.g. {"t":1.5,"key":"down","name":"up"}: what
    // --record writes. Every line it gives reads back as the same event.
    static std::string Line(double t, const InputEvent& e);

  private:
    explicit ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {}

    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace apex
