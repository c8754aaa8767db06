#pragma once
#include "game/frontend/MenuSupport.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The frame of an immediate-mode showroom: logo, balance and experience, arrows that step the
// shown item ("fwd" and "Back" to `bikeManager`) and the way back to "Menu".
class GarageGUI : public apex::Component {
    APEX_COMPONENT(GarageGUI)
  public:
    float native_width = 1280;
    float native_height = 800;
    apex::Rect R_ArrowR;
    apex::Rect L_ArrowR;
    apex::GuiStyle* L_Arrow = nullptr;
    apex::GuiStyle* R_Arrow = nullptr;
    apex::Rect CreditR;
    apex::Texture* Credit = nullptr;
    apex::Rect XPr;
    apex::Texture* XP = nullptr;
    apex::Rect myXPr;
    apex::GuiSkin* mySkin = nullptr;  // custom style 8 draws both numbers
    // The balance shown, read when a garage starts; purchases do not refresh it.
    static inline int myCredits = 0;
    apex::Rect myCreditsR;
    int TotalXP = 0;
    apex::GameObject* bikeManager = nullptr;
    apex::Rect BackR;
    apex::GuiStyle* BackStyle = nullptr;
    apex::Rect LogoR;
    apex::Texture* Logo = nullptr;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
    void OnGui() override;

  private:
    void Step(std::string_view message);
};
