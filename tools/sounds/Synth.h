#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace apex::sounds {

inline constexpr int kRate = 22050;

struct Sound {
    std::string name;  // the asset name: NAME.wav
    std::vector<int16_t> samples;
    bool loop = false;  // the last sample runs on into the first
};

// Every sound of the game, the same each time.
std::vector<Sound> MakeAll();

}  // namespace apex::sounds
