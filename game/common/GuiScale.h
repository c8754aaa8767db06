#pragma once
#include "platform/gui/Gui.h"

// Immediate-mode screens are laid out on a virtual screen (1280 x 800 in this game): the GUI
// matrix stretches it over the real screen, separately in x and y, about the top-left corner.
void ScaleGuiToVirtualScreen(apex::Gui& gui, float nativeWidth, float nativeHeight);

// The back key (Escape, the phone's back button, a pad's B): true for the one screen element
// that takes it in this frame. Screens ask where their back button is.
bool TakeBackKey(apex::Engine& engine);
