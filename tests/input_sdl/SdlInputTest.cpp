/*
 * Feeds hand-made SDL events through SdlInput into an InputState and checks the touches, keys,
 * mouse and tilt that come out. Most tests drive a Rig one frame at a time and compare a text
 * listing of the touches, such as "2000 Began (1100,150)". Ids tell the sources apart: fingers
 * count from 0, the mouse is 1000, and 2000 to 2003 are virtual fingers that keys and pads rest on
 * the on-screen throttle, reverse, left and right buttons. SDL measures y from the top and the
 * game from the bottom, so expected positions are flipped.
 */
#include "platform/input/SdlInput.h"

#include "platform/input/PadNames.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/input/InputTestUtil.h"

namespace apex {
namespace {

using test::DescribeTouches;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// --- synthetic SDL events ---

SDL_Event Blank(Uint32 type) {
    SDL_Event e;
    // SDL_Event is a union, so clearing all of it gives zeros to fields a builder leaves alone,
    // such as timestamps and window ids, whichever member is used later.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// The which argument names the source. SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
// up from a finger, as opposed to one from a real mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e = Blank(type);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event LeftDown(int x, int y, Uint32 which = 0) {
    return MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y, which);
}
SDL_Event LeftUp(int x, int y, Uint32 which = 0) {
    return MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y, which);
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e = Blank(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event e = Blank(SDL_MOUSEWHEEL);
    // The whole-number field truncates, so Wheel(-0.5f) stores 0 here and -0.5 in preciseY. Only
    // code reading the precise field can see such a scroll.
    e.wheel.y = int(y);
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    e.wheel.which = which;
    return e;
}

// Positions run from 0 to 1 across the window, with y from the top, as SDL reports them. A finger
// is identified by touch device and finger number together.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e = Blank(type);
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Fills in the key symbol but leaves the scancode at zero, so these tests cover lookup by symbol.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e = Blank(type);
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event Press(SDL_Keycode sym) {
    return Key(SDL_KEYDOWN, sym);
}
SDL_Event Release(SDL_Keycode sym) {
    return Key(SDL_KEYUP, sym);
}

SDL_Event PadButton(Uint32 type, SDL_GameControllerButton b, SDL_JoystickID pad = 0) {
    SDL_Event e = Blank(type);
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// A stick runs from -32768 to 32767 and a trigger from 0 to 32767. No button event accompanies the
// value.
SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 0) {
    SDL_Event e = Blank(SDL_CONTROLLERAXISMOTION);
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = value;
    return e;
}

// SDL gives which two meanings: a device index when a pad is added, but the pad's instance id when
// it is removed, the same id its button and axis events carry.
SDL_Event PadDevice(Uint32 type, Sint32 which) {
    SDL_Event e = Blank(type);
    e.cdevice.which = which;
    return e;
}

SDL_Event Orientation(SDL_DisplayOrientation o) {
    SDL_Event e = Blank(SDL_DISPLAYEVENT);
    e.display.display = 0;
    e.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    e.display.data1 = o;
    return e;
}

// Where the game's driving buttons sit on a 1280 x 800 window, bottom-left origin.
std::map<std::string, glm::vec2, std::less<>> DefaultButtons() {
    return {{"throttle", {1100, 150}},
            {"reverse", {950, 150}},
            {"left", {100, 150}},
            {"right", {250, 150}}};
}

// An InputState fed by an SdlInput, one frame at a time, the way the app does it.
struct Rig {
    InputState state;
    SdlInput sdl;
    // Tests may move or erase entries between frames to stand for a layout change or hidden
    // buttons. The transparent comparison lets a string_view be looked up without building a
    // string.
    std::map<std::string, glm::vec2, std::less<>> buttons = DefaultButtons();

    Rig() {
        state.SetMouseAsTouch(true);
        sdl.SetWindowSize(kWidth, kHeight);
        // The locator holds this Rig's address and reads the map afresh on each call, so edits
        // take effect by the next frame. A copied or moved Rig would still point at the old one;
        // keep it where it was built.
        sdl.SetButtonLocator([this](std::string_view action) -> std::optional<glm::vec2> {
            auto it = buttons.find(action);
            // No position means the button is not on screen, so there is nothing for a virtual
            // finger to press.
            if (it == buttons.end()) return std::nullopt;
            return it->second;
        });
    }

