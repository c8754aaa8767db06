/*
 * Checks InputState, the per-frame record of touches, keys, mouse, pad, axes and tilt that the
 * game polls. The tests play both sides: they feed events and then read the state, with BeginFrame
 * as the step between frames. BeginFrame has to come before a frame's events, because it ages
 * touch phases and clears down and up flags, mouse movement and scroll. Held keys, set axes and
 * tilt carry on across it. The touch and button rules are tables, replayed on a fresh InputState
 * for each case.
 */
#include "platform/input/Input.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/input/InputTestUtil.h"

namespace apex {
namespace {

using test::DescribeTouches;

// One frame: what the source feeds after BeginFrame, and the touches the game then sees.
struct TouchFrame {
    // Runs after BeginFrame and before the comparison. The expected text has the form
    // DescribeTouches writes, and an empty string means that no touch is listed.
    std::function<void(InputState&)> feed;
    std::string expect;
};

struct TouchCase {
    const char* name;
    std::vector<TouchFrame> frames;
};

// For frames without events, where BeginFrame alone must change the list: Began and Moved turn
// Stationary, and Ended and Canceled touches drop out.
void Nothing(InputState&) {}

// Feeds each table row frame by frame and compares the whole touch list as text, so an extra touch
// or a wrong order fails as well as a wrong phase.
TEST(InputStateTouches, PhasesOverFrames) {
    const glm::vec2 p{10, 20};
    // A touch that begins and ends in one frame is not lost: it shows Began first, and its end
    // waits for the next frame. Began also wins over a move in the same frame, which changes the
    // position but leaves no delta. Ended, in contrast, keeps the delta of a move fed before it.
    const std::vector<TouchCase> cases = {
        {"begin, hold, move, hold, end",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {Nothing, "0 Stationary (10,20)"},
          {[](InputState& s) {
               s.TouchMove(0, {15, 22});
           },
           "0 Moved (15,22) d(5,2)"},
          {Nothing, "0 Stationary (15,22)"},
          {[](InputState& s) { s.TouchEnd(0); }, "0 Ended (15,22)"},
          {Nothing, ""}}},
        {"cancel after hold",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {[](InputState& s) { s.TouchCancel(0); }, "0 Canceled (10,20)"},
          {Nothing, ""}}},
        {"tap inside one frame",
         {{[&](InputState& s) {
               s.TouchBegin(0, p);
               s.TouchEnd(0);
           },
           "0 Began (10,20)"},
          {Nothing, "0 Ended (10,20)"},
          {Nothing, ""}}},
        {"tap canceled inside one frame",
         {{[&](InputState& s) {
               s.TouchBegin(0, p);
               s.TouchCancel(0);
           },
           "0 Began (10,20)"},
          {Nothing, "0 Canceled (10,20)"},
          {Nothing, ""}}},
        {"move in the frame of the begin stays Began",
         {{[&](InputState& s) {
               s.TouchBegin(0, p);
               s.TouchMove(0, {30, 40});
           },
           "0 Began (30,40)"},
          {Nothing, "0 Stationary (30,40)"}}},
        {"moves in one frame add up",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {[](InputState& s) {
               s.TouchMove(0, {12, 20});
               // The delta is measured from where the finger was when the frame started, (10,20),
               // so it is (5,5) and not the last step's (3,5).
               s.TouchMove(0, {15, 25});
           },
           "0 Moved (15,25) d(5,5)"}}},
        {"move then end in one frame keeps the movement",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {[](InputState& s) {
               s.TouchMove(0, {20, 20});
               s.TouchEnd(0);
           },
           "0 Ended (20,20) d(10,0)"},
          {Nothing, ""}}},
        {"move to the same place is not a move",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {[&](InputState& s) { s.TouchMove(0, p); }, "0 Stationary (10,20)"}}},
        {"begin of a finger already down moves it",
         {{[&](InputState& s) { s.TouchBegin(0, p); }, "0 Began (10,20)"},
          {[](InputState& s) {
               // Finger 0 is still down at (10,20), so this begin counts as a move by (2,0) and
               // adds no second touch.
               s.TouchBegin(0, {12, 20});
           },
           "0 Moved (12,20) d(2,0)"}}},
        {"listed in the order they began",
         {{[](InputState& s) {
               s.TouchBegin(5, {1, 1});
               s.TouchBegin(2, {2, 2});
           },
           "5 Began (1,1) | 2 Began (2,2)"},
          {[](InputState& s) {
               s.TouchBegin(7, {3, 3});
           },
           "5 Stationary (1,1) | 2 Stationary (2,2) | 7 Began (3,3)"},
          {[](InputState& s) { s.TouchEnd(2); },
           "5 Stationary (1,1) | 2 Ended (2,2) | 7 Stationary (3,3)"},
          {[](InputState& s) {
               // Finger 2's earlier touch left the list after its Ended frame, so the reused id
               // joins at the end, behind 7.
               s.TouchBegin(2, {4, 4});
           },
           "5 Stationary (1,1) | 7 Stationary (3,3) | 2 Began (4,4)"}}},
        {"finger reused right after a tap",
         {{[&](InputState& s) {
               s.TouchBegin(0, p);
               s.TouchEnd(0);
           },
           "0 Began (10,20)"},
          {[](InputState& s) {
               // The tap's held-over end and the new touch share this frame, so the list can hold
               // two entries with the same finger id. Code that looks a touch up by id has to
               // allow for that.
               s.TouchBegin(0, {50, 50});
           },
           "0 Ended (10,20) | 0 Began (50,50)"},
          {Nothing, "0 Stationary (50,50)"}}},
        {"events for fingers not down are ignored",
         {{[](InputState& s) {
               s.TouchMove(3, {1, 1});
               s.TouchEnd(4);
               s.TouchCancel(5);
           },
           ""},
          {[&](InputState& s) { s.TouchBegin(1, p); }, "1 Began (10,20)"},
          {[](InputState& s) {
               s.TouchEnd(1);
               // The finger is no longer down after the first end, so this second end and the move
               // to (99,99) change nothing and the position stays (10,20).
               s.TouchEnd(1);
               s.TouchMove(1, {99, 99});
           },
           "1 Ended (10,20)"}}},
    };

    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputState s;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // The order of age, feed and read matters: a BeginFrame after the feed would age the
            // events before they were compared.
            s.BeginFrame();
            c.frames[f].feed(s);
            EXPECT_EQ(DescribeTouches(s), c.frames[f].expect);
            EXPECT_EQ(s.touchCount(), static_cast<int>(s.touches().size()));
        }
    }
}

