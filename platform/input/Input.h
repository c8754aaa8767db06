#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace apex {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Positions are pixels with the origin at the bottom-left of the screen.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame; zero while Began
    TouchPhase phase = TouchPhase::Began;
};

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

// One thing a device or a script did: a line of an input script (see ScriptedInput).
struct InputEvent {
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyDown,
        KeyUp,
        Axis,
        Tilt,
        MouseDown,
        MouseUp,
        MouseMove,
        Scroll,
        PadDown,
        PadUp,
        PadAxis,
    };
    double t = 0.0;
    Kind kind = Kind::TouchBegin;
    int id = 0;  // finger or mouse button
    bool hasPosition = false;
    glm::vec2 position{0.0f};
    std::string name;    // key, axis, pad button or pad axis
    float value = 0.0f;  // axis value or scroll amount
    glm::vec3 tilt{0.0f};
};

// Input as game components see it during one frame. A source (SDL, a script) feeds events
// between frames:
//
//   state.BeginFrame();   // age the previous frame
//   source.Feed(..., state);
//   ... game reads state ...
//
// The feeding calls are tolerant: an end for a finger that is not down, a repeated key down and
// the like are ignored, because real devices do send them.
class InputState {
  public:
    // The finger the mouse's left button is, while the mouse counts as a touch.
    static constexpr int kMouseFinger = 1000;

    InputState();

    // --- reading ---

    // Touches in the order they began. A touch that is neither begun, moved nor ended in a frame
    // is Stationary; Ended and Canceled touches are listed for one frame, then dropped.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const;  // throws std::out_of_range
    const std::vector<Touch>& touches() const { return touches_; }

    // Key names are lowercase ("escape", "space", "left", "a", ...); lookups are exact.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;

    // "Horizontal", "Vertical": in [-1, 1], from the arrow/WASD keys and the pads (left stick,
    // d-pad; triggers) unless set with SetAxis.
    // "Mouse X", "Mouse Y": mouse movement this frame in pixels * 0.1.
    // "Mouse ScrollWheel": scroll this frame * 0.1. Any other name reads 0.
    float GetAxis(std::string_view name) const;

    // Virtual buttons: "Jump" is the space key or a pad's X. Any other name reads false.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // Device tilt in g: x toward the right edge of the screen, y toward its top edge, z out of
    // its face. Gravity reads as -1 g along "up", so a phone lying flat face up reads (0,0,-1),
    // which is also the value until a source sets one.
    glm::vec3 acceleration() const { return acceleration_; }

    // Buttons: 0 left, 1 right, 2 middle.
    glm::vec2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Scroll this frame; y > 0 is the wheel turned away from the user.
    glm::vec2 mouseScrollDelta() const { return {0.0f, scroll_}; }

    // Pad buttons and axes by SDL's names ("a", "b", "back", "dpleft", "lefttrigger", "leftx",
    // ...); buttons like keys, axes in [-1, 1] held until set again. Several pads read as one.
    bool GetPadButton(std::string_view name) const;
    bool GetPadButtonDown(std::string_view name) const;
    bool GetPadButtonUp(std::string_view name) const;
    float GetPadAxis(std::string_view name) const;

    // On-screen buttons that stand for an axis or a virtual button ("Horizontal", "Vertical",
    // "Jump"), each under its own key: the values of all of them add to the keys and pads (a button
    // is held while any is), held until that button sets its value again.
    void SetScreenAxis(std::string_view axis, const void* button, float value);
    void SetScreenButton(std::string_view name, const void* button, bool held);

    // True once a tilt came from a sensor (or a script) rather than from the keys.
    bool sensorTilt() const { return sensorTilt_; }

    RuntimePlatform platform() const { return platform_; }
    void SetPlatform(RuntimePlatform p) { platform_ = p; }

    // Defaults to 1280 x 720 until the window or device reports its size.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h);

    // Seconds of no touch before the screen dims; the window keeps the display awake when it
    // is kNeverSleep.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int t) { sleepTimeout_ = t; }