    // Runs one frame and lists its touches. The order matters: the state opens the frame, the
    // events go in, and only then does SdlInput place its virtual fingers. That is why a key
    // pressed among these events already shows as Began in the returned text.
    std::string Frame(const std::vector<SDL_Event>& events = {}) {
        state.BeginFrame();
        for (const SDL_Event& e : events) sdl.HandleEvent(e, state);
        sdl.BeginFrame(state);
        return DescribeTouches(state);
    }
};

struct Step {
    std::vector<SDL_Event> events;
    // The complete touch list after the frame; an empty string means no touch at all, not
    // "unchecked".
    std::string expect;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each case gets a fresh Rig, but its steps share it, so a step depends on what was held down in
// the steps before it.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(rig.Frame(c.steps[i].events), c.steps[i].expect);
        }
    }
}

TEST(SdlInputTouches, MouseAndFingersOverFrames) {
    // The copies sit at (640, 400), exactly where a finger at (0.5, 0.5) lands, as SDL's own
    // copies would. Only the source id tells them from a real click.
    const SDL_Event mouseCopyDown = LeftDown(640, 400, SDL_TOUCH_MOUSEID);
    const SDL_Event mouseCopyUp = LeftUp(640, 400, SDL_TOUCH_MOUSEID);
    // A click that starts and ends inside one frame is spread over two, Began and then Ended, so
    // that a game polling once a frame cannot miss it. A lifted finger's id is kept back for the
    // frame in which it ends, and the lowest free one is handed out afterwards: 77 gets 0, 9 gets
    // 1, and once 77 has gone, 123 gets 0 again.
    RunCases({
        {"mouse drag is one touch, y from the bottom",
         {{{LeftDown(100, 300)}, "1000 Began (100,500)"},
          {{}, "1000 Stationary (100,500)"},
          {{MouseMotion(130, 290)}, "1000 Moved (130,510) d(30,10)"},
          {{}, "1000 Stationary (130,510)"},
          {{LeftUp(130, 290)}, "1000 Ended (130,510)"},
          {{}, ""}}},
        {"click inside one frame",
         {{{LeftDown(10, 10), LeftUp(10, 10)}, "1000 Began (10,790)"},
          {{}, "1000 Ended (10,790)"},
          {{}, ""}}},
        {"no touch without the left button",
         {{{MouseMotion(5, 5)}, ""},
          {{MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5)}, ""},
          {{MouseMotion(50, 50)}, ""},
          {{MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 50)}, ""}}},
        {"SDL's mouse copy of a finger is not a second touch",
         {{{Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), mouseCopyDown}, "0 Began (640,400)"},
          {{Finger(SDL_FINGERUP, 5, 0.5f, 0.5f), mouseCopyUp}, "0 Ended (640,400)"},
          {{}, ""}}},
        {"a finger's mouse copy does not drag the mouse's touch",
         {{{LeftDown(10, 10)}, "1000 Began (10,790)"},
          {{Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), MouseMotion(640, 400, SDL_TOUCH_MOUSEID)},
           "1000 Stationary (10,790) | 0 Began (640,400)"}}},
        {"SDL's finger copy of the mouse is not a second touch",
         {{{LeftDown(640, 400), Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
           "1000 Began (640,400)"}}},
        {"fingers: normalised times the window, y flipped, ids from 0",
         {{{Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f)}, "0 Began (320,600)"},
          {{Finger(SDL_FINGERDOWN, 9, 0.75f, 1.0f)}, "0 Stationary (320,600) | 1 Began (960,0)"},
          {{Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f)},
           "0 Moved (640,600) d(320,0) | 1 Stationary (960,0)"},
          {{Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)}, "0 Ended (640,600) | 1 Stationary (960,0)"},
          {{Finger(SDL_FINGERDOWN, 123, 0.0f, 0.0f)}, "1 Stationary (960,0) | 0 Began (0,800)"}}},
        {"a finger put down as another lifts does not take its id that frame",
         {{{Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}, "0 Began (640,400)"},
          {{Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.0f, 1.0f)},
           "0 Ended (640,400) | 1 Began (0,0)"},
          {{}, "1 Stationary (0,0)"}}},
        {"the same finger number on two touch devices is two fingers",
         {{{Finger(SDL_FINGERDOWN, 0, 0.0f, 1.0f, 1), Finger(SDL_FINGERDOWN, 0, 1.0f, 1.0f, 2)},
           "0 Began (0,0) | 1 Began (1280,0)"},
          {{Finger(SDL_FINGERUP, 0, 1.0f, 1.0f, 2)}, "0 Stationary (0,0) | 1 Ended (1280,0)"}}},
        {"motion and lift of a finger never seen down are ignored",
         {{{Finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f), Finger(SDL_FINGERUP, 4, 0.5f, 0.5f)}, ""}}},
        {"the lift position is where the touch ends",
         {{{Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)}, "0 Began (640,400)"},
          {{Finger(SDL_FINGERUP, 3, 0.25f, 0.5f)}, "0 Ended (320,400) d(-320,0)"}}},
    });
}

