// One physical press is one click, in the GUI and in the UI, whatever SDL reports for it: a
// mouse press also arrives as a finger (SDL_MOUSE_TOUCHID, with SDL_HINT_MOUSE_TOUCH_EVENTS),
// a finger also as the mouse (SDL_TOUCH_MOUSEID, SDL_HINT_TOUCH_MOUSE_EVENTS), and the game
// makes the mouse a finger of its own.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include "platform/input/SdlInput.h"
#include "tests/ui/UiRig.h"

using namespace apex;
using apex::test::ClickProbe;
using apex::test::Panel;
using apex::test::UiRig;

namespace {

// The window is the virtual screen's size: a point is the same in SDL, the GUI and the UI.
constexpr int kX = 640, kY = 400;
constexpr float kFx = kX / 1280.0f, kFy = kY / 800.0f;

SDL_Event Mouse(Uint32 type, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = kX;
    e.button.y = kY;
    return e;
}
SDL_Event Finger(Uint32 type, SDL_TouchID touch) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = 7;
    e.tfinger.x = kFx;
    e.tfinger.y = kFy;
    return e;
}

struct Stream {
    const char* name;
    std::vector<SDL_Event> press, release;
};

}  // namespace

TEST(LivePress, OnePressIsOneClickInTheGuiAndTheUi) {
    const Stream streams[] = {
        {"mouse", {Mouse(SDL_MOUSEBUTTONDOWN, 0)}, {Mouse(SDL_MOUSEBUTTONUP, 0)}},
        {"mouse with SDL's finger copy",
         {Mouse(SDL_MOUSEBUTTONDOWN, 0), Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID)},
         {Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID), Mouse(SDL_MOUSEBUTTONUP, 0)}},
        {"finger", {Finger(SDL_FINGERDOWN, 1)}, {Finger(SDL_FINGERUP, 1)}},
        {"finger with SDL's mouse copy",
         {Finger(SDL_FINGERDOWN, 1), Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID)},
         {Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 1)}},
        // A copy that comes first must not count either.
        {"finger after its mouse copy",
         {Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERDOWN, 1)},
         {Finger(SDL_FINGERUP, 1), Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID)}},
    };
    for (const Stream& s : streams) {
        SCOPED_TRACE(s.name);
        UiRig rig;
        rig.input.SetMouseAsTouch(true);
        SdlInput sdl;
        sdl.SetWindowSize(1280, 800);
        // "NEXT BIKE": a UI button, and under the same point a GUI button.
        auto& next = rig.Add<UiButton>("NextBike", {540, 350, 200, 100});
        auto& uiClicks = next.gameObject().AddComponent<ClickProbe>();
        int guiClicks = 0;
        bool pressedShown = false;
        rig.engine.CreateObject("Screen").AddComponent<Panel>().draw = [&](Gui& gui) {
            if (gui.Button({540, 350, 200, 100}, "GO")) ++guiClicks;
        };
        const auto frame = [&](const std::vector<SDL_Event>& events) {
            rig.Frame([&](InputState& in) {
                for (const SDL_Event& e : events) sdl.HandleEvent(e, in);
                sdl.BeginFrame(in);
            });
        };
        frame(s.press);
        frame({});
        for (const GuiItem& item : Gui::Of(rig.engine).DisplayList())
            if (item.kind == GuiItem::Kind::Button && item.pressed) pressedShown = true;
        frame(s.release);
        frame({});
        frame({});
        EXPECT_EQ(uiClicks.clicks, 1);
        EXPECT_EQ(guiClicks, 1);
        EXPECT_TRUE(pressedShown) << "the held button shows pressed";
    }
}
