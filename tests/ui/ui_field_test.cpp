/*
 * Drives two text fields and a button through simulated clicks, key lists and frames, then
 * compares their text, focus flags and draw list with what is expected. A click gives a field the
 * focus, keys then edit the focused field, and the next frame shows the result. Focus is therefore
 * the state that ties the tests together, and they check who gains it, who loses it and what is
 * drawn while it is held. Each test, and each row of the typing table, builds its own Entry, so no
 * focus or text carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/UiRig.h"

using namespace apex;
using apex::test::UiRig;

namespace {

// Each point must stay inside its element's rect in Entry: 150, 520 lies in the name field's x 100
// to 400 and y 500 to 560. kNothing lies outside all three.
constexpr Vec2 kNameField{150, 520}, kTeam{150, 620}, kGo{650, 150}, kNothing{1000, 700};

// rig has to stay the first member: members are initialised in the order they are declared, and
// the references below it come from calls on rig.
struct Entry {
    UiRig rig;
    UiInputField& name = rig.Add<UiInputField>("Name", {100, 500, 300, 60});
    UiInputField& team = rig.Add<UiInputField>("Team", {100, 600, 300, 60});
    UiButton& go = rig.Add<UiButton>("Go", {600, 100, 100, 100});
};

// One row: the text before, the keys pressed, the text and focus after. A limit of 0 means no
// limit.
struct TypeCase {
    const char* name;
    int limit;
    std::string before;
    std::vector<std::string> keys;
    std::string after;
    bool focused = true;
};

TEST(UiInputField, TypingEditsTheFocusedField) {
    const std::vector<TypeCase> cases = {
        {"letters", 16, "", {"b", "o", "b"}, "bob"},
        {"either shift makes capitals",
         16,
         "",
         {"+left shift", "b", "-left shift", "o", "+right shift", "b", "-right shift", "y"},
         "BoBy"},
        {"digits and space", 16, "", {"r", "1", "space", "2"}, "r1 2"},
        {"backspace", 16, "bob", {"backspace", "x"}, "box"},
        {"backspace on nothing", 16, "", {"backspace", "a"}, "a"},
        {"up to the limit", 3, "", {"a", "b", "c", "d"}, "abc"},
        {"room again after backspace", 3, "", {"a", "b", "c", "backspace", "e"}, "abe"},
        {"a text longer than the limit is kept", 2, "abc", {"d"}, "abc"},
        {"no limit", 0, "", {"a", "b", "c", "d"}, "abcd"},
        {"keys that type nothing", 16, "a", {"tab", "left", "escape", "[1]"}, "a"},
        {"return ends the editing", 16, "", {"a", "return", "b"}, "a", false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entry e;
        e.name.characterLimit = c.limit;
        // Set directly and not typed, so a row can start beyond its limit: "abc" with limit 2 must
        // stay whole while the "d" is refused.
        e.name.text = c.before;
        e.rig.Click(kNameField);
        // Without focus the keys would go nowhere and the checks below would only repeat that
        // failure, so the test stops here.
        ASSERT_TRUE(e.name.focused);
        e.rig.Keys(c.keys);
        EXPECT_EQ(e.name.text, c.after);
        EXPECT_EQ(e.name.focused, c.focused);
        EXPECT_EQ(e.team.text, "");
    }
}

TEST(UiInputField, FocusFollowsClicks) {
    Entry e;
    e.rig.Keys({"a"});
    EXPECT_EQ(e.name.text, "") << "nothing is focused before a click";

    e.rig.Click(kNameField);
    e.rig.Click(kTeam);
    EXPECT_FALSE(e.name.focused);
    EXPECT_TRUE(e.team.focused);
    e.rig.Keys({"b"});
    EXPECT_EQ(e.name.text, "");
    EXPECT_EQ(e.team.text, "b");

    e.rig.Click(kNothing);
    EXPECT_FALSE(e.team.focused) << "a click on nothing";
    e.rig.Click(kTeam);
    e.rig.Click(kGo);
    EXPECT_FALSE(e.team.focused) << "a click on a button";

    // A press that began on the field and slid off it is no click: the field does not focus.
    e.rig.Frame(std::vector<test::Ev>{{test::Ev::Down, kNameField}});
    // The release comes in a frame of its own, at another point than the press.
    e.rig.Frame(std::vector<test::Ev>{{test::Ev::Up, kNothing}});
    EXPECT_FALSE(e.name.focused);

    // Hidden, it loses the focus and with it the keys, also once shown again.
    e.rig.Click(kNameField);
    e.name.gameObject().SetActive(false);
    e.rig.Keys({"c"});
    e.name.gameObject().SetActive(true);
    e.rig.Keys({"d"});
    EXPECT_FALSE(e.name.focused);
    EXPECT_EQ(e.name.text, "");
}

TEST(UiInputField, ShowsPlaceholderDimmedUntilThereIsTextAndACaretWhileFocused) {
    Entry e;
    Texture box("Box", 4, 4);
    GuiStyle look("Look");
    look.textColor = {1, 0.5f, 0, 0.8f};
    look.fontSize = 28;
    look.alignment = TextAnchor::MiddleRight;
    e.name.background = &box;
    e.name.style = &look;
    e.name.placeholder = "Your name";
    const Gui& gui = *e.rig.gui;
    // Looks the items up anew on each call, since a new frame may change the list. Take the label
    // again after each Frame.
    auto labelOf = [&]() -> const GuiItem& {
        // The field draws its background, then one label.
        const auto& list = gui.DisplayList();
        const auto at = std::find_if(list.begin(), list.end(),
                                     [](const GuiItem& i) { return i.texture != nullptr; });
        EXPECT_NE(at, list.end());
        EXPECT_EQ(at->texture, &box);
        EXPECT_EQ(at->rect, e.name.rect);
        EXPECT_EQ(at + 1 < list.end() ? (at + 1)->kind : GuiItem::Kind::Texture,
                  GuiItem::Kind::Label);
        return *(at + 1);
    };

    e.rig.Frame();
    const GuiItem& placeholder = labelOf();
    EXPECT_EQ(placeholder.text, "Your name");
    ASSERT_NE(placeholder.style, nullptr);
    EXPECT_NE(placeholder.style, &look);
    // Half of the style's own alpha: 0.8 becomes 0.4.
    EXPECT_FLOAT_EQ(placeholder.style->textColor.w, 0.4f);
    EXPECT_EQ(Vec3(placeholder.style->textColor), Vec3(1, 0.5f, 0));
    EXPECT_EQ(placeholder.style->fontSize, 28);
    EXPECT_EQ(placeholder.style->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(look.textColor.w, 0.8f) << "the field's own style stays as it was";
    // The other, unstyled field dims the default look.
    const GuiItem* other = gui.FindText("Enter name...");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->style, nullptr);
    EXPECT_LT(other->style->textColor.w, 1.0f);

    e.name.text = "Rider";
    e.rig.Frame();
    EXPECT_EQ(labelOf().text, "Rider");
    EXPECT_EQ(labelOf().style, &look);
    EXPECT_EQ(gui.FindText("Your name"), nullptr);

    e.rig.Click(kNameField);
    EXPECT_EQ(labelOf().text, "Rider|");
    // The field keeps its focus when its text is cleared, so the caret alone is shown, undimmed,
    // and not the placeholder.
    e.name.text.clear();
    e.rig.Frame();
    EXPECT_EQ(labelOf().text, "|");
    EXPECT_EQ(labelOf().style, &look);
}

}  // namespace
