/*
 * Runs the immediate-mode Gui through whole frames and checks what it drew and what its buttons
 * answered. A test stores a draw callback on the rig's panel, calls rig.Frame, with an optional
 * callback that feeds InputState, and then reads the display list that the pass left behind.
 * Button answers are return values of the pass, so they are gathered inside the callback. Item
 * rects are in screen pixels from the top left, while input positions count from the bottom left,
 * so press points have to be flipped. Tests that need geometry alone use a bare Gui with no
 * engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "tests/gui/GuiRig.h"

using namespace apex;
using apex::test::GuiRig;

namespace {

TEST(GuiDisplayList, RecordsItemsInScreenPixelsUnderTheMatrix) {
    GuiRig rig;
    GuiStyle style("Big");
    Texture tex("Logo", 8, 8);
    // The recorded items hold the addresses of style and tex, as the pointer comparisons below
    // show, so both live outside the callback and outlast the frame.
    rig.panel->draw = [&](Gui& g) {
        // The scale applies first and the translation second: x becomes 10 + 2x and y becomes 20 +
        // 3y. The label at {5,5,50,10} thus lands at 20, 35 with size 100 by 30.
        g.SetMatrix(glm::translate(Mat4(1), Vec3(10, 20, 0)) * glm::scale(Mat4(1), Vec3(2, 3, 1)));
        g.Label({5, 5, 50, 10}, "Lap 2/3", &style);
        g.DrawTexture({0, 0, 10, 10}, &tex, ScaleMode::StretchToFill, false);
        g.Button({100, 100, 40, 20}, "Go");
        g.RepeatButton({100, 150, 40, 20}, "Brake");
    };
    rig.Frame();

    const auto& list = rig.gui->DisplayList();
    // ASSERT ends the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, GuiItem::Kind::Label);
    EXPECT_EQ(list[0].rect, (Rect{20, 35, 100, 30}));
    EXPECT_EQ(list[0].virtualRect, (Rect{5, 5, 50, 10}));
    EXPECT_EQ(list[0].text, "Lap 2/3");
    EXPECT_EQ(list[0].style, &style);
    EXPECT_EQ(list[1].kind, GuiItem::Kind::Texture);
    EXPECT_EQ(list[1].rect, (Rect{10, 20, 20, 30}));
    EXPECT_EQ(list[1].texture, &tex);
    EXPECT_FALSE(list[1].alphaBlend);
    EXPECT_EQ(list[2].kind, GuiItem::Kind::Button);
    EXPECT_EQ(list[2].rect, (Rect{210, 320, 80, 60}));
    EXPECT_EQ(list[3].kind, GuiItem::Kind::RepeatButton);
    // FindText returns the address of the item in the list itself and matches the whole text, so
    // "Lap" does not find "Lap 2/3".
    EXPECT_EQ(rig.gui->FindText("Brake"), &list[3]);
    EXPECT_EQ(rig.gui->FindText("Lap"), nullptr);

    // The next frame starts a fresh list with the identity matrix.
    rig.panel->draw = [](Gui& g) { g.Label({5, 5, 50, 10}, "Lap 3/3"); };
    rig.Frame();
    ASSERT_EQ(rig.gui->DisplayList().size(), 1u);
    EXPECT_EQ(rig.gui->DisplayList()[0].rect, (Rect{5, 5, 50, 10}));
    EXPECT_EQ(rig.gui->FindText("Lap 2/3"), nullptr);
}

TEST(GuiDisplayList, MirroringMatrixStillGivesAPositiveRect) {
    Gui gui;
    gui.SetMatrix(glm::translate(Mat4(1), Vec3(100, 0, 0)) * glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    gui.Label({10, 10, 30, 5}, "x");
    // Here x becomes 100 - x, so the edges 10 and 40 land at 90 and 60. The rect starts at the
    // smaller one and keeps the width 30 instead of -30.
    EXPECT_EQ(gui.DisplayList()[0].rect, (Rect{60, 10, 30, 5}));
}

// Points in screen pixels, top-left origin. The button is {100,100,200,100} drawn at scale 2:
// on screen x in [200,600), y in [200,400).
constexpr Vec2 kIn{300, 300}, kIn2{550, 380}, kOut{700, 300};
constexpr Vec2 kVirtualOnly{150, 150};  // inside the rect as given, outside it on screen

// One step of a click script. Up and Cancel ignore the position, since a touch ends by its id
// alone, and MouseMove ignores the id.
struct Ev {
    enum Kind { Down, Move, Up, Cancel, MouseDown, MouseMove, MouseUp } kind;
    int id = 0;  // finger, or mouse button
    Vec2 at{0};
};

// Each inner vector holds the events of one frame, and an empty one is a frame without input. The
// result strings have one '1' or '0' per frame, so their length must equal the number of frames.
struct ClickCase {
    const char* name;
    std::vector<std::vector<Ev>> frames;
    const char* clicks;   // Button's result per frame
    const char* repeats;  // RepeatButton's result per frame
};

void Apply(const Ev& e, InputState& in) {
    // At a screen height of 800, a point 300 below the top goes in as y = 500.
    const glm::vec2 p(e.at.x, float(in.screenHeight()) - e.at.y);  // input is bottom-left
    switch (e.kind) {
        case Ev::Down:
            return in.TouchBegin(e.id, p);
        case Ev::Move:
            return in.TouchMove(e.id, p);
        case Ev::Up:
            return in.TouchEnd(e.id);
        case Ev::Cancel:
            return in.TouchCancel(e.id);
        case Ev::MouseDown:
            return in.MouseDown(e.id, p);
        case Ev::MouseMove:
            return in.MouseMove(p);
        case Ev::MouseUp:
            return in.MouseUp(e.id, p);
    }
}

// Draws a Button and a RepeatButton over the same rect and compares their answers pass by pass.
// Button is true in the pass that sees the release, if press and release were both inside;
// RepeatButton is true in each pass where a press that began inside is still held inside.
TEST(GuiButtons, ClickNeedsPressAndReleaseInsideAndShowsOnlyInTheReleasePass) {
    // A tap within one frame gives the same strings as a slow one: the press shows in the first
    // pass and the release is held over to the second. Sliding out and back in pauses RepeatButton
    // ("1010") but does not lose the click.
    const std::vector<ClickCase> cases = {
        {"touch tap", {{{Ev::Down, 0, kIn}}, {{Ev::Up, 0}}, {}}, "010", "100"},
        {"tap within one frame", {{{Ev::Down, 0, kIn}, {Ev::Up, 0}}, {}, {}}, "010", "100"},
        {"dragged out before release",
         {{{Ev::Down, 0, kIn}}, {{Ev::Move, 0, kOut}}, {{Ev::Up, 0}}},
         "000",
         "100"},
        {"pressed outside, slid in",
         {{{Ev::Down, 0, kOut}}, {{Ev::Move, 0, kIn}}, {{Ev::Up, 0}}},
         "000",
         "000"},
        {"out and back in",
         {{{Ev::Down, 0, kIn}}, {{Ev::Move, 0, kOut}}, {{Ev::Move, 0, kIn2}}, {{Ev::Up, 0}}},
         "0001",
         "1010"},
        {"inside the unscaled rect only",
         {{{Ev::Down, 0, kVirtualOnly}}, {{Ev::Up, 0}}},
         "00",
         "00"},
        {"canceled touch", {{{Ev::Down, 0, kIn}}, {{Ev::Cancel, 0}}, {}}, "000", "100"},
        {"second finger taps while the first holds outside",
         {{{Ev::Down, 0, kOut}}, {{Ev::Down, 1, kIn}}, {{Ev::Up, 1}}, {{Ev::Up, 0}}},
         "0010",
         "0100"},
        {"finger id reused",
         {{{Ev::Down, 0, kOut}}, {{Ev::Up, 0}}, {{Ev::Down, 0, kIn}}, {{Ev::Up, 0}}},
         "0001",
         "0010"},
        {"mouse click", {{{Ev::MouseDown, 0, kIn}}, {{Ev::MouseUp, 0, kIn}}, {}}, "010", "100"},
        {"mouse released outside",
         {{{Ev::MouseDown, 0, kIn}}, {{Ev::MouseUp, 0, kOut}}},
         "00",
         "10"},
        {"mouse pressed outside",
         {{{Ev::MouseDown, 0, kOut}}, {{Ev::MouseUp, 0, kIn}}},
         "00",
         "00"},
        {"mouse dragged out and back",
         {{{Ev::MouseDown, 0, kIn}},
          {{Ev::MouseMove, 0, kOut}},
          {{Ev::MouseMove, 0, kIn2}},
          {{Ev::MouseUp, 0, kIn2}}},
         "0001",
         "1010"},
        {"right mouse button", {{{Ev::MouseDown, 1, kIn}}, {{Ev::MouseUp, 1, kIn}}}, "00", "00"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps a finger left down by one script out of the next.
        GuiRig rig;
        std::string clicks, repeats, pressed;
        rig.panel->draw = [&](Gui& g) {
            // The scale is set again in each pass because a frame starts from the identity matrix.
            g.ScaleMatrix(2, 2);
            clicks += g.Button({100, 100, 200, 100}, "Go") ? '1' : '0';
            repeats += g.RepeatButton({100, 100, 200, 100}, "Hold") ? '1' : '0';
            // The list is new in each frame, so the item can be found only after Button has
            // recorded it in this pass.
            pressed += g.FindText("Go")->pressed ? '1' : '0';
        };
        for (const auto& frame : c.frames)
            rig.Frame([&](InputState& in) {
                for (const Ev& e : frame) Apply(e, in);
            });
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(repeats, c.repeats);
        // The pressed flag on the Button's item follows the same rule as RepeatButton's answer, so
        // it is already off in the pass that reports the click.
        EXPECT_EQ(pressed, c.repeats);
    }
}

// The rect is what the caller passes, before the matrix; expect is the place on screen. The uv
// rect gives the shown part of the picture as offset and size in 0..1.
struct FitCase {
    const char* name;
    int texW, texH;
    ScaleMode mode;
    Vec2 scale;  // GUI matrix
    Rect rect;
    Rect expect;
    Rect uv;
};

TEST(GuiDrawTexture, ModesPlaceThePictureOnScreen) {
    // In "wide fit", 200x100 in a 100x100 rect takes the full width and a height of 50, centred by
    // (100 - 50) / 2 = 25. "Wide crop" fills the rect and cuts the picture instead: half its width
    // shows, starting at 0.25. A 0x0 picture has no shape to keep, so it fills the rect.
    const std::vector<FitCase> cases = {
        {"wide fit",
         200,
         100,
         ScaleMode::ScaleToFit,
         {1, 1},
         {0, 0, 100, 100},
         {0, 25, 100, 50},
         {0, 0, 1, 1}},
        {"tall fit",
         100,
         200,
         ScaleMode::ScaleToFit,
         {1, 1},
         {10, 0, 100, 100},
         {35, 0, 50, 100},
         {0, 0, 1, 1}},
        // The fit is made on screen: a square picture in a rect stretched 2:1 stays square.
        {"fit under a stretched matrix",
         100,
         100,
         ScaleMode::ScaleToFit,
         {2, 1},
         {0, 0, 100, 100},
         {50, 0, 100, 100},
         {0, 0, 1, 1}},
        {"stretch",
         200,
         100,
         ScaleMode::StretchToFill,
         {1, 1},
         {10, 10, 100, 100},
         {10, 10, 100, 100},
         {0, 0, 1, 1}},
        {"wide crop",
         200,
         100,
         ScaleMode::ScaleAndCrop,
         {1, 1},
         {0, 0, 100, 100},
         {0, 0, 100, 100},
         {0.25f, 0, 0.5f, 1}},
        {"tall crop",
         100,
         200,
         ScaleMode::ScaleAndCrop,
         {1, 1},
         {0, 0, 100, 100},
         {0, 0, 100, 100},
         {0, 0.25f, 1, 0.5f}},
        {"empty picture fills",
         0,
         0,
         ScaleMode::ScaleToFit,
         {1, 1},
         {0, 0, 100, 50},
         {0, 0, 100, 50},
         {0, 0, 1, 1}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gui gui;
        Texture tex("T", c.texW, c.texH);
        gui.ScaleMatrix(c.scale.x, c.scale.y);
        gui.DrawTexture(c.rect, &tex, c.mode);
        const GuiItem& item = gui.DisplayList().at(0);
        EXPECT_EQ(item.rect, c.expect);
        EXPECT_EQ(item.texCoords, c.uv);
        // The caller's rect is kept as given, even where the mode or the matrix moved the drawn
        // one.
        EXPECT_EQ(item.virtualRect, c.rect);
    }
}

TEST(GuiLifetime, CreatedGuiLeavesTheEngineWhenDestroyed) {
    GuiRig rig(2000, 1000);
    EXPECT_EQ(&Gui::Of(rig.engine), rig.gui.get());
    EXPECT_EQ(rig.gui->screenWidth(), 2000);
    EXPECT_EQ(rig.gui->screenHeight(), 1000);
    rig.gui.reset();
    EXPECT_EQ(rig.engine.Get<Gui>(), nullptr);
    rig.panel->draw = nullptr;
    rig.Frame();  // would call into the freed Gui if it were still listed
    // The subsystem that remains is not the Gui, since Get has already returned null for it.
    EXPECT_EQ(rig.engine.subsystems().size(), 1u);
}

TEST(GuiLifetime, InstallOncePerEngineEvenAtAReusedAddress) {
    // Counts the Gui's entries in the subsystem list, so an Install that added it twice would give
    // 2.
    auto count = [](Engine& e) {
        const auto& s = e.subsystems();
        return std::count(s.begin(), s.end(), e.Get<Gui>());
    };
    // Building both engines in this storage with placement new guarantees the same address, which
    // the heap would not. It also means that each destructor has to be called by hand.
    alignas(Engine) unsigned char storage[sizeof(Engine)];
    Engine* first = new (storage) Engine;
    Gui::Install(*first);
    Gui::Install(*first);
    EXPECT_EQ(count(*first), 1);
    first->~Engine();

    // A new engine where the old one was: it gets its own Gui, and the old one must not reach
    // into it when it is let go.
    Engine* second = new (storage) Engine;
    // Anything remembered by engine address would show up here as a Gui that nobody installed.
    EXPECT_EQ(second->Get<Gui>(), nullptr);
    Gui::Install(*second);
    ASSERT_NE(second->Get<Gui>(), nullptr);
    EXPECT_EQ(count(*second), 1);
    EXPECT_EQ(second->subsystems().size(), 1u);
    // Runs a frame so that the installed Gui is used as well as listed.
    second->Frame(1.0 / 60.0);
    second->~Engine();
}

}  // namespace

TEST(GuiClicks, OnePressClicksOneButtonAndAPressFromTheLastSceneClicksNothing) {
    test::GuiRig rig;
    int first = 0, second = 0;
    const Rect r{100, 100, 200, 100};
    // A page that opens under the finger is drawn in the same place in the same pass.
    rig.panel->draw = [&](Gui& g) {
        // Both buttons cover the same rect, and the one called first takes the click; the second
        // must see nothing in that pass.
        first += g.Button(r, "Open");
        second += g.Button(r, "Under it");
    };
    // This is 150 below the top, halfway down the button's span of 100 to 200.
    const Vec2 at{200, 800 - 150};  // bottom-left origin
    rig.Frame([&](InputState& in) { in.TouchBegin(0, at); });
    rig.Frame([&](InputState& in) { in.TouchEnd(0); });
    rig.Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // Down before a scene change, up after it: the new screen sees no click.
    rig.Frame([&](InputState& in) { in.TouchBegin(1, at); });
    // Called by hand between press and release. Finger 1 is still down in the InputState, but its
    // press no longer counts for a click.
    rig.gui->SceneLoaded(rig.engine);
    rig.Frame([&](InputState& in) { in.TouchEnd(1); });
    rig.Frame();
    EXPECT_EQ(first, 1);
    // The next press works as ever.
    rig.Frame([&](InputState& in) { in.TouchBegin(2, at); });
    rig.Frame([&](InputState& in) { in.TouchEnd(2); });
    EXPECT_EQ(first, 2);
}

TEST(GuiDisplayList, EachItemNamesTheComponentWhosePassDrewIt) {
    test::GuiRig rig;
    rig.panel->draw = [](Gui& g) { g.Label({0, 0, 10, 10}, "mine"); };
    // The second panel sits on an object of its own, and each pass must stamp its items with its
    // own component.
    auto& other = rig.engine.CreateObject("Other").AddComponent<test::Panel>();
    other.draw = [](Gui& g) { g.Label({0, 0, 10, 10}, "theirs"); };
    rig.Frame();
    ASSERT_NE(rig.gui->FindText("mine"), nullptr);
    EXPECT_EQ(rig.gui->FindText("mine")->by, rig.panel);
    EXPECT_EQ(rig.gui->FindText("theirs")->by, &other);
    EXPECT_EQ(rig.engine.guiCaller(), nullptr) << "outside the passes";
}

// On a wider screen than the layout a fitted box keeps its shape; what its object writes inside
// it must stay on the box, whichever of the object's components writes it.
TEST(GuiPlace, AnItemInsideItsObjectsFittedPictureStaysOnThePicture) {
    struct Case {
        const char* name;
        float sx;  // the virtual screen's stretch in x (y is 1)
        bool sameObject;
        Rect expect;
    };
    // At stretch 2 the picture's rect is {2000,0,400,100} on screen, and the 200x100 picture
    // fitted into it is centred at x = 2100. The caption follows to 2100 and keeps its width of
    // 100. With no anchor the matrix alone applies, giving {2000,0,200,50}.
    const std::vector<Case> cases = {
        {"same object, wide screen", 2, true, {2100, 0, 100, 50}},
        {"another object's picture is no anchor", 2, false, {2000, 0, 200, 50}},
        {"the layout's shape moves nothing", 1, true, {1000, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiRig rig(int(1280 * c.sx), 800);
        Texture box("Box", 200, 100);
        rig.panel->draw = [&](Gui& g) {
            g.ScaleMatrix(c.sx, 1);
            g.DrawTexture({1000, 0, 200, 100}, &box);
        };
        // The caption is drawn by a second Panel in either case, so the picture has to be matched
        // through the object and not through the component.
        GameObject& writer = c.sameObject ? rig.panel->gameObject() : rig.engine.CreateObject("W");
        auto& caption = writer.AddComponent<test::Panel>();
        caption.draw = [&](Gui& g) {
            g.ScaleMatrix(c.sx, 1);
            g.Label({1000, 0, 100, 50}, "CAPTION");
        };
        rig.Frame();
        ASSERT_NE(rig.gui->FindText("CAPTION"), nullptr);
        EXPECT_EQ(rig.gui->FindText("CAPTION")->rect, c.expect);
    }
}
