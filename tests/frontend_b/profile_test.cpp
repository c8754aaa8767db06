// The profile name: the entry panel until a name is stored, the confirm button, name labels.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/CheckName.h"
#include "game/frontend/GetName.h"
#include "game/frontend/SaveName.h"

using namespace apex;
using front_test::Rig;

namespace {

// The menu contents, the entry panel with its input and confirm button, and the gate.
struct NameScreen {
    Rig& rig;
    GameObject* contents[2];
    GameObject* panel;
    UiInputField* field;
    SaveName* confirm;
    GameObject* gate;

    explicit NameScreen(Rig& r) : rig(r) {
        // The contents, the panel and the gate all start inactive, so whatever is shown later was
        // switched on by the gate or the confirm button.
        contents[0] = &rig.Dormant("TopBar");
        contents[1] = &rig.Dormant("Hub");
        panel = &rig.Dormant("ProfilePanel");
        field = &rig.engine.CreateObject("NameInput", panel).AddComponent<UiInputField>();
        // The same constant the confirm button compares with, so the untouched prompt is not taken
        // for a name.
        field->placeholder = SaveName::kPrompt;
        confirm = &rig.engine.CreateObject("Confirm", panel).AddComponent<SaveName>();
        confirm->InputField = field;
        confirm->warningText = "Please type a name";
        confirm->MenuContents = {contents[0], contents[1]};
        confirm->NameContent = panel;
        // Dormant because CheckName decides when it is activated; its fields have to be filled in
        // before that.
        gate = &rig.Dormant("Gate");
        auto& check = gate->AddComponent<CheckName>();
        check.MenuContents = {contents[0], contents[1]};
        check.NameContent = panel;
    }
    bool MenuShown() const { return contents[0]->activeSelf() && contents[1]->activeSelf(); }
};

}  // namespace

TEST(ProfileName, ThePanelShowsUntilANameIsStoredThenTheMenuEveryTime) {
    Rig rig;
    NameScreen s(rig);
    // The choice is made within this call, so no frame is needed before the checks.
    s.gate->SetActive(true);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_FALSE(s.MenuShown());

    s.field->text = "Ann";
    s.confirm->OnClick();
    EXPECT_EQ(rig.store.GetString("ProfileName"), "Ann");
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_TRUE(s.MenuShown());

    // The menu shown again later: the gate opens the contents, not the panel.
    for (GameObject* o : s.contents) o->SetActive(false);
    // The object has to go off and on again, since the check runs on activation and not while it
    // stays active.
    s.gate->SetActive(false);
    s.gate->SetActive(true);
    EXPECT_TRUE(s.MenuShown());
    EXPECT_FALSE(s.panel->activeSelf());
}

TEST(ProfileName, ThePromptAnEmptyEntryAndTheWarningAreRefused) {
    // The first text is the prompt itself and the last is the warning the button writes into the
    // field. Without the last case, a second press would store the warning as the player's name.
    for (const char* typed : {"Tap here to type", "", "Please type a name"}) {
        SCOPED_TRACE(typed);
        Rig rig;
        NameScreen s(rig);
        s.gate->SetActive(true);
        s.field->text = typed;
        s.confirm->OnClick();
        EXPECT_EQ(s.field->text, "Please type a name");
        s.confirm->OnClick();  // again, with the warning still there
        EXPECT_EQ(s.field->text, "Please type a name");
        EXPECT_FALSE(rig.store.HasKey("ProfileName"));
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_FALSE(s.MenuShown());
    }
}

TEST(ProfileName, AnyOtherTextIsStoredAsTyped) {
    // Nothing is trimmed and case matters: three spaces are a name, and "tap here to type" differs
    // from the prompt by its capital letter. "Player" is accepted although labels also show it
    // when no name is stored.
    for (const char* typed : {"   ", "Player", "tap here to type"}) {
        SCOPED_TRACE(typed);
        Rig rig;
        NameScreen s(rig);
        s.gate->SetActive(true);
        s.field->text = typed;
        s.confirm->OnClick();
        EXPECT_EQ(rig.store.GetString("ProfileName"), typed);
        EXPECT_TRUE(s.MenuShown());
    }
}

TEST(ProfileName, APromptInTheFieldGoesWhenThePlayerTapsIntoIt) {
    // The field does not select its text on focus, so typing would add to the warning.
    Rig rig;
    NameScreen s(rig);
    // Gives the field a place to be hit. Click() aims at its middle, x = 340 + 300 = 640 and y =
    // 300 + 45 = 345, which is 800 - 345 = 455 in input coordinates, where y runs upwards.
    s.field->rect = {340, 300, 600, 90};
    s.gate->SetActive(true);
    // Nothing was typed, so this puts the warning into the field.
    s.confirm->OnClick();
    ASSERT_EQ(s.field->text, "Please type a name");
    rig.Click(s.field->rect);
    rig.Frame();
    EXPECT_TRUE(s.field->focused);
    EXPECT_EQ(s.field->text, "");
    rig.Frame([](InputState& in) { in.KeyDown("b"); });
    rig.Frame([](InputState& in) { in.KeyUp("b"); });
    // Exactly "b": had the tap not emptied the field, the letter would have been added to the
    // warning.
    EXPECT_EQ(s.field->text, "b");
}

TEST(ProfileName, LabelsShowTheNameWhenEnabledAndArentRefreshed) {
    Rig rig;
    NameScreen s(rig);
    auto label = [&](const char* name) {
        // Created dormant so that myLabel is set before SetActive(true), the moment at which
        // GetName reads the stored name.
        GameObject& o = rig.Dormant(name);
        auto& text = o.AddComponent<UiLabel>();
        o.AddComponent<GetName>().myLabel = &text;
        o.SetActive(true);
        return &text;
    };
    UiLabel* before = label("Before");
    // With no name stored, the label falls back to "Player".
    EXPECT_EQ(before->text, "Player");
    s.field->text = "Bo";
    s.confirm->OnClick();
    EXPECT_EQ(before->text, "Player");
    // The label enabled after the save shows "Bo", while the earlier one keeps its text because it
    // was not enabled again.
    EXPECT_EQ(label("After")->text, "Bo");
}
