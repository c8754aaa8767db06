#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace apex {

// Triangles: positions with optional normals and texture coordinates, three indices a
// triangle, wound counter-clockwise seen from the front. Used for drawing and for static
// mesh colliders alike.
class Mesh : public Asset {
    APEX_ASSET(Mesh)
  public:
    using Asset::Asset;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty or one per position
    std::vector<Vec2> uvs;      // empty or one per position
    std::vector<uint32_t> indices;
    uint32_t gpuHandle = 0;  // owned by the renderer
    // The collision tree the tools made for these triangles ("Name.bvh" beside the file), or
    // empty. Opaque here; the physics checks it against the triangles before using it.
    std::vector<uint8_t> collisionTree;

    size_t triangleCount() const { return indices.size() / 3; }
    // Smooth normals from the triangles, for meshes made without them.
    void ComputeNormals();
    // Its normals, or smooth ones made into `scratch` when it has none: the asset stays as it is.
    const std::vector<Vec3>& NormalsOrSmooth(std::vector<Vec3>& scratch) const;
};

}  // namespace apex
