#pragma once
#include <filesystem>

namespace apex::scenejson {

// The geared bike's proving ground: flat ground, a few obstacles, a wall on the camera's
// blocking layer, a loop of waypoints, three fixed viewpoints and the wrong-way sign. Writes
// its mesh under content/tracks/ProvingGround/ and content/scenes/ProvingGround.scene.json.
void WriteProvingGround(const std::filesystem::path& content);

}  // namespace apex::scenejson
