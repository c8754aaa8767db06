#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// A button of its own that loads a scene, with the click cue: the menu's way into free ride,
// and free ride's way back, where the back key (`key`, e.g. "escape") does the same.
class SceneButton : public apex::Component {
    APEX_COMPONENT(SceneButton)
  public:
    std::string scene = "Menu";
    apex::Rect buttonR{1130, 20, 130, 56};  // virtual units (1280 x 800)
    apex::GuiStyle* buttonStyle = nullptr;
    std::string label = "Menu";
    std::string key;  // none: the button alone

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
    void OnGui() override;

  private:
    void Go();
    bool going_ = false;
};
