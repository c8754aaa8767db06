#pragma once
#include <string>

// Writes the GUI styles (contentDir/gui) and the scenes "PlayerSelection" and "Loading"
// (contentDir/scenes). Returns the number of failures.
int MakeShopScenes(const std::string& contentDir);
