#include "game/common/GuiScale.h"

void ScaleGuiToVirtualScreen(apex::Gui& gui, float nativeWidth, float nativeHeight) {
    // A zero or negative size from a scene would give an infinite or mirrored matrix.
    const float sx = nativeWidth > 0 ? float(gui.screenWidth()) / nativeWidth : 1.0f;
    const float sy = nativeHeight > 0 ? float(gui.screenHeight()) / nativeHeight : 1.0f;
    gui.ScaleMatrix(sx, sy);
}

bool TakeBackKey(apex::Engine& engine) {
    auto* gui = engine.Get<apex::Gui>();
    return gui && gui->TakeBack();
}
