// The window: sizes, events, the input state's screen.
#include <SDL.h>

#include "RenderRig.h"

namespace render_test {
namespace {

// One rig goes through all four sizes, so each pass also shows that nothing from the size before
// is left in the frame, the renderer or the input state.
TEST(Window, ResizingKeepsDrawingInTheWindowsPixels) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    rig.AddCamera();
    rig.AddBox({0, 0, 4}, {1, 1, 1}, {1, 0, 0, 1});
    Texture* green = rig.Keep(SolidTexture("Green", {0, 255, 0}));
    GuiProbe& probe = rig.engine.CreateObject("Probe").AddComponent<GuiProbe>();
    // A corner badge placed from the GUI's idea of the screen, as the HUD does.
    probe.draw = [&](Gui& g) {
        // Read anew at each draw, so the badge moves with the window: at 320 x 200 it covers x 260
        // to 310 and y 160 to 190, 10 pixels short of the right and bottom edges.
        g.DrawTexture({float(g.screenWidth() - 60), float(g.screenHeight() - 40), 50, 30}, green,
                      ScaleMode::StretchToFill);
    };
    const struct { int w, h; } sizes[] = {{320, 200}, {480, 300}, {200, 320}, {640, 360}};
    for (const auto& s : sizes) {
        rig.renderer->SetWindowSize(s.w, s.h);
        rig.Frame();
        EXPECT_EQ(rig.renderer->width(), s.w);
        EXPECT_EQ(rig.renderer->height(), s.h);
        EXPECT_EQ(rig.input.screenWidth(), s.w);
        EXPECT_EQ(rig.input.screenHeight(), s.h);
        const Image img = rig.Shot();
        // Fatal, because the pixel reads below are worked out from s.w and s.h and would miss
        // their marks in an image of another size.
        ASSERT_EQ(img.width, s.w);
        ASSERT_EQ(img.height, s.h);
        EXPECT_TRUE(Near(img.At(0.5f, 0.5f), {255, 0, 0}, 6)) << s.w << "x" << s.h;
        // The badge's middle: 60 - 25 = 35 pixels from the right edge and 40 - 15 = 25 from the
        // bottom. The next check looks 5 pixels from the corner, inside the 10-pixel margin, and
        // so catches a badge that is shifted or stretched.
        EXPECT_TRUE(Near(img.At(s.w - 35, s.h - 25), {0, 255, 0}, 3)) << s.w << "x" << s.h;
        EXPECT_FALSE(Near(img.At(s.w - 5, s.h - 5), {0, 255, 0}, 60));

        // The aspect comes from the window: the cube stays square on screen.
        int x0 = s.w, x1 = 0, y0 = s.h, y1 = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (Near(img.At(x, y), {255, 0, 0}, 6)) {
                    // The bounds start inside out (x0 at the width, x1 at 0), so the first red
                    // pixel sets both ends.
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // Both ends are inclusive, hence the + 1. The tolerance leaves room for a few pixels at
        // the edges: 100 by 96 gives 1.04 and passes, 100 by 90 gives 1.11 and fails.
        EXPECT_NEAR(float(x1 - x0 + 1) / float(y1 - y0 + 1), 1.0f, 0.05f) << s.w << "x" << s.h;
    }
}

TEST(Window, GuiIsStretchedOverTheWindowWhenTheInputStateSaysAnotherSize) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Texture* green = rig.Keep(SolidTexture("Green", {0, 255, 0}));
    rig.engine.CreateObject("Probe").AddComponent<GuiProbe>().draw = [&](Gui& g) {
        // The lower right quarter of a 640 x 400 screen. Stretched over the 320 x 200 window
        // everything is halved, so it should land on x 160 to 320 and y 100 to 200.
        g.DrawTexture({320, 200, 320, 200}, green, ScaleMode::StretchToFill);
    };
    // Set by a --screen option, say, before any event came from the window.
    rig.input.SetScreenSize(640, 400);
    rig.engine.Frame(1.0 / 60.0);
    const Image img = rig.Shot();
    EXPECT_TRUE(Near(img.At(240, 150), {0, 255, 0}, 3));
    // The quarter's first pixel after halving; the point at (150, 90) lies 10 pixels outside it on
    // both axes and must stay free of green.
    EXPECT_TRUE(Near(img.At(160, 100), {0, 255, 0}, 3));
    EXPECT_FALSE(Near(img.At(150, 90), {0, 255, 0}, 60));
}

TEST(Window, EventsOtherThanTheWindowsGoToTheHandler) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    std::vector<Uint32> seen;
    rig.renderer->SetEventHandler([&](const SDL_Event& e) { seen.push_back(e.type); });
    // SDL_PushEvent copies the event into the queue, so the same variable can be changed and
    // pushed again. It returns 1 when the event was queued, 0 when a filter dropped it and a
    // negative number on error.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    push(finger);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_EXPOSED;
    push(window);
    EXPECT_TRUE(rig.renderer->PollEvents(rig.input));
    // SDL may queue events of its own at any time, so only these two types are kept, and then both
    // their number and their order must match.
    std::erase_if(seen, [](Uint32 t) { return t != SDL_KEYDOWN && t != SDL_FINGERDOWN; });
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_FINGERDOWN}));

    // The full-screen key is the window's own.
    seen.clear();
    key.key.keysym.sym = SDLK_F11;
    push(key);
    rig.renderer->PollEvents(rig.input);
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](Uint32 t) { return t == SDL_KEYDOWN; }));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(rig.renderer->PollEvents(rig.input));
    // No quit event is waiting this time, so the answer has to come from what the renderer
    // remembers.
    EXPECT_FALSE(rig.renderer->PollEvents(rig.input));  // closed stays closed
}

