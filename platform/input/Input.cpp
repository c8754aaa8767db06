/*
 * Turns device or script events into the state a game reads during one frame. BeginFrame ages what
 * the last frame left, the feeding calls then change touches, buttons and axes, and the const
 * readers look the result up. BeginFrame has to come before the feeding, because it clears the
 * down and up flags and the movement that feeding sets. A press and release within one frame are
 * split over two, for buttons by a deferred flag and for touches by pending_, which runs parallel
 * to touches_. Most feeding calls also pass through Record, which stays silent inside a Derived
 * scope.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace apex {
namespace {

constexpr float kMouseAxisScale = 0.1f;
constexpr float kPadDeadZone = 0.15f;  // a resting stick never reads exactly 0
using K = InputEvent::Kind;

// Virtual button -> key, and the pad button that presses it too.
struct VirtualButton {
    std::string_view name, key, pad;
};
constexpr std::array<VirtualButton, 1> kButtons{{
    {"Jump", "space", "x"},
}};

// The result points into the constant table, so it stays valid for the whole run. An unknown name
// gives null, which the GetButton family turns into false.
const VirtualButton* FindButton(std::string_view button) {
    for (const VirtualButton& b : kButtons)
        if (b.name == button) return &b;
    return nullptr;
}

// Values past the zone are not rescaled: 0.14 reads 0, while 0.2 stays 0.2. Applied in GetAxis
// only; GetPadAxis returns the stored value.
float DeadZone(float v) {
    return std::fabs(v) < kPadDeadZone ? 0.0f : v;
}

// iOS builds define __APPLE__ too, so the TARGET_OS_IPHONE test has to stand before the plain
// Apple one.
constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

// One event as a script line would say it.
InputEvent Event(InputEvent::Kind kind, int id = 0, const glm::vec2* at = nullptr,
                 std::string_view name = {}, float value = 0.0f) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    if (at) {
        e.hasPosition = true;
        e.position = *at;
    }
    e.name = name;
    e.value = value;
    return e;
}

}  // namespace

void InputState::ButtonState::Press() {
    if (releasePending) {
        // Pressed again before the deferred release was reported: it simply stays held.
        releasePending = false;
        // No new down is raised: the flag from the first press of this frame is still set, so
        // press, release, press reads as one press.
        return;
    }
    if (held) return;  // auto-repeat
    held = true;
    down = true;
}

void InputState::ButtonState::Release() {
    if (!held || releasePending) return;
    if (down) {
        // Pressed this very frame: keep it held so the press is seen, release next frame.
        releasePending = true;
        return;
    }
    held = false;
    up = true;
}

// Run once per frame by BeginFrame. A key tapped within frame 1 reads held and down there, up in
// frame 2, and is idle in frame 3.
void InputState::ButtonState::Age() {
    down = false;
    up = false;
    if (releasePending) {
        releasePending = false;
        held = false;
        up = true;
    }
}

InputState::InputState() : platform_(BuildPlatform()) {}

// The index is a place in the list, which shifts when BeginFrame drops finished touches; follow a
// finger across frames by fingerId. The reference lasts until the next TouchBegin or BeginFrame.
const Touch& InputState::GetTouch(int i) const {
    if (i < 0 || i >= touchCount()) {
        throw std::out_of_range("GetTouch(" + std::to_string(i) + ") with " +
                                std::to_string(touchCount()) + " touches");
    }
    return touches_[static_cast<size_t>(i)];
}

// Null means the key is idle: BeginFrame erases idle entries, so the map holds no history of
// earlier presses.
const InputState::ButtonState* InputState::FindKey(std::string_view name) const {
    auto it = keys_.find(name);
    return it == keys_.end() ? nullptr : &it->second;
}

const InputState::ButtonState* InputState::FindMouseButton(int button) const {
    auto it = mouseButtons_.find(button);
    return it == mouseButtons_.end() ? nullptr : &it->second;
}

bool InputState::GetKey(std::string_view name) const {
    const ButtonState* k = FindKey(name);
    return k && k->held;
}

bool InputState::GetKeyDown(std::string_view name) const {
    const ButtonState* k = FindKey(name);
    return k && k->down;
}

bool InputState::GetKeyUp(std::string_view name) const {
    const ButtonState* k = FindKey(name);
    return k && k->up;
}

// Each side counts once however many of its keys are held: left and a together give -1, left and d
// together give 0.
float InputState::KeyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1,
                          std::string_view pos2) const {
    float v = 0.0f;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1.0f;
    if (GetKey(pos1) || GetKey(pos2)) v += 1.0f;
    return v;
}

float InputState::GetAxis(std::string_view name) const {
    // Keys and pads add up: the left stick or the d-pad steers; the triggers (right forward,
    // left back) or the stick pushed up and down drive.
    if (name == "Horizontal") {
        // A value from SetAxis replaces keys, pads and on-screen buttons alike instead of adding
        // to them.
        if (horizontal_) return std::clamp(*horizontal_, -1.0f, 1.0f);
        const float pad = DeadZone(GetPadAxis("leftx")) + float(GetPadButton("dpright")) -
                          float(GetPadButton("dpleft"));
        // The sum can leave the range, so it is clamped last: the right key with the stick at 0.4
        // makes 1.4 and reads 1.
        return std::clamp(KeyAxis("left", "a", "right", "d") + pad + ScreenAxis(name), -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        if (vertical_) return std::clamp(*vertical_, -1.0f, 1.0f);
        // SDL's stick reads positive pushed down.
        const float pad = DeadZone(GetPadAxis("righttrigger")) -
                          DeadZone(GetPadAxis("lefttrigger")) - DeadZone(GetPadAxis("lefty"));
        // Right trigger 0.8 and left trigger 0.3 give 0.5; a stick pushed up to -0.6 is subtracted
        // and so adds 0.6.
        return std::clamp(KeyAxis("down", "s", "up", "w") + pad + ScreenAxis(name), -1.0f, 1.0f);
    }
    if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_ * kMouseAxisScale;
    return 0.0f;
}

bool InputState::GetButton(std::string_view name) const {
    const VirtualButton* b = FindButton(name);
    // The name must be in kButtons before on-screen buttons are asked, so a screen button under
    // another name has no effect here.
    return b && (GetKey(b->key) || GetPadButton(b->pad) || ScreenButton(name));
}

// The button pointer serves purely as an identity in the map key. Entries survive BeginFrame, so a
// button that is let go has to set 0 itself.
void InputState::SetScreenAxis(std::string_view axis, const void* button, float value) {
    if (!std::isfinite(value)) return;
    screenAxes_[{std::string(axis), button}] = std::clamp(value, -1.0f, 1.0f);
}

void InputState::SetScreenButton(std::string_view name, const void* button, bool held) {
    screenButtons_[{std::string(name), button}] = held;
}

// Returns the plain sum, which may exceed 1 when several buttons push the same way; GetAxis clamps
// it.
float InputState::ScreenAxis(std::string_view axis) const {
    float v = 0;
    for (const auto& [key, value] : screenAxes_)
        if (key.first == axis) v += value;
    return v;
}

bool InputState::ScreenButton(std::string_view name) const {
    for (const auto& [key, held] : screenButtons_)
        if (held && key.first == name) return true;
    return false;
}

bool InputState::GetButtonDown(std::string_view name) const {
    const VirtualButton* b = FindButton(name);
    return b && (GetKeyDown(b->key) || GetPadButtonDown(b->pad));
}

bool InputState::GetButtonUp(std::string_view name) const {
    const VirtualButton* b = FindButton(name);
    return b && (GetKeyUp(b->key) || GetPadButtonUp(b->pad));
}

bool InputState::GetPadButton(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.held;
}

bool InputState::GetPadButtonDown(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.down;
}

bool InputState::GetPadButtonUp(std::string_view name) const {
    auto it = padButtons_.find(name);
    return it != padButtons_.end() && it->second.up;
}

float InputState::GetPadAxis(std::string_view name) const {
    auto it = padAxes_.find(name);
    return it == padAxes_.end() ? 0.0f : it->second;
}

bool InputState::GetMouseButton(int button) const {
    const ButtonState* b = FindMouseButton(button);
    return b && b->held;
}

bool InputState::GetMouseButtonDown(int button) const {
    const ButtonState* b = FindMouseButton(button);
    return b && b->down;
}

bool InputState::GetMouseButtonUp(int button) const {
    const ButtonState* b = FindMouseButton(button);
    return b && b->up;
}

void InputState::SetScreenSize(int w, int h) {
    screenWidth_ = std::max(w, 0);
    screenHeight_ = std::max(h, 0);
}

// Compacts touches_ and pending_ in place, keeping their order. kept never passes i, so no unread
// entry is overwritten.
void InputState::BeginFrame() {
    size_t kept = 0;
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
        // Tested before pending_, so an end reported last frame is dropped, while one deferred
        // from last frame becomes Ended or Canceled below and is listed for this frame.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.deltaPosition = glm::vec2(0.0f);
        switch (pending_[i]) {
            case PendingEnd::Ended:
                t.phase = TouchPhase::Ended;
                break;
            case PendingEnd::Canceled:
                t.phase = TouchPhase::Canceled;
                break;
            case PendingEnd::None:
                t.phase = TouchPhase::Stationary;
                break;
        }
        touches_[kept] = t;
        pending_[kept] = PendingEnd::None;
        ++kept;
    }
    touches_.resize(kept);
    pending_.resize(kept);

    for (auto it = keys_.begin(); it != keys_.end();) {
        // Age must run before Idle: it clears last frame's up flag so the entry can go, and raises
        // up for a deferred release so the entry stays one more frame.
        it->second.Age();
        it = it->second.Idle() ? keys_.erase(it) : std::next(it);
    }
    for (auto it = mouseButtons_.begin(); it != mouseButtons_.end();) {
        it->second.Age();
        it = it->second.Idle() ? mouseButtons_.erase(it) : std::next(it);
    }
    for (auto it = padButtons_.begin(); it != padButtons_.end();) {
        it->second.Age();
        it = it->second.Idle() ? padButtons_.erase(it) : std::next(it);
    }

    mouseDelta_ = glm::vec2(0.0f);
    scroll_ = 0.0f;
}

// A finger that lifts and lands again within one frame has two entries with the same id. The first
// has a pending end and is skipped here, so later moves reach the new one.
int InputState::LiveTouchIndex(int id) const {
    for (size_t i = 0; i < touches_.size(); ++i) {
        const Touch& t = touches_[i];
        if (t.fingerId == id && pending_[i] == PendingEnd::None && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Takes the event by value because its kind may be rewritten. The rec sets are kept apart from the
// live state: a key already down when recording starts was never written as pressed, so its
// release is left out too.
void InputState::Record(InputEvent e) {
    if (!recorder_ || deriving_ > 0) return;
    // Only what a script may say: a begin for a finger already down is a move, a release of
    // something not down is nothing.
    const auto press = [](auto& set, const auto& key) { return set.insert(key).second; };
    const auto release = [](auto& set, const auto& key) { return set.erase(key) > 0; };
    switch (e.kind) {
        case K::TouchBegin:
            if (!press(recFingers_, e.id)) e.kind = K::TouchMove;
            break;
        case K::TouchMove:
            if (!recFingers_.count(e.id)) return;
            break;
        case K::TouchEnd:
        case K::TouchCancel:
            if (!release(recFingers_, e.id)) return;
            break;
        case K::KeyDown:
            if (!press(recKeys_, e.name)) return;
            break;
        case K::KeyUp:
            if (!release(recKeys_, e.name)) return;
            break;
        case K::MouseDown:
            if (!press(recButtons_, e.id)) return;
            break;
        case K::MouseUp:
            if (!release(recButtons_, e.id)) return;
            break;
        case K::PadDown:
            if (!press(recPad_, e.name)) return;
            break;
        case K::PadUp:
            if (!release(recPad_, e.name)) return;
            break;
        // Axes, tilt, mouse moves and scrolling have no down state to balance and pass straight
        // through.
        default:
            break;
    }
    recorder_(e);
}

void InputState::TouchBegin(int id, glm::vec2 p) {
    if (LiveTouchIndex(id) >= 0) {
        TouchMove(id, p);
        return;
    }
    touches_.push_back(Touch{id, p, glm::vec2(0.0f), TouchPhase::Began});
    // Both vectors must grow together, since a touch's index is used for its pending end as well.
    pending_.push_back(PendingEnd::None);
    Record(Event(K::TouchBegin, id, &p));
}

void InputState::TouchMove(int id, glm::vec2 p) {
    int i = LiveTouchIndex(id);
    if (i < 0) return;
    Touch& t = touches_[static_cast<size_t>(i)];
    if (p == t.position) return;
    Record(Event(K::TouchMove, id, &p));
    // A touch that began this frame stays Began with zero delta and just takes the new position.
    // In later frames moves add up: x from 10 to 13 to 18 gives a delta of 8.
    if (t.phase != TouchPhase::Began) {
        t.deltaPosition += p - t.position;
        t.phase = TouchPhase::Moved;
    }
    t.position = p;
}

void InputState::FinishTouch(int id, TouchPhase phase) {
    int i = LiveTouchIndex(id);
    if (i < 0) return;
    Record(Event(phase == TouchPhase::Ended ? K::TouchEnd : K::TouchCancel, id));
    auto idx = static_cast<size_t>(i);
    // Overwriting Began now would hide the touch's start from the game, so the end waits in
    // pending_ for BeginFrame. Any other phase can change at once.
    if (touches_[idx].phase == TouchPhase::Began) {
        pending_[idx] = phase == TouchPhase::Ended ? PendingEnd::Ended : PendingEnd::Canceled;
    } else {
        touches_[idx].phase = phase;
    }
}

void InputState::TouchEnd(int id) {
    FinishTouch(id, TouchPhase::Ended);
}

void InputState::TouchCancel(int id) {
    FinishTouch(id, TouchPhase::Canceled);
}

void InputState::KeyDown(std::string_view name) {
    auto it = keys_.find(name);
    if (it == keys_.end()) it = keys_.emplace(std::string(name), ButtonState{}).first;
    it->second.Press();
    // Auto-repeat gets this far as well; recKeys_ keeps the repeats out of the recording.
    Record(Event(K::KeyDown, 0, nullptr, name));
}

void InputState::KeyUp(std::string_view name) {
    auto it = keys_.find(name);
    if (it == keys_.end()) return;
    it->second.Release();
    Record(Event(K::KeyUp, 0, nullptr, name));
}

void InputState::PadDown(std::string_view button) {
    auto it = padButtons_.find(button);
    if (it == padButtons_.end()) it = padButtons_.emplace(std::string(button), ButtonState{}).first;
    it->second.Press();
    Record(Event(K::PadDown, 0, nullptr, button));
}

void InputState::PadUp(std::string_view button) {
    auto it = padButtons_.find(button);
    if (it == padButtons_.end()) return;
    it->second.Release();
    Record(Event(K::PadUp, 0, nullptr, button));
}

void InputState::SetPadAxis(std::string_view axis, float value) {
    if (!std::isfinite(value)) return;
    value = std::clamp(value, -1.0f, 1.0f);
    auto it = padAxes_.find(axis);
    // An unchanged value is not recorded again. The first value for an axis is, even when it is 0.
    if (it != padAxes_.end() && it->second == value) return;
    padAxes_[std::string(axis)] = value;
    Record(Event(K::PadAxis, 0, nullptr, axis, value));
}

void InputState::SetTilt(glm::vec3 g) {
    acceleration_ = g;
    // Derived tilt still updates acceleration_ but must not mark a sensor as present.
    if (deriving_ > 0) return;
    sensorTilt_ = true;
    InputEvent e = Event(K::Tilt);
    e.tilt = g;
    Record(std::move(e));
}

void InputState::SetAxis(std::string_view name, float value) {
    // A broken driver must not feed NaN into the bike's steering.
    if (!std::isfinite(value)) return;
    if (name == "Horizontal") {
        // Stored and recorded as given; GetAxis clamps on reading.
        horizontal_ = value;
    } else if (name == "Vertical") {
        vertical_ = value;
    } else {
        return;
    }
    Record(Event(K::Axis, 0, nullptr, name, value));
}

void InputState::MoveMouse(glm::vec2 p) {
    // The first position ever seen is not a movement from (0,0).
    if (mouseSeen_) mouseDelta_ += p - mousePosition_;
    mousePosition_ = p;
    mouseSeen_ = true;
    if (mouseAsTouch_ && GetMouseButton(0)) {
        Derived d(*this);
        TouchMove(kMouseFinger, p);
    }
}

void InputState::MouseMove(glm::vec2 p) {
    // Without mouseSeen_, a first position of (0,0) would equal the initial value and be lost.
    if (mouseSeen_ && p == mousePosition_) return;
    Record(Event(K::MouseMove, 0, &p));
    MoveMouse(p);
}

void InputState::MouseDown(int button, glm::vec2 p) {
    Record(Event(K::MouseDown, button, &p));
    // Moves before pressing, so a fresh click does not drag the finger; its touch begins at p.
    MoveMouse(p);
    ButtonState& b = mouseButtons_[button];
    // A pending release counts as let go: click, release, click in one frame starts a second
    // touch, although the button itself stays held.
    const bool wasHeld = b.held && !b.releasePending;
    b.Press();
    if (button == 0 && mouseAsTouch_ && !wasHeld) {
        Derived d(*this);
        TouchBegin(kMouseFinger, p);
    }
}

void InputState::MouseUp(int button, glm::vec2 p) {
    auto it = mouseButtons_.find(button);
    if (it == mouseButtons_.end()) {
        // With no such button down, the position still counts and is recorded as a move.
        MouseMove(p);
        return;
    }
    Record(Event(K::MouseUp, button, &p));
    // Runs before the release so that the last stretch of a drag reaches the touch before it ends.
    MoveMouse(p);
    // Read before Release changes the flags; a repeated release then ends no touch.
    const bool wasHeld = it->second.held && !it->second.releasePending;
    it->second.Release();
    if (button == 0 && mouseAsTouch_ && wasHeld) {
        Derived d(*this);
        TouchEnd(kMouseFinger);
    }
}

void InputState::Scroll(float dy) {
    if (!std::isfinite(dy)) return;
    // Several events in a frame add up: 1 and 2 make 3, which "Mouse ScrollWheel" reads as 0.3.
    scroll_ += dy;
    Record(Event(K::Scroll, 0, nullptr, {}, dy));
}

}  // namespace apex
