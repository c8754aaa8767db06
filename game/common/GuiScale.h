#pragma once
#include "platform/gui/Gui.h"

// Immediate-mode screens are laid out on a virtual screen (1280 x 800 in this game): the GUI
// matrix stretches it over the real screen, separately in x and y, about the top-left corner.
void ScaleGuiToVirtualScreen(apex::Gui& gui, float nativeWidth, float nativeHeight);