TEST(SdlInputMouse, ButtonsPositionAndWheel) {
    struct ButtonCase {
        Uint8 sdl;
        int index;
    };
    // The numbering is not simply SDL's less one: SDL counts left, middle, right, while the game
    // has right as 1 and middle as 2.
    for (const ButtonCase& c : std::vector<ButtonCase>{
             {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}}) {
        SCOPED_TRACE(c.index);
        Rig rig;
        rig.Frame({MouseButton(SDL_MOUSEBUTTONDOWN, c.sdl, 200, 100)});
        EXPECT_TRUE(rig.state.GetMouseButtonDown(c.index));
        // The press was at y 100 from the top, so 800 - 100 = 700 from the bottom.
        EXPECT_EQ(rig.state.mousePosition(), glm::vec2(200, 700));
        rig.Frame({MouseButton(SDL_MOUSEBUTTONUP, c.sdl, 210, 100)});
        EXPECT_TRUE(rig.state.GetMouseButtonUp(c.index));
        EXPECT_FALSE(rig.state.GetMouseButton(c.index));
    }

    struct WheelCase {
        const char* name;
        SDL_Event event;
        float expect;
    };
    // With natural scrolling SDL marks the event as flipped and the sign is turned back, so 2
    // becomes -2. The half step has a zero in the whole-number field, so it passes only if the
    // precise one is read.
    for (const WheelCase& c : std::vector<WheelCase>{
             {"away from the user", Wheel(1.0f), 1.0f},
             {"toward the user, fractional", Wheel(-0.5f), -0.5f},
             {"natural scrolling reports flipped values", Wheel(2.0f, SDL_MOUSEWHEEL_FLIPPED),
              -2.0f},
             {"a touch's copy", Wheel(1.0f, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID), 0.0f}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Frame({c.event});
        EXPECT_EQ(rig.state.mouseScrollDelta().y, c.expect);
    }
}

TEST(SdlInputWindow, SizeScalesFingersAndFlipsTheMouse) {
    Rig rig;
    rig.sdl.SetWindowSize(1000, 500);
    // In a 1000 by 500 window the finger lands at (0.5 * 1000, (1 - 0.2) * 500) = (500, 400), and
    // the mouse at y 500 - 20 = 480.
    rig.Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.2f), LeftDown(10, 20)});
    EXPECT_EQ(rig.state.screenWidth(), 1000);
    EXPECT_EQ(rig.state.screenHeight(), 500);
    EXPECT_EQ(DescribeTouches(rig.state), "0 Began (500,400) | 1000 Began (10,480)");

    // Passed straight through, a window event works too.
    SDL_Event resized = Blank(SDL_WINDOWEVENT);
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 640;
    resized.window.data2 = 360;
    // The resize comes first in the same frame and already applies to the finger after it: (1, 1)
    // becomes the bottom right corner, (640, 0).
    rig.Frame({resized, Finger(SDL_FINGERDOWN, 2, 1.0f, 1.0f)});
    EXPECT_EQ(rig.state.screenWidth(), 640);
    EXPECT_EQ(rig.state.screenHeight(), 360);
    // Index 2, not id 2: the earlier finger and the mouse are still down and come first in the
    // list.
    EXPECT_EQ(rig.state.GetTouch(2).position, glm::vec2(640, 0));
}

