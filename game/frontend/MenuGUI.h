#pragma once
#include <string>

#include "game/frontend/MenuSupport.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The main menu of "Menu" in immediate-mode GUI: a main page (quick race, career, custom,
// controls, exit, leaderboard, achievements), a custom page (rider and bike shops) and a
// controls page (tilt or touch steering for the races of this run). Every press clicks.
class MenuGUI : public apex::Component {
    APEX_COMPONENT(MenuGUI)
  public:
    float native_width = 1280;
    float native_height = 800;
    apex::Rect QuickR;
    apex::GuiStyle* QuickStyle = nullptr;
    apex::Rect CareerR;
    apex::GuiStyle* CareerStyle = nullptr;
    apex::Rect CustomR;
    apex::GuiStyle* CustomStyle = nullptr;
    apex::Rect ControlsR;
    apex::GuiStyle* ControlsStyle = nullptr;
    bool isCustom = false;
    apex::Rect PlayerR;  // also the tilt button of the controls page
    apex::GuiStyle* PlayerStyle = nullptr;
    apex::Rect BikeR;  // also the touch button of the controls page
    apex::GuiStyle* BikeStyle = nullptr;
    bool isMain = true;
    bool isControls = false;
    apex::GuiStyle* SensorStyle = nullptr;
    apex::GuiStyle* TouchStyle = nullptr;
    apex::Rect BackR;
    apex::GuiStyle* BackStyle = nullptr;
    bool isCareer = false;
    apex::Rect TrackR;
    apex::GuiStyle* Track1Style = nullptr;
    apex::Rect ExitR;
    apex::GuiStyle* Exit = nullptr;
    apex::Rect LogoR;
    apex::Texture* Logo = nullptr;
    apex::GameObject* PlayServices = nullptr;  // looked up when the menu starts
    apex::GuiStyle* Leads = nullptr;
    apex::Rect LeadsR;
    apex::GuiStyle* Achiv = nullptr;
    apex::Rect AchivR;
    // What the player has, on the main page; what the custom page's buttons lead to; the
    // mark on the steering in force on the controls page.
    apex::Texture* Credit = nullptr;
    apex::Rect CreditR;
    apex::Rect myCreditsR;
    apex::Texture* XP = nullptr;
    apex::Rect XPr;
    apex::Rect myXPr;
    apex::GuiStyle* InfoStyle = nullptr;
    std::string PlayerHint;
    apex::Rect PlayerHintR;
    std::string BikeHint;
    apex::Rect BikeHintR;
    apex::GuiStyle* HintStyle = nullptr;
    apex::Texture* Tick = nullptr;
    int myCredits = 0;
    int TotalXP = 0;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
    void OnGui() override;

  private:
    bool OverlayOpen() const;
    void Click();
    void ToPlayServices(std::string_view message);
};
