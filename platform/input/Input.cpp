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

// Virtual button -> key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kButtons{{
    {"Jump", "space"},
}};

std::optional<std::string_view> ButtonKey(std::string_view button) {
    for (const auto& [name, key] : kButtons) {
        if (name == button) return key;
    }
    return std::nullopt;
}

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

}  // namespace

void InputState::ButtonState::Press() {
    if (releasePending) {
        // Pressed again before the deferred release was reported: it simply stays held.
        releasePending = false;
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

const Touch& InputState::GetTouch(int i) const {
    if (i < 0 || i >= touchCount()) {
        throw std::out_of_range("GetTouch(" + std::to_string(i) + ") with " +
                                std::to_string(touchCount()) + " touches");
    }
    return touches_[static_cast<size_t>(i)];
}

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

float InputState::KeyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1,
                          std::string_view pos2) const {
    float v = 0.0f;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1.0f;
    if (GetKey(pos1) || GetKey(pos2)) v += 1.0f;
    return v;
}

float InputState::GetAxis(std::string_view name) const {
    if (name == "Horizontal") {
        return std::clamp(horizontal_ ? *horizontal_ : KeyAxis("left", "a", "right", "d"), -1.0f,
                          1.0f);
    }
    if (name == "Vertical") {
        return std::clamp(vertical_ ? *vertical_ : KeyAxis("down", "s", "up", "w"), -1.0f, 1.0f);
    }
    if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_ * kMouseAxisScale;
    return 0.0f;
}

bool InputState::GetButton(std::string_view name) const {
    auto key = ButtonKey(name);
    return key && GetKey(*key);
}

bool InputState::GetButtonDown(std::string_view name) const {
    auto key = ButtonKey(name);
    return key && GetKeyDown(*key);
}

bool InputState::GetButtonUp(std::string_view name) const {
    auto key = ButtonKey(name);
    return key && GetKeyUp(*key);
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

void InputState::BeginFrame() {
    size_t kept = 0;
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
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
        it->second.Age();
        it = it->second.Idle() ? keys_.erase(it) : std::next(it);
    }
    for (auto it = mouseButtons_.begin(); it != mouseButtons_.end();) {
        it->second.Age();
        it = it->second.Idle() ? mouseButtons_.erase(it) : std::next(it);
    }

    mouseDelta_ = glm::vec2(0.0f);
    scroll_ = 0.0f;
}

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

void InputState::TouchBegin(int id, glm::vec2 p) {
    if (LiveTouchIndex(id) >= 0) {
        TouchMove(id, p);
        return;
    }
    touches_.push_back(Touch{id, p, glm::vec2(0.0f), TouchPhase::Began});
    pending_.push_back(PendingEnd::None);
}

void InputState::TouchMove(int id, glm::vec2 p) {
    int i = LiveTouchIndex(id);
    if (i < 0) return;
    Touch& t = touches_[static_cast<size_t>(i)];
    if (p == t.position) return;
    if (t.phase != TouchPhase::Began) {
        t.deltaPosition += p - t.position;
        t.phase = TouchPhase::Moved;
    }
    t.position = p;
}

void InputState::FinishTouch(int id, TouchPhase phase) {
    int i = LiveTouchIndex(id);
    if (i < 0) return;
    auto idx = static_cast<size_t>(i);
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
}

void InputState::KeyUp(std::string_view name) {
    auto it = keys_.find(name);
    if (it != keys_.end()) it->second.Release();
}

void InputState::SetAxis(std::string_view name, float value) {
    // A broken driver must not feed NaN into the bike's steering.
    if (!std::isfinite(value)) return;
    if (name == "Horizontal") {
        horizontal_ = value;
    } else if (name == "Vertical") {
        vertical_ = value;
    }
}

void InputState::MouseMove(glm::vec2 p) {
    // The first position ever seen is not a movement from (0,0).
    if (mouseSeen_) mouseDelta_ += p - mousePosition_;
    mousePosition_ = p;
    mouseSeen_ = true;
}

void InputState::MouseDown(int button, glm::vec2 p) {
    MouseMove(p);
    mouseButtons_[button].Press();
}

void InputState::MouseUp(int button, glm::vec2 p) {
    MouseMove(p);
    auto it = mouseButtons_.find(button);
    if (it != mouseButtons_.end()) it->second.Release();
}

void InputState::Scroll(float dy) {
    if (std::isfinite(dy)) scroll_ += dy;
}

}  // namespace apex
