#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The loading screen of "Loading": reads "NextLevel" when it starts, shows a progress bar for
// a few frames and then opens that scene. Only a scene of the build list is opened; any other
// text (empty, a path, an unknown name, "Loading" itself) is refused on the screen, with a
// button back to "Menu".
class LoadingScreen : public apex::Component {
    APEX_COMPONENT(LoadingScreen)
  public:
    float native_width = 1280;
    float native_height = 800;
    int frames = 30;  ///< frames of progress before the switch; loading itself is at once
    apex::Texture* background = nullptr;
    apex::Texture* barBack = nullptr;
    apex::Texture* barFill = nullptr;
    apex::Rect labelRect{340, 330, 600, 60};
    apex::Rect barRect{340, 410, 600, 44};
    apex::Rect messageRect{140, 300, 1000, 120};
    apex::Rect backRect{490, 470, 300, 90};
    apex::GuiStyle* labelStyle = nullptr;
    apex::GuiStyle* messageStyle = nullptr;
    apex::GuiStyle* buttonStyle = nullptr;
    std::string loadingText = "Loading...";
    std::string backText = "BACK TO MENU";

    // What it is doing, for the screen and for tests.
    std::string target;  ///< the stored "NextLevel"
    bool refused = false;
    std::string message;  ///< why it was refused
    float progress = 0;   ///< 0..1

    void Fields(apex::FieldVisitor& f) override;

    void BackToMenu();

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

  private:
    int shown_ = 0;
    bool asked_ = false;
};
