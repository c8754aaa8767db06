#pragma once
#include <string_view>

#include "platform/core/Engine.h"

// The object of the main camera: the first active one tagged "MainCamera", preferring one that
// carries a camera. nullptr when the scene has none.
apex::GameObject* MainCamera(apex::Engine& engine);

// Sound cues and the blur are asked of the main camera; without one the request is lost.
void SendToMainCamera(apex::Engine& engine, std::string_view message);
void SetMainCameraBlur(apex::Engine& engine, bool on);