TEST(SdlInputKeys, NamesTheGameUses) {
    struct KeyCase {
        SDL_Keycode sym;
        const char* name;
    };
    // Two symbols may share a name: Android's back key arrives as SDLK_AC_BACK and is "escape" as
    // well. The keypad's Enter stays apart from Return, and keypad digits carry brackets so they
    // differ from the top row.
    const std::vector<KeyCase> cases = {
        {SDLK_ESCAPE, "escape"},
        {SDLK_AC_BACK, "escape"},
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_KP_ENTER, "enter"},
        {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},
        {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_0, "0"},
        {SDLK_9, "9"},
        {SDLK_MINUS, "-"},
        {SDLK_F5, "f5"},
        {SDLK_KP_3, "[3]"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_PAGEUP, "page up"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyName(c.sym), c.name);
        // Ties the two lists together: a name the input layer reports must also be one that a
        // bindings file may use.
        EXPECT_TRUE(IsKeyName(c.name));
        Rig rig;
        rig.Frame({Press(c.sym)});
        EXPECT_TRUE(rig.state.GetKeyDown(c.name));
        EXPECT_TRUE(rig.state.GetKey(c.name));
        rig.Frame({Release(c.sym)});
        EXPECT_TRUE(rig.state.GetKeyUp(c.name));
        EXPECT_FALSE(rig.state.GetKey(c.name));
    }
}

TEST(SdlInputKeys, RepeatsAndNamelessKeysAreIgnored) {
    Rig rig;
    // A repeat alone (its press went to another window) is no press, and no virtual finger.
    EXPECT_EQ(rig.Frame({Key(SDL_KEYDOWN, SDLK_UP, true)}), "");
    EXPECT_FALSE(rig.state.GetKey("up"));
    // A second frame catches a finger that was merely put off, since taps are stretched over later
    // frames.
    EXPECT_EQ(rig.Frame(), "");

    // An empty name marks a key the game has no word for; its press and release must pass without
    // any effect on the touches.
    EXPECT_EQ(KeyName(SDLK_AUDIOPLAY), "");
    EXPECT_EQ(rig.Frame({Press(SDLK_AUDIOPLAY), Release(SDLK_AUDIOPLAY)}), "");
}

TEST(SdlInputVirtualFingers, KeysRestOnTheirButtons) {
    // A virtual finger shows Began and then rests for at least one frame before it may end. A tap
    // inside one frame therefore gives Began, Stationary, Ended over three frames, while a key
    // already held longer ends in the frame of its release. The id is 2000 plus the action's place
    // in the order throttle, reverse, left, right, so two keys of one action share one finger.
    RunCases({
        {"a held key begins on the button, rests, ends on release",
         {{{Press(SDLK_UP)}, "2000 Began (1100,150)"},
          {{}, "2000 Stationary (1100,150)"},
          {{Key(SDL_KEYDOWN, SDLK_UP, true)}, "2000 Stationary (1100,150)"},
          {{Release(SDLK_UP)}, "2000 Ended (1100,150)"},
          {{}, ""}}},
        {"two actions at once are two fingers",
         {{{Press(SDLK_UP), Press(SDLK_LEFT)}, "2000 Began (1100,150) | 2002 Began (100,150)"},
          {{}, "2000 Stationary (1100,150) | 2002 Stationary (100,150)"},
          {{Release(SDLK_LEFT)}, "2000 Stationary (1100,150) | 2002 Ended (100,150)"},
          {{Press(SDLK_d)}, "2000 Stationary (1100,150) | 2003 Began (250,150)"}}},
        {"two keys of one action: the finger lifts with the last",
         {{{Press(SDLK_UP)}, "2000 Began (1100,150)"},
          {{Press(SDLK_w)}, "2000 Stationary (1100,150)"},
          {{Release(SDLK_UP)}, "2000 Stationary (1100,150)"},
          {{Release(SDLK_w)}, "2000 Ended (1100,150)"}}},
        {"a tap inside one frame still rests for a frame",
         {{{Press(SDLK_s), Release(SDLK_s)}, "2001 Began (950,150)"},
          {{}, "2001 Stationary (950,150)"},
          {{}, "2001 Ended (950,150)"},
          {{}, ""}}},
        {"released the next frame still rests for a frame",
         {{{Press(SDLK_a)}, "2002 Began (100,150)"},
          {{Release(SDLK_a)}, "2002 Stationary (100,150)"},
          {{}, "2002 Ended (100,150)"}}},
        {"pressed again right after the release starts a new finger",
         {{{Press(SDLK_RIGHT)}, "2003 Began (250,150)"},
          {{}, "2003 Stationary (250,150)"},
          {{Release(SDLK_RIGHT)}, "2003 Ended (250,150)"},
          {{Press(SDLK_RIGHT)}, "2003 Began (250,150)"}}},
        {"real fingers and the mouse keep their own ids",
         {{{Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), LeftDown(1, 1), Press(SDLK_UP)},
           "0 Began (640,400) | 1000 Began (1,799) | 2000 Began (1100,150)"}}},
    });
}

