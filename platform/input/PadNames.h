/*
 * Tables that turn an SDL button or axis number into its name by position, and a name back into
 * its number by search. The position is the contract: index 11 is "dpup", as in SDL's enum, so
 * inserting or reordering entries would misname every input after the change.
 */
#pragma once
#include <array>
#include <string_view>

namespace apex {

// SDL's names of pad buttons and axes, in the order of SDL_GameControllerButton and
// SDL_GameControllerAxis; kept here so scripts and headless runs need no SDL to name them.
inline constexpr std::array<std::string_view, 21> kPadButtonNames = {"a",
                                                                     "b",
                                                                     "x",
                                                                     "y",
                                                                     "back",
                                                                     "guide",
                                                                     "start",
                                                                     "leftstick",
                                                                     "rightstick",
                                                                     "leftshoulder",
                                                                     "rightshoulder",
                                                                     "dpup",
                                                                     "dpdown",
                                                                     "dpleft",
                                                                     "dpright",
                                                                     "misc1",
                                                                     "paddle1",
                                                                     "paddle2",
                                                                     "paddle3",
                                                                     "paddle4",
                                                                     "touchpad"};
// The spelling matters as much as the order. InputState looks names up exactly and GetAxis asks
// for "leftx", "lefty", "lefttrigger" and "righttrigger"; a value fed under a different spelling
// is stored but leaves those axes at 0, with no error.
inline constexpr std::array<std::string_view, 6> kPadAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

}  // namespace apex
