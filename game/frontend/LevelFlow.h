#pragma once
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

// The steps the pause and scene-change buttons share.

// Time scale 0 and the global audio pause.
void PauseGame(apex::Engine& engine);
// Every way out of a pause: time scale 1 and the audio pause lifted.
void ResumeGame(apex::Engine& engine);
// Writes "NextLevel" = next, then asks for the scene "Loading", whose loading screen goes on.
void LoadThroughLoading(apex::Engine& engine, std::string_view next);
// The name of the scene now loaded; empty without a scene manager.
std::string CurrentSceneName(apex::Engine& engine);
