#include "game/frontend/SplashScreen.h"

#include <cmath>

#include "game/common/GuiScale.h"
#include "game/frontend/MenuSupport.h"
#include "platform/input/Input.h"

void SplashScreen::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("background", background);
    f("r1", r1);
    f("guiSkin", guiSkin);
    f("textOnScreen", textOnScreen);
}

bool SplashScreen::LineVisible(double gameTime) {
    return std::fmod(gameTime, 1.0) < 0.7;
}

void SplashScreen::OnFrame() {
    const auto* in = engine().Get<apex::InputState>();
    if (!in) return;
    // A finger that is lifting already belongs to a tap made before the splash came up.
    for (const apex::Touch& t : in->touches())
        if (t.phase != apex::TouchPhase::Ended && t.phase != apex::TouchPhase::Canceled)
            LoadSceneNamed(engine(), "Menu");
    if (in->GetMouseButton(0)) LoadSceneNamed(engine(), "Menu");
}

void SplashScreen::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    gui.DrawTexture({0, 0, native_width, native_height}, background);
    // Back from the first screen leaves the game, as on the phone.
    if (TakeBackKey(engine())) engine().Quit();
    if (LineVisible(time().time())) gui.Label(r1, textOnScreen, SkinStyle(guiSkin, 2));
}
