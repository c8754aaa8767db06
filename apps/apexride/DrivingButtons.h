#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

// Where the race scene's on-screen driving button for an action ("throttle", "reverse",
// "left", "right") is: its centre in pixels from the bottom-left, as touches count. Nothing
// when the scene has no such button or it is hidden.
std::optional<apex::Vec2> DrivingButtonCentre(apex::Engine& engine, const apex::InputState& input,
                                              std::string_view action);
