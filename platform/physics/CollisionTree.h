#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace apex {

// A triangle mesh's collision tree, made once by the tools and kept beside the mesh
// ("Name.bvh" beside "Name.mesh"), so a scene with a big track does not build it at every
// load. The bytes name the mesh they were made from: a tree that does not match its mesh,
// was made by another physics build or is damaged is ignored and built afresh.
std::vector<uint8_t> MakeCollisionTree(const std::vector<Vec3>& vertices,
                                       const std::vector<uint32_t>& indices);
// Whether the physics would use `tree` for these triangles (at scale 1).
bool CollisionTreeFits(const std::vector<uint8_t>& tree, const std::vector<Vec3>& vertices,
                       const std::vector<uint32_t>& indices);

}  // namespace apex