TEST(Window, CreateProvidesTheRendererAndSetsTheScreenSize) {
    Rig rig;
    OPEN_OR_SKIP(rig, 300, 180);
    EXPECT_EQ(rig.engine.Get<Renderer>(), rig.renderer.get());
    EXPECT_EQ(rig.input.screenWidth(), 300);
    EXPECT_EQ(rig.input.screenHeight(), 180);
    // Held by reference so that the checks after reset() see the engine's list as it stands then.
    const auto& subs = rig.engine.subsystems();
    EXPECT_NE(std::find(subs.begin(), subs.end(), rig.renderer.get()), subs.end());
    // Destroying the renderer has to withdraw it from the engine in both places, the lookup by
    // type and the subsystem list, with no null entry left behind.
    rig.renderer.reset();
    EXPECT_EQ(rig.engine.Get<Renderer>(), nullptr);
    EXPECT_EQ(std::find(subs.begin(), subs.end(), nullptr), subs.end());
    EXPECT_EQ(subs.size(), 1u);  // the GUI alone
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

TEST(Window, FullScreenTogglesAndTheFrameFollowsTheWindow) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    rig.AddCamera();
    ASSERT_FALSE(rig.renderer->fullscreen());
    rig.renderer->ToggleFullscreen();
    // Asking for full screen may have no effect under some drivers, and then there is nothing to
    // compare.
    if (!rig.renderer->fullscreen()) GTEST_SKIP() << "this video driver has no full screen";
    rig.Frame();
    // Whatever size full screen has here, the frame and the input state agree with it.
    EXPECT_EQ(rig.Shot().width, rig.renderer->width());
    EXPECT_EQ(rig.input.screenWidth(), rig.renderer->width());
    EXPECT_EQ(rig.input.screenHeight(), rig.renderer->height());
    rig.renderer->ToggleFullscreen();
    rig.Frame();
    EXPECT_FALSE(rig.renderer->fullscreen());
    // Leaving full screen must bring back the size the window was opened with, not keep the
    // full-screen one.
    EXPECT_EQ(rig.renderer->width(), 320);
    EXPECT_EQ(rig.renderer->height(), 200);
}

}  // namespace
}  // namespace render_test