TEST(SdlInputVirtualFingers, EveryDefaultKeyPressesItsButton) {
    struct KeyCase {
        SDL_Keycode sym;
        const char* expect;
    };
    // Both default keys of an action lead to the same finger and place. Space and escape are bound
    // to no action, so they press nothing.
    for (const KeyCase& c : std::vector<KeyCase>{{SDLK_UP, "2000 Began (1100,150)"},
                                                 {SDLK_w, "2000 Began (1100,150)"},
                                                 {SDLK_DOWN, "2001 Began (950,150)"},
                                                 {SDLK_s, "2001 Began (950,150)"},
                                                 {SDLK_LEFT, "2002 Began (100,150)"},
                                                 {SDLK_a, "2002 Began (100,150)"},
                                                 {SDLK_RIGHT, "2003 Began (250,150)"},
                                                 {SDLK_d, "2003 Began (250,150)"},
                                                 {SDLK_SPACE, ""},
                                                 {SDLK_ESCAPE, ""}}) {
        SCOPED_TRACE(KeyName(c.sym));
        Rig rig;
        EXPECT_EQ(rig.Frame({Press(c.sym)}), c.expect);
    }
}

TEST(SdlInputVirtualFingers, FollowTheButtonOnAndOffScreen) {
    Rig rig;
    EXPECT_EQ(rig.Frame({Press(SDLK_UP)}), "2000 Began (1100,150)");
    EXPECT_EQ(rig.Frame(), "2000 Stationary (1100,150)");

    // The window was resized and the button moved: the thumb slides over, then rests.
    rig.buttons["throttle"] = {1000, 120};
    // The id stays the same and the delta is the difference of the two places: 1000 - 1100 = -100
    // and 120 - 150 = -30.
    EXPECT_EQ(rig.Frame(), "2000 Moved (1000,120) d(-100,-30)");
    EXPECT_EQ(rig.Frame(), "2000 Stationary (1000,120)");

    // Buttons hidden (the countdown, the finish): nothing to press.
    rig.buttons.erase("throttle");
    // The locator has no answer any more, so the touch ends at the last place it was known to be.
    EXPECT_EQ(rig.Frame(), "2000 Ended (1000,120)");
    EXPECT_EQ(rig.Frame(), "");
    rig.buttons["throttle"] = {1100, 150};
    // The key was held all along. When the button comes back a new finger begins, with no fresh
    // key press needed.
    EXPECT_EQ(rig.Frame(), "2000 Began (1100,150)");
}

TEST(SdlInputVirtualFingers, WithoutALocatorKeysAreOnlyKeys) {
    InputState state;
    SdlInput sdl;
    // Spells out the order used by Rig::Frame, because a Rig would install a locator.
    state.BeginFrame();
    sdl.HandleEvent(Press(SDLK_UP), state);
    sdl.BeginFrame(state);
    // No place is known for any button, so no finger appears, yet the key itself still reaches the
    // state.
    EXPECT_EQ(state.touchCount(), 0);
    EXPECT_TRUE(state.GetKey("up"));
}

TEST(SdlInputVirtualFingers, ReboundKeysApplyAtOnce) {
    Rig rig;
    rig.sdl.bindings().SetKeys(DriveAction::Throttle, {"space"});
    // The key no longer drives, but it is still a key: the line below finds it held in the state.
    EXPECT_EQ(rig.Frame({Press(SDLK_UP)}), "");
    EXPECT_TRUE(rig.state.GetKey("up"));
    EXPECT_EQ(rig.Frame({Press(SDLK_SPACE)}), "2000 Began (1100,150)");

    // Rebinding away from a held key lifts the finger.
    rig.sdl.bindings().SetKeys(DriveAction::Throttle, {"x"});
    // The finger began only a frame ago, so it still takes its one resting frame before it lifts.
    // The new keys apply at once; the shortest press still holds.
    EXPECT_EQ(rig.Frame(), "2000 Stationary (1100,150)");
    EXPECT_EQ(rig.Frame(), "2000 Ended (1100,150)");
}

