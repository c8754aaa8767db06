// UI elements stand where their objects are: a parent or a clip that moves an object slides
// what it shows, and clicks follow.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ScreenPicture.h"
#include "tests/ui/UiRig.h"

using namespace apex;
using apex::test::ClickProbe;
using apex::test::Ev;
using apex::test::UiRig;

namespace {

constexpr Rect kRect{100, 200, 300, 100};

// Where each kind of element is drawn (virtual units) once its object and parent stand where
// the case says; a ScreenPicture reports it as its screen rectangle.
TEST(UiFollow, EveryKindOfElementMovesWithItsObjectsWorldPosition) {
    struct Case {
        const char* what;
        Vec3 parent, own;  // positions: the parent's, the element object's local one
        Rect want;
    } cases[] = {
        {"at the origin: exactly its rect", {0, 0, 0}, {0, 0, 0}, kRect},
        {"parent to the left", {-300, 0, 0}, {0, 0, 0}, {-200, 200, 300, 100}},
        {"parent up: y is up", {0, 50, 0}, {0, 0, 0}, {100, 150, 300, 100}},
        {"parent and own add up", {100, 0, 0}, {20, -10, 0}, {220, 210, 300, 100}},
        {"depth does not move it", {0, 0, 40}, {0, 0, 0}, kRect},
        {"wholly off the screen", {-1280, 0, 0}, {0, 0, 0}, {-1180, 200, 300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiRig rig(2560, 1600);  // not the virtual size, so the scale is seen too
        Texture plate("Plate", 4, 4);
        GameObject& panel = rig.engine.CreateObject("Panel");
        panel.transform().SetPosition(c.parent);
        auto child = [&](const std::string& name) -> GameObject& {
            GameObject& o = rig.engine.CreateObject(name, &panel);
            o.transform().SetLocalPosition(c.own);
            return o;
        };
        auto& label = child("Label").AddComponent<UiLabel>();
        label.text = "label";
        auto& button = child("Button").AddComponent<UiButton>();
        button.caption = "button";
        auto& toggle = child("Toggle").AddComponent<UiToggle>();
        toggle.caption = "toggle";
        auto& field = child("Field").AddComponent<UiInputField>();
        field.text = "field";
        auto& picture = child("Picture").AddComponent<ScreenPicture>();
        picture.texture = &plate;
        label.rect = button.rect = toggle.rect = field.rect = picture.rect = kRect;
        rig.Frame();
        for (const char* text : {"label", "button", "toggle"}) {
            const GuiItem* item = rig.gui->FindText(text);
            ASSERT_NE(item, nullptr) << text;
            EXPECT_EQ(item->virtualRect, c.want) << text;
        }
        const GuiItem* typed = rig.gui->FindText("field");
        ASSERT_NE(typed, nullptr);
        EXPECT_FLOAT_EQ(typed->virtualRect.y, c.want.y) << "the field's text rides along";
        EXPECT_EQ(picture.ScreenRect(),
                  (Rect{c.want.x * 2, c.want.y * 2, c.want.width * 2, c.want.height * 2}));
    }
}

TEST(UiFollow, ClicksAndHitsFollowAnObjectAsItMoves) {
    UiRig rig;
    GameObject& panel = rig.engine.CreateObject("Panel");
    GameObject& play = rig.engine.CreateObject("Play", &panel);
    auto& button = play.AddComponent<UiButton>();
    button.rect = kRect;
    button.caption = "play";
    auto& probe = play.AddComponent<ClickProbe>();
    auto& pad = rig.engine.CreateObject("Pad", &panel).AddComponent<ScreenPicture>();
    pad.rect = kRect;
    const Vec2 where{250, 250}, moved{650, 250};

    rig.Click(where);
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_TRUE(pad.HitTest(rig.Pixels(where)));

    // The panel slides 400 to the right, a step a frame, as a clip would move it.
    for (int x = 100; x <= 400; x += 100) {
        panel.transform().SetPosition({float(x), 0, 0});
        rig.Frame();
        const GuiItem* drawn = rig.gui->FindText("play");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->virtualRect,
                  (Rect{kRect.x + float(x), kRect.y, kRect.width, kRect.height}));
    }
    rig.Click(where);
    EXPECT_EQ(probe.clicks, 1) << "nothing is left where it was";
    EXPECT_FALSE(pad.HitTest(rig.Pixels(where)));
    rig.Click(moved);
    EXPECT_EQ(probe.clicks, 2);
    EXPECT_TRUE(pad.HitTest(rig.Pixels(moved)));
}

}  // namespace
