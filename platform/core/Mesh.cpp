/*
 * Derives smooth vertex normals from a mesh's triangles, either stored in the mesh or made into a
 * caller's buffer.
 */
#include "platform/core/Mesh.h"

namespace apex {

namespace {

std::vector<Vec3> SmoothNormals(const std::vector<Vec3>& positions,
                                const std::vector<uint32_t>& indices) {
    std::vector<Vec3> normals(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = positions[indices[i]];
        const Vec3& b = positions[indices[i + 1]];
        const Vec3& c = positions[indices[i + 2]];
        // The cross product is twice the triangle's area long, so larger triangles weigh more.
        const Vec3 n = glm::cross(b - a, c - a);  // area-weighted
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (Vec3& n : normals) {
        const float l = glm::length(n);
        // A vertex without any triangle area gets up instead of a division by zero.
        n = l > 0 ? n / l : Vec3(0, 1, 0);
    }
    return normals;
}

}  // namespace

void Mesh::ComputeNormals() {
    normals = SmoothNormals(positions, indices);
}

// The result may refer to scratch, which must then outlive its use.
const std::vector<Vec3>& Mesh::NormalsOrSmooth(std::vector<Vec3>& scratch) const {
    if (normals.size() == positions.size()) return normals;
    scratch = SmoothNormals(positions, indices);
    return scratch;
}

}  // namespace apex