TEST(SdlInputPad, DefaultInputsPressTheirButtons) {
    struct PadCase {
        const char* name;
        SDL_Event press;
        SDL_Event release;
        // Empty when the input should press nothing.
        std::string expect;  // on the frame of the press
    };
    using B = SDL_GameControllerButton;
    auto down = [](B b) { return PadButton(SDL_CONTROLLERBUTTONDOWN, b); };
    auto up = [](B b) { return PadButton(SDL_CONTROLLERBUTTONUP, b); };
    // An axis counts as pressed past half its range: 20000 of 32767 is about 0.61 and presses,
    // 12000 is about 0.37 and does not. The sign picks the action on the stick, so -20000 steers
    // left and a full 32767 steers right.
    const std::vector<PadCase> cases = {
        {"A", down(SDL_CONTROLLER_BUTTON_A), up(SDL_CONTROLLER_BUTTON_A), "2000 Began (1100,150)"},
        {"X", down(SDL_CONTROLLER_BUTTON_X), up(SDL_CONTROLLER_BUTTON_X), "2001 Began (950,150)"},
        {"d-pad left", down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), up(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
         "2002 Began (100,150)"},
        {"d-pad right", down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
         up(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "2003 Began (250,150)"},
        {"right trigger", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), "2000 Began (1100,150)"},
        {"left trigger past half", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), "2001 Began (950,150)"},
        {"stick left", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), "2002 Began (100,150)"},
        {"stick right, full", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), "2003 Began (250,150)"},
        // Back under the threshold is a release, not only back to centre.
        {"stick right, eased back", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 12000), "2003 Began (250,150)"},
        {"trigger under half", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), ""},
        {"stick left under half", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -12000),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), ""},
        {"stick up is not steering", PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), ""},
        {"B is the back key, not reverse", down(SDL_CONTROLLER_BUTTON_B),
         up(SDL_CONTROLLER_BUTTON_B), ""},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_EQ(rig.Frame({c.press}), c.expect);
        // Nothing was pressed, so there is no finger to follow to its end.
        if (c.expect.empty()) continue;
        // Cuts the expected text apart for the later frames: "2000 Began (1100,150)" gives the id
        // "2000" and the place "(1100,150)". This relies on the id having four digits.
        const std::string at = c.expect.substr(c.expect.find('('));
        const std::string id = c.expect.substr(0, 4);
        // This frame also uses up the shortest rest, so the release that follows can end the
        // finger at once.
        EXPECT_EQ(rig.Frame(), id + " Stationary " + at);
        EXPECT_EQ(rig.Frame({c.release}), id + " Ended " + at);
        EXPECT_EQ(rig.Frame(), "");
    }
}

TEST(SdlInputPad, SeveralPadsAndRemoval) {
    Rig rig;
    const auto a = SDL_CONTROLLER_BUTTON_A;
    // Two pads hold the same button but make one finger, which lifts only when the last pad lets
    // go. Buttons are therefore tracked by pad, not merely by action.
    EXPECT_EQ(rig.Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, a, 3),
                         PadButton(SDL_CONTROLLERBUTTONDOWN, a, 7)}),
              "2000 Began (1100,150)");
    EXPECT_EQ(rig.Frame({PadButton(SDL_CONTROLLERBUTTONUP, a, 3)}), "2000 Stationary (1100,150)");
    EXPECT_EQ(rig.Frame({PadButton(SDL_CONTROLLERBUTTONUP, a, 7)}), "2000 Ended (1100,150)");

    // Pulled out mid-turn: its stick no longer steers.
    EXPECT_EQ(rig.Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768, 5)}), "2002 Began (100,150)");
    // No axis event says the stick went back to centre, so the removal itself has to clear it. The
    // finger began the frame before and still rests once before ending.
    EXPECT_EQ(rig.Frame({PadDevice(SDL_CONTROLLERDEVICEREMOVED, 5)}), "2002 Stationary (100,150)");
    EXPECT_EQ(rig.Frame(), "2002 Ended (100,150)");

    // SDL is not set up here, so an added pad cannot open; that is no failure.
    EXPECT_EQ(rig.Frame({PadDevice(SDL_CONTROLLERDEVICEADDED, 0)}), "");
}

