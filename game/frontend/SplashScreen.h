#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The first screen: a full-screen picture with a blinking line; the first touch or mouse press
// goes on to "Menu".
class SplashScreen : public apex::Component {
    APEX_COMPONENT(SplashScreen)
  public:
    float native_width = 1280;
    float native_height = 800;
    apex::Texture* background = nullptr;
    apex::Rect r1{1097, 26, 250, 50};
    apex::GuiSkin* guiSkin = nullptr;  // custom style 2 draws the line
    std::string textOnScreen = "TAP SCREEN TO CONTINUE...";

    void Fields(apex::FieldVisitor& f) override;

    // The line shows for 0.7 s of every second of game time.
    static bool LineVisible(double gameTime);

  protected:
    void OnFrame() override;
    void OnGui() override;
};
