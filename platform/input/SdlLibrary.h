#pragma once
#include <SDL.h>

namespace apex {

// The SDL functions the game calls, one table. On the desktop SDL is loaded when it is first
// needed (a window, pads, a phone's folders): a headless run never maps it and the 45 libraries
// it brings (X11, Wayland, sound servers), which would be most of its start-up. In a browser
// SDL is linked in and the table points at it.
#define APEX_SDL_FUNCTIONS(X)        \
    X(SDL_CreateWindow)              \
    X(SDL_DestroyWindow)             \
    X(SDL_DisableScreenSaver)        \
    X(SDL_EnableScreenSaver)         \
    X(SDL_GL_CreateContext)          \
    X(SDL_GL_DeleteContext)          \
    X(SDL_GL_GetCurrentContext)      \
    X(SDL_GL_GetDrawableSize)        \
    X(SDL_GL_MakeCurrent)            \
    X(SDL_GL_SetAttribute)           \
    X(SDL_GL_SetSwapInterval)        \
    X(SDL_GL_SwapWindow)             \
    X(SDL_GameControllerClose)       \
    X(SDL_GameControllerGetJoystick) \
    X(SDL_GameControllerOpen)        \
    X(SDL_GetDisplayOrientation)     \
    X(SDL_GetError)                  \
    X(SDL_GetPrefPath)               \
    X(SDL_GetWindowFlags)            \
    X(SDL_GetWindowID)               \
    X(SDL_GetWindowSize)             \
    X(SDL_InitSubSystem)             \
    X(SDL_JoystickInstanceID)        \
    X(SDL_NumSensors)                \
    X(SDL_PollEvent)                 \
    X(SDL_QuitSubSystem)             \
    X(SDL_SensorClose)               \
    X(SDL_SensorGetDeviceType)       \
    X(SDL_SensorGetInstanceID)       \
    X(SDL_SensorOpen)                \
    X(SDL_SetWindowFullscreen)       \
    X(SDL_SetWindowSize)             \
    X(SDL_WasInit)                   \
    X(SDL_free)

struct SdlLibrary {
#define APEX_SDL_SLOT(name) decltype(&::name) name = nullptr;
    APEX_SDL_FUNCTIONS(APEX_SDL_SLOT)
#undef APEX_SDL_SLOT
};

// Loads SDL on the first call; throws std::runtime_error when it cannot be loaded.
const SdlLibrary& Sdl();

// SDL_WasInit that does not load SDL to learn that nothing was started.
Uint32 SdlStarted(Uint32 flags);

}  // namespace apex
