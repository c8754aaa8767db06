/*
 * Translates SDL events into InputState calls and derives further input from the result.
 * HandleEvent routes each event to a handler, which updates the state and notes which keys,
 * buttons, fingers and pads are down. BeginFrame then reads the state and makes a back key,
 * virtual fingers for the drive actions and, without a tilt sensor, a tilt from keys or stick.
 * ReleaseAll uses the same notes to let go of everything when the app is about to enter the
 * background.
 */
#include "platform/input/SdlInput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/input/PadNames.h"
#include "platform/input/SdlLibrary.h"

namespace apex {

// The name tables are indexed directly with SDL's button and axis numbers, so a different count
// must stop the build. Only the length is checked here; the order has to match as well.
static_assert(kPadButtonNames.size() == SDL_CONTROLLER_BUTTON_MAX);
static_assert(kPadAxisNames.size() == SDL_CONTROLLER_AXIS_MAX);

namespace {

// A resting stick is rarely exactly centred; its drift must not steer.
constexpr float kStickDeadZone = 0.1f;
// Sideways tilt, in units of gravity, for a held Left or Right or a fully pushed stick.
constexpr float kFallbackTilt = 0.5f;

// A virtual finger stays at least until the game has seen it rest once, so a key tapped
// inside one frame still presses the button.
constexpr int kMinFingerFrames = 2;

// SDL button numbers -> InputState's 0 left, 1 right, 2 middle.
int MouseButtonIndex(Uint8 sdlButton) {
    // SDL numbers the middle button 2 and the right one 3, so subtracting one would swap them. The
    // two extra buttons become 3 and 4; anything else gives -1, which HandleMouseButton ignores.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

SdlInput::~SdlInput() {
    // After SDL_Quit the handles are gone already.
    if (SdlStarted(SDL_INIT_GAMECONTROLLER)) {
        for (auto& [id, pad] : pads_) {
            // An axis or button event can create an entry through pads_[] without a controller
            // having been opened for it.
            if (pad.controller) Sdl().SDL_GameControllerClose(pad.controller);
        }
    }
    if (accel_ && SdlStarted(SDL_INIT_SENSOR)) Sdl().SDL_SensorClose(accel_);
}

// Can be called again: an accelerometer that is already open is kept. Otherwise the first one that
// opens is used, and one that fails to open is passed over.
void SdlInput::OpenDevices() {
    if (!accel_ && SdlStarted(SDL_INIT_SENSOR)) {
        for (int i = 0; i < Sdl().SDL_NumSensors(); ++i) {
            if (Sdl().SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            accel_ = Sdl().SDL_SensorOpen(i);
            if (accel_) {
                accelId_ = Sdl().SDL_SensorGetInstanceID(accel_);
                break;
            }
        }
    }
    if (SdlStarted(SDL_INIT_VIDEO)) {
        // Display events report only changes, so the starting orientation is asked for here. An
        // unknown answer leaves the stored one as it was.
        const SDL_DisplayOrientation o = Sdl().SDL_GetDisplayOrientation(0);
        if (o != SDL_ORIENTATION_UNKNOWN) orientation_ = o;
    }
}

// Hands a waiting size over once. It runs first in HandleEvent and BeginFrame, because mouse and
// finger positions are computed from the state's screen size.
void SdlInput::ApplyWindowSize(InputState& state) {
    if (!pendingSize_) return;
    state.SetScreenSize(pendingSize_->first, pendingSize_->second);
    pendingSize_.reset();
}

glm::vec2 SdlInput::MousePoint(int x, int y, const InputState& state) const {
    // SDL counts y down from the top, the state up from the bottom: in a window 720 high, y = 20
    // becomes 700.
    return {float(x), float(state.screenHeight() - y)};
}

void SdlInput::HandleEvent(const SDL_Event& e, InputState& state) {
    ApplyWindowSize(state);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, state);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(e.button, state);
            break;
        case SDL_MOUSEMOTION: {
            // SDL's mouse copy of a finger: that finger is already a touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            state.MouseMove(MousePoint(e.motion.x, e.motion.y, state));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float dy = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives both settings the same
            // direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            state.Scroll(dy);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e.tfinger, state);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad SDL puts a device index in this field, for a removed one the
            // instance id that keys pads_.
            PadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            PadRemoved(e.cdevice.which);
            // Without this, buttons held on the removed pad would stay down in the state.
            SyncPads(state);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePadButton(e.cbutton, state);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The number indexes a fixed array, so it is checked first. The clamp below matters at
            // one end only: -32768 / 32767 is slightly below -1.
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                // -32768..32767; the triggers only reach the positive half.
                pads_[e.caxis.which].axes[e.caxis.axis] =
                    std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                SyncPads(state);
            }
            break;
        case SDL_SENSORUPDATE:
            if (accel_ && e.sensor.which == accelId_) {
                Accelerometer({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, state);
            }
            break;
        case SDL_DISPLAYEVENT:
            // Display 0 is also the one OpenDevices asks.
            if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION && e.display.display == 0)
                orientation_ = static_cast<SDL_DisplayOrientation>(e.display.data1);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                state.SetScreenSize(e.window.data1, e.window.data2);
                pendingSize_.reset();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Away(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Away(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseAll(state);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            Away(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Away(false);
            break;
        default:
            break;
    }
}

// Losing focus and entering the background can both report the same absence. Only a change gets
// through, so the two in a row call appPause_(true) once.
void SdlInput::Away(bool away) {
    if (away == away_) return;
    away_ = away;
    if (appPause_) appPause_(away);
}

void SdlInput::HandleKey(const SDL_KeyboardEvent& e, InputState& state) {
    // The system's key repeat would otherwise arrive as further presses of a key that is already
    // down.
    if (e.repeat) return;
    const std::string name = KeyName(e.keysym.sym);
    if (name.empty()) return;
    if (e.type == SDL_KEYDOWN) {
        heldKeys_.insert(name);
        state.KeyDown(name);
    } else {
        heldKeys_.erase(name);
        state.KeyUp(name);
    }
}

void SdlInput::HandleMouseButton(const SDL_MouseButtonEvent& e, InputState& state) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    const int b = MouseButtonIndex(e.button);
    if (b < 0) return;
    const glm::vec2 p = MousePoint(e.x, e.y, state);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        state.MouseDown(b, p);
        // One bit per button, so the right button, index 1, sets the value 2. ReleaseAll reads the
        // mask.
        heldMouseButtons_ |= 1u << b;
    } else {
        state.MouseUp(b, p);
        heldMouseButtons_ &= ~(1u << b);
    }
}

// Gives the lowest id that is neither in use nor freed since the last BeginFrame, so one id does
// not end and begin again within a frame. With 0 and 1 down and 0 just lifted, id 2 is tried next.
// Returns -1 when none is left.
int SdlInput::FreeFingerId() const {
    std::set<int> used(freedThisFrame_);
    for (const auto& [key, id] : fingers_) used.insert(id);
    for (int id = 0; id < kMaxRealFingers; ++id) {
        if (!used.count(id)) return id;
    }
    return -1;
}

void SdlInput::HandleFinger(const SDL_TouchFingerEvent& e, InputState& state) {
    // With SDL_HINT_MOUSE_TOUCH_EVENTS the mouse also arrives as a finger; it has its own.
    if (e.touchId == SDL_MOUSE_TOUCHID) return;
    const FingerKey key{e.touchId, e.fingerId};
    // SDL gives finger positions as fractions of the window with y downward. On a 1280 by 720
    // screen (0.25, 0.25) becomes (320, 540).
    const glm::vec2 p{e.x * float(state.screenWidth()), (1.0f - e.y) * float(state.screenHeight())};
    if (!Finite(p)) return;
    auto it = fingers_.find(key);
    switch (e.type) {
        case SDL_FINGERDOWN: {
            int id = 0;
            // A second down for a known finger keeps its id instead of taking up another.
            if (it != fingers_.end()) {
                id = it->second;
            } else {
                id = FreeFingerId();
                // The finger gets no entry in fingers_, so its later motion and lift are ignored
                // as well.
                if (id < 0) return;
                fingers_.emplace(key, id);
            }
            state.TouchBegin(id, p);
            break;
        }
        case SDL_FINGERMOTION:
            if (it != fingers_.end()) state.TouchMove(it->second, p);
            break;
        case SDL_FINGERUP:
            if (it == fingers_.end()) break;
            // TouchEnd takes no position, so the last one is passed on as a move.
            state.TouchMove(it->second, p);
            state.TouchEnd(it->second);
            freedThisFrame_.insert(it->second);
            fingers_.erase(it);
            break;
        default:
            break;
    }
}

void SdlInput::HandlePadButton(const SDL_ControllerButtonEvent& e, InputState& state) {
    if (e.button >= SDL_CONTROLLER_BUTTON_MAX) return;
    // Stored per pad, not sent straight to the state: another pad may hold the same button, and
    // SyncPads combines them.
    pads_[e.which].buttons[e.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
    SyncPads(state);
}

void SdlInput::SyncPads(InputState& state) {
    // The game sees one pad: a button is down while any pad holds it, an axis reads the pad
    // that pushes it furthest.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const std::string_view name = kPadButtonNames[b];
        bool any = false;
        for (const auto& [id, pad] : pads_) any = any || pad.buttons[b];
        // Only differences are sent, so a second pad pressing a button that is already down causes
        // no second press.
        if (any && !state.GetPadButton(name))
            state.PadDown(name);
        else if (!any && state.GetPadButton(name))
            state.PadUp(name);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const std::string_view name = kPadAxisNames[a];
        // Compared by size, keeping the sign: 0.3 on one pad and -0.8 on another give -0.8. With
        // no pads the axis returns to 0.
        float v = 0.0f;
        for (const auto& [id, pad] : pads_)
            if (std::abs(pad.axes[a]) > std::abs(v)) v = pad.axes[a];
        state.SetPadAxis(name, v);
    }
}

void SdlInput::PadAdded(int deviceIndex) {
    if (!SdlStarted(SDL_INIT_GAMECONTROLLER)) return;
    SDL_GameController* gc = Sdl().SDL_GameControllerOpen(deviceIndex);
    if (!gc) return;
    // Later events carry this instance id, not the device index, so the entry is stored under it.
    const SDL_JoystickID id = Sdl().SDL_JoystickInstanceID(Sdl().SDL_GameControllerGetJoystick(gc));
    Pad& pad = pads_[id];
    // Opening twice only counts a second reference; keep one.
    if (pad.controller)
        Sdl().SDL_GameControllerClose(gc);
    else
        pad.controller = gc;
}

// Leaves the state alone; the caller runs SyncPads afterwards. An unknown id is ignored.
void SdlInput::PadRemoved(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    if (it->second.controller && SdlStarted(SDL_INIT_GAMECONTROLLER))
        Sdl().SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

// Read from the state, so keys and pads of a script count just as the device's do. A key
// pressed and let go inside one frame still reads as down in that frame.
bool SdlInput::KeyOrButtonHeld(DriveAction a, const InputState& state) const {
    for (const std::string& k : bindings_.keys(a)) {
        if (state.GetKey(k) || state.GetKeyDown(k)) return true;
    }
    for (SDL_GameControllerButton b : bindings_.padButtons(a)) {
        // SDL's invalid button is -1, and the value indexes the name table.
        if (b < 0 || size_t(b) >= kPadButtonNames.size()) continue;
        const std::string_view name = kPadButtonNames[b];
        if (state.GetPadButton(name) || state.GetPadButtonDown(name)) return true;
    }
    return false;
}

// Adds the bound axes to the keys and buttons. They are kept apart because UpdateFallbackTilt
// takes the stick's actual amount instead of a yes or no. Multiplying by sign turns an axis at
// -0.9 with sign -1 into 0.9 before the comparison.
bool SdlInput::Held(DriveAction a, const InputState& state) const {
    if (KeyOrButtonHeld(a, state)) return true;
    for (const PadAxisBinding& ax : bindings_.padAxes(a)) {
        if (ax.axis < 0 || size_t(ax.axis) >= kPadAxisNames.size()) continue;
        if (state.GetPadAxis(kPadAxisNames[ax.axis]) * ax.sign > Bindings::kPadAxisThreshold)
            return true;
    }
    return false;
}

void SdlInput::BeginFrame(InputState& state) {
    ApplyWindowSize(state);
    // Ids of fingers lifted earlier may be given out again from here on.
    freedThisFrame_.clear();
    // All that follows is made from what the sources fed: a recording leaves it out.
    InputState::Derived derived(state);
    // B and Back on a pad are the game's back key, like the phone's.
    const bool backDown = state.GetPadButtonDown("back") || state.GetPadButtonDown("b");
    const bool backHeld = state.GetPadButton("back") || state.GetPadButton("b");
    // padBack_ records that the pad pressed escape, so the release below does not let go of an
    // escape held on the keyboard alone.
    if (backDown && !padBack_) {
        state.KeyDown("escape");
        padBack_ = true;
    } else if (!backHeld && !backDown && padBack_) {
        state.KeyUp("escape");
        padBack_ = false;
    }
    for (size_t i = 0; i < kDriveActions.size(); ++i) {
        const DriveAction a = kDriveActions[i];
        const bool want = Held(a, state);
        VirtualFinger& f = virtual_[i];
        // Each drive action has its own finger, with an id fixed by its place in kDriveActions, so
        // several can be held at once.
        const int id = kVirtualFingerBase + int(i);

        std::optional<glm::vec2> at;
        // Without a locator, or without a usable place for the action, there is nothing to touch
        // and no finger begins.
        if (want && locator_) at = locator_(DriveActionName(a));
        if (at && !Finite(*at)) at.reset();

        if (f.down) {
            ++f.frames;
            // For a key tapped within one frame, the finger begins with frames at 0, is kept at 1
            // although the key is up, and ends at 2.
            if (!want && f.frames < kMinFingerFrames) continue;
            // An action still held also ends its finger when its place is gone, without waiting
            // for the minimum.
            if (!want || !at) {
                state.TouchEnd(id);
                f.down = false;
                continue;
            }
            // The button moved (the window was resized): slide over, then rest again.
            if (*at != f.at) {
                state.TouchMove(id, *at);
                f.at = *at;
            }
        } else if (at) {
            state.TouchBegin(id, *at);
            f = {true, *at, 0};
        }
    }
    if (!state.sensorTilt()) UpdateFallbackTilt(state);
}

void SdlInput::UpdateFallbackTilt(InputState& state) const {
    const bool left = KeyOrButtonHeld(DriveAction::Left, state);
    const bool right = KeyOrButtonHeld(DriveAction::Right, state);
    float x = 0.0f;
    if (left || right) {
        // Both directions together cancel to 0; Right alone gives 0.5 and Left alone -0.5. While
        // either is held the stick is not read.
        x = kFallbackTilt * (float(right) - float(left));
    } else {
        const float stick = state.GetPadAxis("leftx");
        // Values past the dead zone are not rescaled: 0.2 gives a tilt of 0.1, while 0.05 gives
        // none.
        if (std::abs(stick) >= kStickDeadZone) x = kFallbackTilt * stick;
    }
    // A z of -1 is what Accelerometer yields for a device lying flat with its screen up.
    state.SetTilt({x, 0.0f, -1.0f});
}

void SdlInput::Accelerometer(glm::vec3 d, InputState& state) {
    // One bad reading is dropped, and the previous tilt stays in force.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) return;
    // SDL reports in the device's natural (portrait) axes; the game wants the screen's.
    glm::vec3 s = d;
    // With the device's right side up, gravity's counterforce reads as (g, 0, 0). The landscape
    // case turns that into (0, g, 0), and the last line makes it (0, -1, 0), straight down the
    // screen.
    switch (orientation_) {
        case SDL_ORIENTATION_LANDSCAPE:  // turned so the device's right side is up
            s = {-d.y, d.x, d.z};
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            s = {d.y, -d.x, d.z};
            break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            s = {-d.x, -d.y, d.z};
            break;
        // Upright portrait and an unknown orientation use the device's axes unchanged.
        default:
            break;
    }
    // SDL reads the push that holds the device up (+g upward); the game reads gravity.
    state.SetTilt(-s / SDL_STANDARD_GRAVITY);
}

// Ended rather than canceled: the game lets go of its buttons only for an ended touch.
void SdlInput::ReleaseAll(InputState& state) {
    // Goes by the notes the handlers kept, since the matching up events may not arrive once the
    // app is in the background.
    for (const std::string& k : heldKeys_) state.KeyUp(k);
    heldKeys_.clear();
    for (int b = 0; b < 32; ++b) {
        if (heldMouseButtons_ & (1u << b)) state.MouseUp(b, state.mousePosition());
    }
    heldMouseButtons_ = 0;
    for (const auto& [key, id] : fingers_) {
        state.TouchEnd(id);
        freedThisFrame_.insert(id);
    }
    fingers_.clear();
    for (auto& [id, pad] : pads_) {
        // The pads stay listed with their controllers open, so they work again on return; only
        // what they hold is cleared, and SyncPads passes that on.
        pad.buttons.fill(false);
        pad.axes.fill(0.0f);
    }
    SyncPads(state);
    // Opened only now, so that the releases above count as source input, while those of the pad's
    // escape and the virtual fingers count as derived, as in BeginFrame.
    InputState::Derived derived(state);
    if (padBack_) state.KeyUp("escape");
    padBack_ = false;
    for (size_t i = 0; i < virtual_.size(); ++i) {
        // Ends at once, without the minimum number of frames that BeginFrame grants.
        if (virtual_[i].down) state.TouchEnd(kVirtualFingerBase + int(i));
        virtual_[i].down = false;
    }
}

}  // namespace apex
