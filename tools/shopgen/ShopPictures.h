#pragma once
#include <string>

// Draws the front-end pictures (shop, profile, settings, loading, leaderboard) into PNG files
// in `outDir`. Text is drawn with `fontPath` when it loads. Returns the number of failures.
int MakeShopPictures(const std::string& outDir, const std::string& fontPath);