    // --- feeding ---

    // Ages the previous frame: Began/Moved become Stationary, Ended/Canceled are removed,
    // down/up flags and per-frame deltas are cleared. A release that happened in the same frame
    // as its press is reported now, so short taps and key presses are never lost.
    void BeginFrame();

    void TouchBegin(int id, glm::vec2 p);  // for a finger already down: a move
    void TouchMove(int id, glm::vec2 p);
    void TouchEnd(int id);
    void TouchCancel(int id);

    void KeyDown(std::string_view name);
    void KeyUp(std::string_view name);

    // Only "Horizontal" and "Vertical" can be set; the value holds until set again and takes
    // precedence over the keys. Mouse axes come from mouse events.
    void SetAxis(std::string_view name, float value);
    void SetTilt(glm::vec3 g);

    void MouseDown(int button, glm::vec2 p);
    void MouseUp(int button, glm::vec2 p);
    void MouseMove(glm::vec2 p);
    void Scroll(float dy);

    void PadDown(std::string_view button);
    void PadUp(std::string_view button);
    void SetPadAxis(std::string_view axis, float value);

    // While on, the left mouse button is also the touch kMouseFinger, so everything that reads
    // touches sees a click as a tap. Readers of both (the GUI, the UI) then follow the touch
    // only: one press is one press.
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool mouseAsTouch() const { return mouseAsTouch_; }

    // Gets every event a source feeds that changes the state, as a script line would say it
    // (t left 0), so a session can be written down and replayed. What the input layer adds on
    // the source's behalf (the mouse's touch, fingers held by keys, tilt from keys) is fed
    // inside a Derived scope and not passed on: replaying the source's events makes it again.
    using Recorder = std::function<void(const InputEvent&)>;
    void SetRecorder(Recorder r) { recorder_ = std::move(r); }
    class Derived {
      public:
        explicit Derived(InputState& s) : s_(s) { ++s_.deriving_; }
        ~Derived() { --s_.deriving_; }
        Derived(const Derived&) = delete;
        Derived& operator=(const Derived&) = delete;

      private:
        InputState& s_;
    };

  private:
    // Held/down/up of one key or mouse button, including a release deferred to the next frame.
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releasePending = false;

        void Press();
        void Release();
        void Age();
        bool Idle() const { return !held && !down && !up; }
    };
    using KeyMap = std::map<std::string, ButtonState, std::less<>>;

    enum class PendingEnd { None, Ended, Canceled };

    const ButtonState* FindKey(std::string_view name) const;
    const ButtonState* FindMouseButton(int button) const;
    int LiveTouchIndex(int id) const;
    void FinishTouch(int id, TouchPhase phase);
    float KeyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1,
                  std::string_view pos2) const;

    std::vector<Touch> touches_;
    std::vector<PendingEnd> pending_;  // parallel to touches_

    KeyMap keys_;
    std::map<int, ButtonState> mouseButtons_;

    std::optional<float> horizontal_;
    std::optional<float> vertical_;

    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 mouseDelta_{0.0f};
    bool mouseSeen_ = false;
    float scroll_ = 0.0f;

    KeyMap padButtons_;
    std::map<std::string, float, std::less<>> padAxes_;
    float ScreenAxis(std::string_view axis) const;
    bool ScreenButton(std::string_view name) const;
    std::map<std::pair<std::string, const void*>, float> screenAxes_;  // by axis and button
    std::map<std::pair<std::string, const void*>, bool> screenButtons_;
    bool sensorTilt_ = false;
    bool mouseAsTouch_ = false;

    // What a recording has seen down, so it writes only what a script may say.
    void Record(InputEvent e);
    void MoveMouse(glm::vec2 p);
    Recorder recorder_;
    int deriving_ = 0;
    std::set<int> recFingers_;
    std::set<std::string, std::less<>> recKeys_;
    std::set<int> recButtons_;
    std::set<std::string, std::less<>> recPad_;

    RuntimePlatform platform_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    int sleepTimeout_ = kSystemSetting;
};

}  // namespace apex
