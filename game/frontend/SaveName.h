#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// The confirm button of the name entry panel: stores the typed name as "ProfileName" and
// opens the menu contents. The input's prompt, an empty entry and the warning are refused.
class SaveName : public apex::Component {
    APEX_COMPONENT(SaveName)
  public:
    static constexpr const char* kPrompt = "Tap here to type";

    apex::UiInputField* InputField = nullptr;  ///< where the name is typed
    std::string warningText;
    std::vector<apex::GameObject*> MenuContents;
    apex::GameObject* NameContent = nullptr;
    // Where the warning is shown, below the field; without one it goes into the field.
    apex::UiLabel* WarningLabel = nullptr;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();

  protected:
    // The input keeps its text when tapped into, so the prompt or the warning would end up in
    // front of the typed name: it goes as the player starts typing.
    void OnFrame() override;
};