// The index is the place in the list and not the finger id: finger 4 is found at 0. With one touch
// listed, 1 is already past the end, and a negative index throws too.
TEST(InputStateTouches, GetTouchOutOfRangeThrows) {
    InputState s;
    s.TouchBegin(4, {1, 2});
    EXPECT_EQ(s.GetTouch(0).fingerId, 4);
    EXPECT_THROW(s.GetTouch(1), std::out_of_range);
    EXPECT_THROW(s.GetTouch(-1), std::out_of_range);
}

// Keys, mouse buttons and virtual buttons share the same held/down/up rules.
struct ButtonDevice {
    const char* name;
    std::function<void(InputState&)> press;
    std::function<void(InputState&)> release;
    std::function<std::string(const InputState&)> read;  // "H", "D", "U" for held, down, up
};

// Writes the letters in the fixed order H, D, U so that results compare as plain strings. "HDU"
// means that all three are true in the same frame.
std::string Flags(bool held, bool down, bool up) {
    return std::string(held ? "H" : "") + (down ? "D" : "") + (up ? "U" : "");
}

struct ButtonCase {
    const char* name;
    std::vector<std::string> ops;  // per frame: 'D' press, 'U' release
    std::vector<std::string> expect;
};

TEST(InputStateButtons, HeldDownUpOverFrames) {
    // The Jump entry presses the space key but reads through the GetButton calls, so it also
    // checks that the virtual button follows its key.
    const std::vector<ButtonDevice> devices = {
        {"key", [](InputState& s) { s.KeyDown("space"); }, [](InputState& s) { s.KeyUp("space"); },
         [](const InputState& s) {
             return Flags(s.GetKey("space"), s.GetKeyDown("space"), s.GetKeyUp("space"));
         }},
        {"Jump button", [](InputState& s) { s.KeyDown("space"); },
         [](InputState& s) { s.KeyUp("space"); },
         [](const InputState& s) {
             return Flags(s.GetButton("Jump"), s.GetButtonDown("Jump"), s.GetButtonUp("Jump"));
         }},
        {"mouse button",
         [](InputState& s) {
             s.MouseDown(1, {5, 5});
         },
         [](InputState& s) {
             s.MouseUp(1, {5, 5});
         },
         [](const InputState& s) {
             return Flags(s.GetMouseButton(1), s.GetMouseButtonDown(1), s.GetMouseButtonUp(1));
         }},
    };
    // "DU" reads HD in its own frame and U in the next, because the release waits until the press
    // has been seen. If a new press arrives in that next frame, the late release and the new press
    // show together as HDU. After "DUD" the button is simply held, and no release is reported.
    const std::vector<ButtonCase> cases = {
        {"press, hold, release", {"D", "", "U", ""}, {"HD", "H", "U", ""}},
        {"press and release in one frame", {"DU", "", ""}, {"HD", "U", ""}},
        {"release and press again in one frame", {"D", "UD", ""}, {"HD", "HDU", "H"}},
        {"press, release, press in one frame", {"DUD", ""}, {"HD", "H"}},
        {"quick tap then press in the next frame", {"DU", "D", ""}, {"HD", "HDU", "H"}},
        {"release twice after a quick tap", {"DUU", "", ""}, {"HD", "U", ""}},
        {"repeated press is not a new press", {"D", "D"}, {"HD", "H"}},
        {"release without press", {"U"}, {""}},
    };

    for (const ButtonDevice& d : devices) {
        for (const ButtonCase& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ": " + c.name);
            // The loop indexes expect by the frame number of ops, so lengths that differ must stop
            // the test here.
            ASSERT_EQ(c.ops.size(), c.expect.size());
            InputState s;
            for (size_t f = 0; f < c.ops.size(); ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                s.BeginFrame();
                // The letters of one frame run from left to right with no BeginFrame between them.
                for (char op : c.ops[f]) (op == 'D' ? d.press : d.release)(s);
                EXPECT_EQ(d.read(s), c.expect[f]);
            }
        }
    }
}

