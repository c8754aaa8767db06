#pragma once
#include <memory>
#include <string>

#include "platform/core/Mesh.h"

namespace apex {

// The .mesh file: "APXMESH1", then little-endian u32 vertex count, u32 index count,
// u32 flags (1 normals, 2 uvs), the positions (3 floats each), normals, uvs (2 floats), and the
// u32 indices. Throws std::runtime_error naming the file when it is cut short or inconsistent.
std::unique_ptr<Mesh> ReadMeshFile(const std::string& name, const std::string& path);
void WriteMeshFile(const Mesh& mesh, const std::string& path);

}  // namespace apex
