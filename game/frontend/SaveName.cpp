#include "game/frontend/SaveName.h"

#include "game/frontend/UiMessages.h"
#include "platform/store/SavedStore.h"

void SaveName::Fields(apex::FieldVisitor& f) {
    f("InputField", InputField);
    f("warningText", warningText);
    f("MenuContents", MenuContents);
    f("NameContent", NameContent);
}

void SaveName::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &SaveName::OnClick);
}

void SaveName::OnClick() {
    if (!InputField) return;
    const std::string t = InputField->text;
    if (t == kPrompt || t.empty() || t == warningText) {
        InputField->text = warningText;
        return;
    }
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
