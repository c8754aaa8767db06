#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The way out of a scene that has no pause screen (free ride): the back key (Escape) or a
// button in the top-right corner loads `scene`, with the click cue.
class BackToMenu : public apex::Component {
    APEX_COMPONENT(BackToMenu)
  public:
    std::string scene = "Menu";
    apex::Rect buttonR{1130, 20, 130, 56};  // virtual units
    apex::GuiStyle* buttonStyle = nullptr;
    std::string label = "Menu";

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
    void OnGui() override;

  private:
    void Leave();
    bool leaving_ = false;
};
