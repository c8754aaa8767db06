#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_sensor.h>
#include <SDL_video.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/Bindings.h"
#include "platform/input/Input.h"

namespace apex {

// Feeds an InputState from SDL events on the desktop and on phones.
//
// The game drives the bike only from fingers resting on its on-screen buttons, so keys and
// pads do the same: while a driving action is held, a virtual finger rests on that button.
// Per frame:
//
//   state.BeginFrame();
//   for each SDL event that is not a window event: sdl.HandleEvent(event, state);
//   script.Feed(now, state);  // a script's keys and pads count the same
//   sdl.BeginFrame(state);   // virtual fingers, tilt, the pad's back key; after the events
//
// What BeginFrame adds is read from the state (keys, pad buttons and axes by name), so it
// works the same for whatever fed the state, and it is fed as derived: a recording of the
// state's events leaves it out. The mouse counts as a touch when the state says so
// (InputState::SetMouseAsTouch).
//   ... game reads state ...
class SdlInput {
  public:
    // Finger ids: real fingers count from 0, the mouse is one finger, and each driving action
    // has its own virtual finger at kVirtualFingerBase + its index in kDriveActions.
    static constexpr int kMaxRealFingers = 1000;
    static constexpr int kMouseFinger = InputState::kMouseFinger;
    static constexpr int kVirtualFingerBase = 2000;

    // Centre of an on-screen driving button in pixels, origin bottom-left; nullopt when the
    // button is not on screen.
    using ButtonLocator = std::function<std::optional<glm::vec2>(std::string_view action)>;

    SdlInput() = default;
    ~SdlInput();  // closes the pads and the sensor it opened
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the first accelerometer and reads the display orientation, for the subsystems
    // SDL was initialised with (SDL_INIT_SENSOR, SDL_INIT_VIDEO). Pads open as they are added.
    void OpenDevices();

    void HandleEvent(const SDL_Event& e, InputState& state);

    // Once a frame, after InputState::BeginFrame: starts, moves and ends the virtual fingers
    // and, with no accelerometer, sets the tilt from the steering keys or the stick.
    void BeginFrame(InputState& state);

    // In the units of mouse events (SDL_GetWindowSize); the state gets it on the next
    // HandleEvent or BeginFrame. Touches are pixels of this size, bottom-left origin.
    void SetWindowSize(int w, int h) { pendingSize_ = {w, h}; }

    void SetButtonLocator(ButtonLocator locator) { locator_ = std::move(locator); }

    // Told true when the window loses the focus or the app goes to the background, and false
    // when it comes back; once each way, so a window that opens focused reports nothing.
    using AppPauseHandler = std::function<void(bool paused)>;
    void SetAppPauseHandler(AppPauseHandler handler) { appPause_ = std::move(handler); }

    Bindings& bindings() { return bindings_; }
    const Bindings& bindings() const { return bindings_; }

    // Which way the screen is turned relative to the device's natural orientation; tilt is
    // reported in screen axes. Also taken from SDL_DISPLAYEVENT_ORIENTATION.
    void SetDisplayOrientation(SDL_DisplayOrientation o) { orientation_ = o; }

    // One accelerometer reading in SDL's device axes, m/s^2 (HandleEvent passes those of the
    // open accelerometer). From the first one on, tilt comes only from readings.
    void Accelerometer(glm::vec3 metresPerSecond2, InputState& state);

    // Lifts every finger, key and button, e.g. on focus loss, so nothing stays held while no
    // events arrive. SDL_APP_WILLENTERBACKGROUND does this by itself.
    void ReleaseAll(InputState& state);

  private:
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for a pad we only hear events from
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    };
    struct VirtualFinger {
        bool down = false;
        glm::vec2 at{0.0f};
        int frames = 0;  // BeginFrame calls since it began
    };
    using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

    void ApplyWindowSize(InputState& state);
    glm::vec2 MousePoint(int x, int y, const InputState& state) const;
    void HandleKey(const SDL_KeyboardEvent& e, InputState& state);
    void HandleMouseButton(const SDL_MouseButtonEvent& e, InputState& state);
    void HandleFinger(const SDL_TouchFingerEvent& e, InputState& state);
    void HandlePadButton(const SDL_ControllerButtonEvent& e, InputState& state);
    void PadAdded(int deviceIndex);
    void PadRemoved(SDL_JoystickID id);
    int FreeFingerId() const;

    bool KeyOrButtonHeld(DriveAction a, const InputState& state) const;
    bool Held(DriveAction a, const InputState& state) const;
    void SyncPads(InputState& state);
    void UpdateFallbackTilt(InputState& state) const;

    Bindings bindings_;
    ButtonLocator locator_;
    AppPauseHandler appPause_;
    bool away_ = false;  // told the app it is paused
    void Away(bool away);
    std::optional<std::pair<int, int>> pendingSize_;
    SDL_DisplayOrientation orientation_ = SDL_ORIENTATION_UNKNOWN;

    std::set<std::string, std::less<>> heldKeys_;
    unsigned heldMouseButtons_ = 0;  // bit per InputState mouse button
    bool padBack_ = false;           // the back key is down for a pad's B or Back

    std::map<FingerKey, int> fingers_;
    std::set<int> freedThisFrame_;  // not handed out again until the Ended touch is gone

    std::map<SDL_JoystickID, Pad> pads_;

    SDL_Sensor* accel_ = nullptr;
    SDL_SensorID accelId_ = -1;

    std::array<VirtualFinger, kDriveActions.size()> virtual_{};
};

}  // namespace apex
