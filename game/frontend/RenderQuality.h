#pragma once
#include "platform/core/Component.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// The settings screen's graphics button: each click steps the 3D scene's render scale through
// automatic, 100 %, 75 % and 50 %, saves it, and shows the choice in the button's caption.
class RenderQuality : public apex::Component {
    APEX_COMPONENT(RenderQuality)
  public:
    apex::UiButton* button = nullptr;
    int percent = 0;  ///< the choice in the store; 0 automatic

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;
    void OnClick();

  protected:
    void OnEnable() override;

  private:
    void Show();
};
