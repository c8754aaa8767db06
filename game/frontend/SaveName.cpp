/*
 * Checks the typed name on a click, then either refuses it and leaves the panel open, or saves it
 * and swaps the panel for the menu. Between clicks, OnFrame empties a focused field that still
 * holds the prompt or the warning.
 */
#include "game/frontend/SaveName.h"

#include "game/frontend/UiMessages.h"
#include "platform/store/SavedStore.h"

void SaveName::Fields(apex::FieldVisitor& f) {
    f("InputField", InputField);
    f("warningText", warningText);
    f("MenuContents", MenuContents);
    f("NameContent", NameContent);
    f("WarningLabel", WarningLabel);
}

void SaveName::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &SaveName::OnClick);
}

void SaveName::OnClick() {
    if (!InputField) return;
    const std::string t = InputField->text;
    // Without a WarningLabel the warning sits in the field itself, so a second click would save it
    // as the name if it were not refused here.
    if (t == kPrompt || t.empty() || t == warningText) {
        // Beside the field the player need not clear the warning before typing.
        if (WarningLabel)
            WarningLabel->text = warningText;
        else
            InputField->text = warningText;
        return;
    }
    if (WarningLabel) WarningLabel->text.clear();
    if (auto* store = engine().Get<apex::SavedStore>()) store->SetString("ProfileName", t);
    for (apex::GameObject* o : MenuContents)
        if (o) o->SetActive(true);
    if (NameContent) NameContent->SetActive(false);
}

void SaveName::OnFrame() {
    if (InputField && InputField->focused &&
        (InputField->text == kPrompt || InputField->text == warningText))
        InputField->text.clear();
}
