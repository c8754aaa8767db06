#pragma once
#include <cstdint>

namespace apex {

class Engine;

// One number for the state of a run: every object's name, flags and local transform, every
// component's fields (settings and runtime state: velocities, wheel spin, ...), in creation
// order, and the class-wide values. Two runs with the same scene, seed and input match.
uint64_t StateHash(Engine& engine);

}  // namespace apex