// Headless runs and scripts name pad buttons and axes without SDL; the names must be SDL's.
TEST(SdlInputPad, OurPadNamesAreSdlsInItsOrder) {
    // Our names are indexed by SDL's enum values, so a name in the wrong place would make a script
    // press another button. The lookups are plain tables and need no SDL_Init.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        EXPECT_EQ(kPadButtonNames[b],
                  SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b)));
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        EXPECT_EQ(kPadAxisNames[a], SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(a)));
}

TEST(SdlInputPad, BackAndBAreTheBackKey) {
    // Both buttons report as the "escape" key, with the same down, held and up phases as a real
    // key, so a game that handles the one handles the other.
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(b));
        Rig rig;
        rig.Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, b)});
        EXPECT_TRUE(rig.state.GetKeyDown("escape"));
        rig.Frame();
        EXPECT_TRUE(rig.state.GetKey("escape"));
        rig.Frame({PadButton(SDL_CONTROLLERBUTTONUP, b)});
        EXPECT_TRUE(rig.state.GetKeyUp("escape"));
    }
}

// The tolerance takes up rounding in the stick and gravity arithmetic; it is far smaller than any
// tilt these tests look for.
void ExpectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(SdlInputTilt, FromKeysAndStickWithoutASensor) {
    struct TiltCase {
        const char* name;
        std::vector<SDL_Event> events;
        float x;
    };
    // A key or the d-pad tilts by a fixed 0.5, while the stick scales up to that: 19660 of 32767
    // is 0.6 of the way, giving 0.3. A reading of 1500 would scale to about 0.023, well outside
    // the tolerance, so a zero there shows that small drift is ignored. Opposite keys cancel out.
    const std::vector<TiltCase> cases = {
        {"nothing held", {}, 0.0f},
        {"left arrow", {Press(SDLK_LEFT)}, -0.5f},
        {"a", {Press(SDLK_a)}, -0.5f},
        {"right arrow", {Press(SDLK_RIGHT)}, 0.5f},
        {"both ways", {Press(SDLK_LEFT), Press(SDLK_d)}, 0.0f},
        {"d-pad left",
         {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         -0.5f},
        {"stick part way right", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 19660)}, 0.3f},
        {"stick full left", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768)}, -0.5f},
        {"stick drifting at rest", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1500)}, 0.0f},
        {"a key beats the stick",
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), Press(SDLK_LEFT)},
         -0.5f},
        {"throttle does not tilt", {Press(SDLK_UP)}, 0.0f},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Frame(c.events);
        // Without a sensor the device counts as lying flat, with gravity of 1 g straight into the
        // screen, and steering changes only x.
        ExpectNear(rig.state.acceleration(), {c.x, 0.0f, -1.0f});
    }

    Rig rig;
    rig.Frame({Press(SDLK_RIGHT)});
    // Tilt follows the key itself and not its virtual finger: the finger would still rest for this
    // frame, but x is back at zero already.
    rig.Frame({Release(SDLK_RIGHT)});
    ExpectNear(rig.state.acceleration(), {0.0f, 0.0f, -1.0f});
}

