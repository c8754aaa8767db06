#pragma once
// What stands around a race track: the start gantry and grid, grandstands, trees and rocks, the
// theme's own pieces (sea and beach, canyon walls, quay and cranes) and far hills on the horizon.
// All of it is beyond the barriers, out of the bikes' reach, so none of it collides; each
// material is one merged mesh so a track's scenery costs a handful of draws.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "TrackGeometry.h"

namespace apex::track {

struct Scenery {
    Mesh props{"Props"};      // every prop, coloured by swatches of the "Scenery" picture
    Mesh marks{"Marks"};      // the chequered start line and the gantry's banner
    Mesh cliffs{"Cliffs"};    // rock walls (canyon)
    Mesh beach{"Beach"};      // sand laid over the shore (coast)
    Mesh water{"Water"};      // the sea, out to the horizon (coast, harbour)
    Mesh horizon{"Horizon"};  // far hills or mesas past the world's edge
};

Scenery BuildScenery(const TrackSpec& spec, const TrackGeometry& g);

// Writes the meshes into DIR as NAME_Props.mesh and so on (empty ones are left out).
void WriteScenery(const Scenery& s, const std::string& name, const std::filesystem::path& dir);

// The scene objects that draw it, and the theme's sky, ground picture and sun.
nlohmann::json SceneryObject(const TrackSpec& spec, const Scenery& s);
Vec4 SkyColour(Theme theme);
// The theme's sky picture (texgen's), "" for none.
const char* SkyTexture(Theme theme);
const char* GroundTexture(Theme theme);

}  // namespace apex::track
