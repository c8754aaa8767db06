#pragma once
// The race scenes of the UI-toolkit kind: the same track as an immediate-mode race, ridden on
// four geared bikes, started by an intro and a label countdown and ended by the results panel.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "TrackGeometry.h"

namespace apex::scenejson {

struct GearedRaceSpec {
    std::string scene;   // the scene's name, e.g. "GearedTrack1"
    std::string meshes;  // the track whose meshes it rides on, e.g. "Track1"
    int laps = 3;
    float tightRadius = 110;  ///< m; bends tighter than this get a brake zone before them
    // The track's dressing, as its own race scene has it.
    nlohmann::json scenery;
    std::string ground = "Grass";
    Vec4 sky{0.45f, 0.62f, 0.85f, 1};
    std::string skybox;  // picture; "" for the gradient alone
};

// Writes content/scenes/<scene>.scene.json and the intro clip content/anims/<scene>_Intro.
// Returns how many brake zones it placed.
int WriteGearedRace(const std::filesystem::path& content, const track::TrackSpec& track,
                    const track::TrackGeometry& g, const GearedRaceSpec& spec);

}  // namespace apex::scenejson
