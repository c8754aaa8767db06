#pragma once
#include <cstdint>

namespace apex {

class Engine;

// One number for the state of a run: every object's name, flags and local transform, and every
// component's fields, in creation order. Two runs with the same scene, seed and input match.
uint64_t StateHash(Engine& engine);

}  // namespace apex