TEST(InputStateButtons, NamesAndNumbersAreExact) {
    InputState s;
    s.KeyDown("escape");
    // Fed in upper case, so that the query for "a" below shows that case is not folded.
    s.KeyDown("A");
    s.MouseDown(0, {0, 0});
    EXPECT_TRUE(s.GetKey("escape"));
    EXPECT_FALSE(s.GetKey("Escape"));
    EXPECT_FALSE(s.GetKey("escape "));
    EXPECT_FALSE(s.GetKey("a"));
    EXPECT_TRUE(s.GetMouseButton(0));
    EXPECT_FALSE(s.GetMouseButton(1));
    // A negative button reads as not held, where a negative touch index throws.
    EXPECT_FALSE(s.GetMouseButton(-1));

    EXPECT_FALSE(s.GetButton("Fire1"));
    EXPECT_FALSE(s.GetButtonDown("jump"));
    EXPECT_FALSE(s.GetButton(""));
}

struct KeyAxisCase {
    std::vector<const char*> keys;
    float horizontal;
    float vertical;
};

// Keys for the same direction count once and opposite ones cancel: "left" with "a" gives -1, and
// "a" with "right" gives 0. Misspelt case, as in "Left", moves nothing.
TEST(InputStateAxes, HorizontalAndVerticalFromKeys) {
    const std::vector<KeyAxisCase> cases = {
        {{}, 0, 0},
        {{"left"}, -1, 0},
        {{"a"}, -1, 0},
        {{"right"}, 1, 0},
        {{"d"}, 1, 0},
        {{"left", "a"}, -1, 0},
        {{"left", "right"}, 0, 0},
        {{"a", "right"}, 0, 0},
        {{"up"}, 0, 1},
        {{"w", "up"}, 0, 1},
        {{"down"}, 0, -1},
        {{"s", "d"}, 1, -1},
        {{"Left", "UP"}, 0, 0},
        {{"space", "escape"}, 0, 0},
    };
    for (const KeyAxisCase& c : cases) {
        std::string held;
        for (const char* k : c.keys) held += std::string(k) + " ";
        SCOPED_TRACE("held: " + held);
        InputState s;
        for (const char* k : c.keys) s.KeyDown(k);
        EXPECT_EQ(s.GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(s.GetAxis("Vertical"), c.vertical);
        // Raw: the full value in the frame of the press, none in the frame of the release.
        s.BeginFrame();
        for (const char* k : c.keys) s.KeyUp(k);
        EXPECT_EQ(s.GetAxis("Horizontal"), 0);
        EXPECT_EQ(s.GetAxis("Vertical"), 0);
    }
}

// A pad steers with its left stick or d-pad and drives with its triggers or the stick pushed
// up; it adds to the keys, a resting stick's small drift reads 0, and its X is "Jump".
TEST(InputStateAxes, PadsFeedTheAxesAndJump) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> axes;
        std::vector<const char*> buttons, keys;
        float horizontal, vertical;
        bool jump;
    };
    // The stick's y is negative when pushed up, so -0.8 reads as 0.8. The left trigger is
    // subtracted from the right: 1 - 0.5 = 0.5. Stick and key are added before the clamp, so 0.5 +
    // 1 becomes 1, while -0.25 + 1 stays 0.75.
    const std::vector<Case> cases = {
        {"resting stick drift", {{"leftx", 0.1f}, {"lefty", -0.12f}}, {}, {}, 0, 0, false},
        {"stick right and up", {{"leftx", 0.6f}, {"lefty", -0.8f}}, {}, {}, 0.6f, 0.8f, false},
        {"right trigger", {{"righttrigger", 1}}, {}, {}, 0, 1, false},
        {"both triggers", {{"righttrigger", 1}, {"lefttrigger", 0.5f}}, {}, {}, 0, 0.5f, false},
        {"d-pad left", {}, {"dpleft"}, {}, -1, 0, false},
        {"pad and key add up, clamped", {{"leftx", 0.5f}}, {}, {"right"}, 1, 0, false},
        {"pad against key", {{"leftx", -0.25f}}, {}, {"d"}, 0.75f, 0, false},
        {"X is Jump", {}, {"x"}, {}, 0, 0, true},
        {"A is not", {}, {"a"}, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState s;
        for (const auto& [axis, v] : c.axes) s.SetPadAxis(axis, v);
        // Pad buttons and keys have separate names: pad "a" must not steer left as the key "a"
        // does.
        for (const char* b : c.buttons) s.PadDown(b);
        for (const char* k : c.keys) s.KeyDown(k);
        EXPECT_FLOAT_EQ(s.GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(s.GetAxis("Vertical"), c.vertical);
        EXPECT_EQ(s.GetButton("Jump"), c.jump);
        // No BeginFrame has run since the press, so the down flag agrees with the held state. The
        // release after BeginFrame then raises the up flag.
        EXPECT_EQ(s.GetButtonDown("Jump"), c.jump);
        s.BeginFrame();
        for (const char* b : c.buttons) s.PadUp(b);
        EXPECT_EQ(s.GetButtonUp("Jump"), c.jump);
    }
}

// On-screen buttons add to the axes by their own keys, so one letting go does not cancel
// another; a scripted SetAxis still overrides them all.
TEST(InputStateAxes, ScreenButtonsAddUpEachUnderItsOwnKey) {
    InputState s;
    // The addresses of these variables serve as keys that tell the screen buttons apart; the test
    // never reads their values.
    int left = 0, right = 0, throttle = 0, brake = 0;
    s.SetScreenAxis("Horizontal", &left, -1);
    s.SetScreenAxis("Horizontal", &right, 1);
    s.SetScreenAxis("Vertical", &throttle, 1);
    EXPECT_EQ(s.GetAxis("Horizontal"), 0);
    EXPECT_EQ(s.GetAxis("Vertical"), 1);
    // Setting left to 0 takes away its own -1 and nothing else, so the sum goes from 0 to the 1
    // that right still gives.
    s.SetScreenAxis("Horizontal", &left, 0);
    s.BeginFrame();
    EXPECT_EQ(s.GetAxis("Horizontal"), 1) << "held until set again";
    s.KeyDown("down");
    EXPECT_EQ(s.GetAxis("Vertical"), 0) << "adds to the keys";
    s.SetScreenButton("Jump", &brake, true);
    EXPECT_TRUE(s.GetButton("Jump"));
    s.SetScreenButton("Jump", &brake, false);
    EXPECT_FALSE(s.GetButton("Jump"));
    s.SetScreenAxis("Vertical", &throttle, std::nanf(""));
    // Throttle keeps its earlier 1, which the held "down" key cancels. Had the NaN been stored as
    // 0, this would read -1.
    EXPECT_EQ(s.GetAxis("Vertical"), 0) << "a NaN is refused";
    s.SetAxis("Horizontal", -0.5f);
    // The set value replaces the sum instead of joining it: right's 1 is still there and would
    // otherwise show.
    EXPECT_EQ(s.GetAxis("Horizontal"), -0.5f);
}

// A set axis wins over the keys and outlives BeginFrame, while an axis that was not set goes on
// following its keys.
TEST(InputStateAxes, SetAxisHoldsUntilChangedAndOverridesKeys) {
    InputState s;
    s.SetAxis("Horizontal", 0.5f);
    s.KeyDown("right");
    s.KeyDown("up");
    EXPECT_EQ(s.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(s.GetAxis("Vertical"), 1.0f);  // not set: still the keys

    for (int f = 0; f < 3; ++f) s.BeginFrame();
    EXPECT_EQ(s.GetAxis("Horizontal"), 0.5f);

    s.SetAxis("Vertical", -3.0f);
    // Values are clamped to -1..1, so -3 is kept as -1.
    EXPECT_EQ(s.GetAxis("Vertical"), -1.0f);
    s.SetAxis("Horizontal", 0.0f);
    // Zero is a real override and does not hand the axis back to the keys: "right" is still held
    // and would give 1.
    EXPECT_EQ(s.GetAxis("Horizontal"), 0.0f);
    s.SetAxis("Horizontal", std::nanf(""));
    // The NaN is dropped and the 0 set before it stays.
    EXPECT_EQ(s.GetAxis("Horizontal"), 0.0f);

    // Mouse axes and unknown names cannot be set.
    s.SetAxis("Mouse X", 4.0f);
    s.SetAxis("Throttle", 1.0f);
    EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(s.GetAxis("Throttle"), 0.0f);
}

TEST(InputStateAxes, MouseAxesAreThisFramesMovementAndScroll) {
    InputState s;
    s.MouseMove({100, 100});  // first position seen: no movement from (0,0)
    EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(s.GetAxis("Mouse Y"), 0.0f);

    s.BeginFrame();
    s.MouseMove({120, 100});
    // Press and release carry positions too and count as movement. From (100,100) the pointer ends
    // at (130,80), a total of 30 and -20.
    s.MouseDown(0, {130, 90});
    s.MouseUp(0, {130, 80});
    s.Scroll(1.0f);
    s.Scroll(2.0f);
    // The mouse axes are a tenth of the raw amounts: 30 pixels read as 3 and a scroll of 1 + 2 as
    // 0.3. mouseScrollDelta keeps the unscaled 3.
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse Y"), -2.0f);  // y grows upward
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(s.mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_EQ(s.mousePosition(), glm::vec2(130, 80));

    s.BeginFrame();
    EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(s.GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(s.GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(s.mouseScrollDelta(), glm::vec2(0, 0));
    // Movement and scroll last for one frame, but the position stays.
    EXPECT_EQ(s.mousePosition(), glm::vec2(130, 80));

    // Axis names are case-sensitive, and an unknown or empty name reads 0 without an error.
    EXPECT_EQ(s.GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(s.GetAxis(""), 0.0f);
}

TEST(InputStateTilt, FlatFaceUpUntilSetThenHeld) {
    InputState s;
    EXPECT_EQ(s.acceleration(), glm::vec3(0, 0, -1));
    s.SetTilt({0.25f, 0, -1});
    // Tilt is a held value: two frames without a new reading leave it unchanged, unlike mouse
    // movement.
    s.BeginFrame();
    s.BeginFrame();
    EXPECT_EQ(s.acceleration(), glm::vec3(0.25f, 0, -1));
}

}  // namespace
}  // namespace apex
