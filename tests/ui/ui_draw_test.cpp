/*
 * Checks what the UI puts on the Gui's display list. Elements are set up in code or loaded from
 * scene text, a frame is run, and the items it leaves are compared by kind, text, texture, style
 * and rect. Each item carries the rect it was given and the one in pixels, which shows the stretch
 * from the virtual 1280 x 800 screen. Further tests cover the UI system leaving the engine and how
 * an element's colour reaches its picture or text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ScreenPicture.h"
#include "tests/ui/UiRig.h"

using namespace apex;
using apex::test::Panel;
using apex::test::UiRig;

namespace {

// Takes a virtual rect to pixels. Both count y from the top, so unlike touch points it needs no
// flip.
Rect Scaled(const Rect& r, float sx, float sy) {
    return {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}

TEST(UiDrawing, DrawsLiveElementsByDepthThenCreationStretchedOverTheScreen) {
    UiRig rig(2560, 1600);
    Texture plate("Plate", 8, 4), box("Box", 4, 4), tick("Tick", 4, 4);
    GuiStyle big("Big");

    // Made first but deepest, so it must come out last of the UI's items.
    UiLabel& top = rig.Add<UiLabel>("Top", {0, 0, 1280, 60}, 3);
    top.text = "Lap 1/3";
    top.style = &big;
    UiButton& go = rig.Add<UiButton>("Go", {100, 200, 300, 100}, 1);
    go.image = &plate;
    go.caption = "Race";
    go.style = &big;
    UiToggle& sound = rig.Add<UiToggle>("Sound", {100, 400, 200, 50}, 1);
    sound.background = &box;
    sound.checkmark = &tick;
    sound.caption = "Sound";
    // Ghost, Off and Pad must each leave no item: one is inactive, one disabled, and one is not
    // drawn through the Gui.
    rig.Add<UiLabel>("Ghost", {0, 0, 10, 10}).text = "inactive";
    rig.engine.Find("Ghost")->SetActive(false);
    UiButton& off = rig.Add<UiButton>("Off", {0, 0, 10, 10});
    off.caption = "disabled";
    off.SetEnabled(false);
    rig.Add<ScreenPicture>("Pad", {0, 700, 100, 100});  // the renderer draws these itself
    // Drawn in the components' pass, after the UI has put its matrix back.
    rig.engine.CreateObject("Hud").AddComponent<Panel>().draw = [](Gui& g) {
        g.Label({10, 10, 100, 20}, "fps");
    };
    rig.Frame();

    // What one display item should be. Labels have no texture, and textures have no text.
    struct Want {
        GuiItem::Kind kind;
        std::string text;
        const Texture* texture;
        Rect virtualRect;
    };
    // Go and Sound share depth 1, so the one made first is drawn first. Within an element the
    // pictures come before the caption, which would otherwise be covered: the box, then the tick
    // on it, then the text.
    const std::vector<Want> want = {
        {GuiItem::Kind::Texture, "", &plate, go.rect},
        {GuiItem::Kind::Label, "Race", nullptr, go.rect},
        {GuiItem::Kind::Texture, "", &box, sound.rect},
        {GuiItem::Kind::Texture, "", &tick, sound.rect},
        {GuiItem::Kind::Label, "Sound", nullptr, sound.rect},
        {GuiItem::Kind::Label, "Lap 1/3", nullptr, top.rect},
        {GuiItem::Kind::Label, "fps", nullptr, {10, 10, 100, 20}},
    };
    const auto& list = rig.gui->DisplayList();
    // Stops the test on a wrong count: an extra item is caught here, and the loop below cannot run
    // past the end of a shorter list.
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i << " " << want[i].text);
        EXPECT_EQ(list[i].kind, want[i].kind);
        EXPECT_EQ(list[i].text, want[i].text);
        EXPECT_EQ(list[i].texture, want[i].texture);
        EXPECT_EQ(list[i].virtualRect, want[i].virtualRect);
        if (list[i].kind == GuiItem::Kind::Texture) {
            EXPECT_EQ(list[i].scaleMode, ScaleMode::StretchToFill);
        }
    }
    // The screen is twice the virtual size both ways, so {100, 200, 300, 100} doubles in every
    // number.
    EXPECT_EQ(list[0].rect, (Rect{200, 400, 600, 200}));
    EXPECT_EQ(list[1].style, &big);
    EXPECT_EQ(list[5].rect, (Rect{0, 0, 2560, 120}));
    EXPECT_EQ(list[6].rect, (Rect{10, 10, 100, 20})) << "the identity matrix is back";

    // Unticked there is no checkmark; a wide screen stretches x alone.
    sound.isOn = false;
    // x now scales by 1920 / 1280 = 1.5 and y by 1, so the lap label becomes {0, 0, 1920, 60}.
    rig.input.SetScreenSize(1920, 800);
    rig.Frame();
    const auto& now = rig.gui->DisplayList();
    // Searched by the texture's address, since a checkmark item has no text to find it by.
    EXPECT_EQ(
        std::count_if(now.begin(), now.end(), [&](const GuiItem& i) { return i.texture == &tick; }),
        0);
    const GuiItem* lap = rig.gui->FindText("Lap 1/3");
    ASSERT_NE(lap, nullptr);
    EXPECT_EQ(lap->rect, Scaled(top.rect, 1.5f, 1));
}

TEST(UiDrawing, ElementsComeFromSceneFiles) {
    UiRig rig;
    ComponentRegistry components;
    // The type names in the scene text are looked up here, and its asset names in the registry
    // filled below, so both must be ready before LoadText.
    RegisterUiComponents(components);
    AssetRegistry assets;
    assets.Add(std::make_unique<Texture>("Plate", 8, 4));
    assets.Add(std::make_unique<Texture>("Box", 4, 4));
    assets.Add(std::make_unique<Texture>("Tick", 4, 4));
    assets.Add(std::make_unique<GuiStyle>("Menu"));
    SceneLoader loader(rig.engine, components, assets);
    loader.LoadText(R"({"objects": [
        {"name": "Title", "components": [{"type": "UiLabel", "fields": {
            "text": "Garage", "rect": [0, 0, 1280, 80], "style": {"asset": "Menu"}, "depth": 4}}]},
        {"name": "Buy", "components": [{"type": "UiButton", "fields": {
            "rect": [900, 650, 300, 100], "image": {"asset": "Plate"}, "caption": "Buy",
            "style": {"asset": "Menu"}, "color": [1, 0.5, 0.5, 1], "depth": 2,
            "interactable": false}}]},
        {"name": "Music", "components": [{"type": "UiToggle", "fields": {
            "isOn": false, "rect": [100, 650, 200, 50], "background": {"asset": "Box"},
            "checkmark": {"asset": "Tick"}, "caption": "Music", "style": {"asset": "Menu"},
            "depth": 1}}]},
        {"name": "Name", "components": [{"type": "UiInputField", "fields": {
            "text": "Ana", "placeholder": "Who rides?", "characterLimit": 8,
            "rect": [100, 300, 400, 60], "background": {"asset": "Box"},
            "style": {"asset": "Menu"}, "depth": 3}}]}]})",
                    "garage.scene.json");
    // Assets are compared by pointer: an element must refer to the registry's own object, not to
    // one that merely looks alike.
    auto* menu = assets.Find<GuiStyle>("Menu");
    auto* box = assets.Find<Texture>("Box");

    auto* title = rig.engine.Find("Title")->GetComponent<UiLabel>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Garage");
    EXPECT_EQ(title->rect, (Rect{0, 0, 1280, 80}));
    EXPECT_EQ(title->style, menu);
    EXPECT_EQ(title->depth, 4);

    auto* buy = rig.engine.Find("Buy")->GetComponent<UiButton>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->rect, (Rect{900, 650, 300, 100}));
    EXPECT_EQ(buy->image, assets.Find<Texture>("Plate"));
    EXPECT_EQ(buy->caption, "Buy");
    EXPECT_EQ(buy->style, menu);
    EXPECT_EQ(buy->color, Vec4(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(buy->depth, 2);
    // A button made in code starts out interactable, so false can only have come from the scene.
    EXPECT_FALSE(buy->interactable);

    auto* music = rig.engine.Find("Music")->GetComponent<UiToggle>();
    ASSERT_NE(music, nullptr);
    // Likewise, a toggle starts ticked unless its fields say otherwise.
    EXPECT_FALSE(music->isOn);
    EXPECT_EQ(music->rect, (Rect{100, 650, 200, 50}));
    EXPECT_EQ(music->background, box);
    EXPECT_EQ(music->checkmark, assets.Find<Texture>("Tick"));
    EXPECT_EQ(music->caption, "Music");
    EXPECT_EQ(music->style, menu);
    EXPECT_EQ(music->depth, 1);

    auto* name = rig.engine.Find("Name")->GetComponent<UiInputField>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Ana");
    EXPECT_EQ(name->placeholder, "Who rides?");
    EXPECT_EQ(name->characterLimit, 8);
    EXPECT_EQ(name->rect, (Rect{100, 300, 400, 60}));
    EXPECT_EQ(name->background, box);
    EXPECT_EQ(name->style, menu);
    EXPECT_EQ(name->depth, 3);

    // Loaded elements draw and click like made ones.
    rig.Click({200, 670});
    EXPECT_TRUE(music->isOn);
    // "Ana" is the input field's text, drawn in place of its placeholder. Buy has a colour of its
    // own, yet its caption still uses the plain Menu style: a button's colour does not reach its
    // text.
    for (const char* text : {"Garage", "Buy", "Music", "Ana"}) {
        const GuiItem* item = rig.gui->FindText(text);
        ASSERT_NE(item, nullptr) << text;
        EXPECT_EQ(item->style, menu) << text;
    }
}

TEST(UiSystem, ProvidesItselfUntilDestroyed) {
    UiRig rig;
    // Kept only to compare addresses; after the reset below it must not be dereferenced.
    UiSystem* ui = rig.ui.get();
    EXPECT_EQ(rig.engine.Get<UiSystem>(), ui);
    // A reference to the engine's live list, not a copy, so the second search sees the removal.
    const auto& subs = rig.engine.subsystems();
    EXPECT_NE(std::find(subs.begin(), subs.end(), ui), subs.end());

    rig.ui.reset();
    EXPECT_EQ(rig.engine.Get<UiSystem>(), nullptr);
    EXPECT_EQ(std::find(subs.begin(), subs.end(), ui), subs.end());
    rig.Add<UiLabel>("Title", {0, 0, 100, 20}).text = "gone";
    // The engine must still run a frame without the UI; the label exists but nothing draws it.
    rig.Frame();
    EXPECT_EQ(rig.gui->FindText("gone"), nullptr);
}

}  // namespace

TEST(UiDrawing, AButtonsColourTintsItsPicture) {
    UiRig rig;
    Texture plate("Plate", 8, 4);
    UiButton& locked = rig.Add<UiButton>("Locked", {100, 200, 300, 100});
    locked.image = &plate;
    locked.color = {0.5f, 0.5f, 0.5f, 0.8f};
    rig.Frame();
    const GuiItem* item = nullptr;
    // The button's picture is picked out by its texture; item stays null if it was never drawn.
    for (const GuiItem& i : rig.gui->DisplayList())
        if (i.texture == &plate) item = &i;
    ASSERT_NE(item, nullptr);
    // The tint is the whole colour, alpha included, so 0.8 makes the picture partly see-through as
    // well as darker.
    EXPECT_EQ(item->tint, locked.color);
}

TEST(UiDrawing, ALabelsColourTintsItsStyleAndLeavesTheStyleAlone) {
    UiRig rig;
    GuiStyle gear("Gear");
    gear.textColor = {1, 1, 1, 0.5f};
    UiLabel& label = rig.Add<UiLabel>("Gear", {100, 200, 300, 100});
    label.text = "3";
    label.style = &gear;
    label.color = {0, 1, 0, 1};
    rig.Frame();
    const GuiItem* item = rig.gui->FindText("3");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->style, nullptr);
    // The two colours are multiplied part by part: {0, 1, 0, 1} times {1, 1, 1, 0.5} gives {0, 1,
    // 0, 0.5}, so the style's own alpha still counts.
    EXPECT_EQ(item->style->textColor, Vec4(0, 1, 0, 0.5f));
    // Other elements may share a style, so the tinted one has to be a separate object.
    EXPECT_EQ(gear.textColor, Vec4(1, 1, 1, 0.5f));
    // All ones changes nothing when multiplied, so the item is expected to point at gear itself,
    // with no tinted style in between.
    label.color = Vec4(1);
    rig.Frame();
    // Looked up again because the item found earlier belongs to the previous frame's list.
    EXPECT_EQ(rig.gui->FindText("3")->style, &gear);
}
