#pragma once
#include <string>
#include <vector>

#include "draw/Canvas.h"

namespace menugen {

using namespace draw;  // the shared drawing kit

// A garage bike: its lock key, price, colour and the ratings its stats card shows.
struct BikeEntry {
    std::string name;   // lock key, also the card's title
    std::string title;  // shown on the card
    int price;
    float colour[3];
    int speed, accel, handling;  // 0..10
};
const std::vector<BikeEntry>& GarageBikes();

// A track panel: the lock key, its race scene, the XP it needs and the prize table.
struct TrackEntry {
    std::string name;
    std::string title;
    int xp;
    std::vector<int> money, points;
};
const std::vector<TrackEntry>& Tracks();

// Writes every picture into content/textures; false when one could not be written.
bool WritePictures(const std::string& contentDir, const Font& bold);
// Writes the styles and skins into content/gui and the four front-end scenes.
bool WriteStylesAndScenes(const std::string& contentDir);

}  // namespace menugen
