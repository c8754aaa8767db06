#pragma once
// The race HUD's track-dependent parts: the minimap picture of a track and the RaceHud
// component that draws it with the needle, captions, lap times and the prize line.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "TrackGeometry.h"

namespace apex::scenejson {

// Where the map picture of `g` sits in the world: its centre (x, z) and the metres it spans.
struct MapFrame {
    Vec2 centre{0};
    float span = 1;  ///< m across the square picture
};
MapFrame MapFrameOf(const track::TrackGeometry& g);

// Draws the road of `g` seen from above (x across, z up) on a dark rounded plate, with the
// start line marked. false when the file cannot be written.
bool WriteMinimap(const std::filesystem::path& file, const track::TrackGeometry& g);

// The RaceHud component of the first race kind's "MotoPlayer", for the map "NAME_Map".
nlohmann::json RaceHudComponent(const std::string& trackName, const track::TrackGeometry& g);

}  // namespace apex::scenejson