TEST(SdlInputTilt, AccelerometerInScreenAxes) {
    // SDL reports metres per second squared, so readings are built as multiples of this and the
    // results are expected in units of g.
    constexpr float g = SDL_STANDARD_GRAVITY;
    // The sine and cosine of 30 degrees, so a tilted reading still has the length of one g.
    const float s = 0.5f, c = std::sqrt(3.0f) / 2;  // 30 degrees
    // Readings in SDL's device axes (portrait: x right, y top, z out of the face; +g points
    // away from the ground). Want: gravity in the screen's axes, in g.
    struct AccelCase {
        const char* name;
        SDL_DisplayOrientation orientation;
        glm::vec3 reading;
        glm::vec3 want;
    };
    // The wanted vector is the reading turned into the screen's axes, negated and divided by g. In
    // landscape, screen x is minus the device's y and screen y is the device's x: (c * g, s * g,
    // 0) turns into (-s * g, c * g, 0), which gives (s, -c, 0). A dipped right edge gives a
    // positive x in all four orientations.
    const std::vector<AccelCase> cases = {
        {"flat, face up", SDL_ORIENTATION_LANDSCAPE, {0, 0, g}, {0, 0, -1}},
        {"portrait upright", SDL_ORIENTATION_PORTRAIT, {0, g, 0}, {0, -1, 0}},
        {"portrait, right edge dipped", SDL_ORIENTATION_PORTRAIT, {-s * g, c * g, 0}, {s, -c, 0}},
        // The device's right side is the screen's top.
        {"landscape upright", SDL_ORIENTATION_LANDSCAPE, {g, 0, 0}, {0, -1, 0}},
        {"landscape, right edge dipped", SDL_ORIENTATION_LANDSCAPE, {c * g, s * g, 0}, {s, -c, 0}},
        {"landscape, left edge dipped", SDL_ORIENTATION_LANDSCAPE, {c * g, -s * g, 0}, {-s, -c, 0}},
        // The device's left side is the screen's top.
        {"landscape flipped upright", SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-g, 0, 0}, {0, -1, 0}},
        {"landscape flipped, right edge dipped",
         SDL_ORIENTATION_LANDSCAPE_FLIPPED,
         {-c * g, -s * g, 0},
         {s, -c, 0}},
        {"portrait flipped, right edge dipped",
         SDL_ORIENTATION_PORTRAIT_FLIPPED,
         {s * g, -c * g, 0},
         {s, -c, 0}},
    };
    for (const AccelCase& a : cases) {
        SCOPED_TRACE(a.name);
        Rig rig;
        // The orientation has to be known before the reading arrives, since it decides how the
        // axes are turned.
        rig.Frame({Orientation(a.orientation)});
        // Called directly, because no real sensor is opened in a test and an event from an
        // unopened one is ignored.
        rig.sdl.Accelerometer(a.reading, rig.state);
        ExpectNear(rig.state.acceleration(), a.want);
    }

    // Once the device has a sensor, the steering keys stop tilting it.
    Rig rig;
    // Lying flat reads the same in any orientation, as turning the screen leaves z alone, so none
    // is set here.
    rig.sdl.Accelerometer({0, 0, g}, rig.state);
    rig.Frame({Press(SDLK_LEFT)});
    ExpectNear(rig.state.acceleration(), {0, 0, -1});
    // Only the tilt is given up to the sensor; the key still presses its on-screen button.
    EXPECT_EQ(DescribeTouches(rig.state), "2002 Began (100,150)");
}

TEST(SdlInputTilt, UpdatesFromSensorsNotOpenedAreIgnored) {
    Rig rig;
    SDL_Event e = Blank(SDL_SENSORUPDATE);
    e.sensor.which = 0;
    e.sensor.data[0] = 9.8f;
    rig.Frame({e, Press(SDLK_RIGHT)});
    // The 0.5 comes from the key. Had the stray reading been taken in, gravity would differ, and
    // the keys would have stopped tilting as they do once a sensor is present.
    ExpectNear(rig.state.acceleration(), {0.5f, 0, -1});
}

TEST(SdlInputRelease, GoingToTheBackgroundLetsGoOfEverything) {
    Rig rig;
    // One input of each kind is held: a key, the mouse, a finger and a stick. The idle frame that
    // follows lets the virtual fingers take their shortest rest, so that nothing delays their end
    // when the app leaves the foreground.
    rig.Frame({Press(SDLK_UP), LeftDown(10, 10), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
               PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768)});
    EXPECT_EQ(rig.Frame(),
              "1000 Stationary (10,790) | 0 Stationary (640,400) | 2000 Stationary (1100,150) | "
              "2002 Stationary (100,150)");

    // Ended, not canceled: only an ended touch makes the bike let go.
    EXPECT_EQ(rig.Frame({Blank(SDL_APP_WILLENTERBACKGROUND)}),
              "1000 Ended (10,790) | 0 Ended (640,400) | 2000 Ended (1100,150) | "
              "2002 Ended (100,150)");
    EXPECT_TRUE(rig.state.GetKeyUp("up"));
    EXPECT_TRUE(rig.state.GetMouseButtonUp(0));
    // No release event was sent for the key or the stick. An empty list here shows that SdlInput
    // forgot them too, or their fingers would begin again in this frame.
    EXPECT_EQ(rig.Frame(), "");

    // Events after the return start afresh.
    EXPECT_EQ(rig.Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}), "0 Began (640,400)");
}

}  // namespace
}  // namespace apex
