/*
 * Turns a mesh into a flat binary file and back. Both directions walk the same sequence of magic,
 * header, positions, optional normals and uvs, then indices, so a change on one side needs the
 * same change on the other. Reading checks the magic and the header before it allocates an array,
 * and checks the indices last; failures come out as exceptions that carry the path.
 */
#include "platform/scene/MeshFile.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace apex {

namespace {
constexpr char kMagic[8] = {'A', 'P', 'X', 'M', 'E', 'S', 'H', '1'};
constexpr uint32_t kNormals = 1, kUvs = 2;
// Large enough for any track; guards the allocation against a damaged header.
constexpr uint32_t kMaxCount = 1u << 26;

template <class T>
void Read(std::ifstream& in, T* data, size_t count, const std::string& path) {
    in.read(reinterpret_cast<char*>(data), std::streamsize(sizeof(T) * count));
    if (!in) throw std::runtime_error(path + ": mesh file is cut short");
}
template <class T>
void Write(std::ofstream& out, const T* data, size_t count) {
    out.write(reinterpret_cast<const char*>(data), std::streamsize(sizeof(T) * count));
}
}  // namespace

std::unique_ptr<Mesh> ReadMeshFile(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the mesh file");
    char magic[8];
    uint32_t header[3];
    in.read(magic, 8);
    if (!in || std::memcmp(magic, kMagic, 8) != 0)
        throw std::runtime_error(path + ": not a mesh file");
    Read(in, header, 3, path);
    const uint32_t nv = header[0], ni = header[1], flags = header[2];
    // The counts are bounded before the resizes below use them, and the indices must make whole
    // triangles: 6 passes, 7 does not.
    if (nv > kMaxCount || ni > kMaxCount || ni % 3 != 0)
        throw std::runtime_error(path + ": mesh header is damaged");
    auto m = std::make_unique<Mesh>(name);
    m->positions.resize(nv);
    // Fills the vector as one run of floats, which relies on a position being three packed floats:
    // 4 vertices take 12 floats.
    Read(in, &m->positions[0].x, size_t(nv) * 3, path);
    if (flags & kNormals) {
        m->normals.resize(nv);
        Read(in, &m->normals[0].x, size_t(nv) * 3, path);
    }
    if (flags & kUvs) {
        m->uvs.resize(nv);
        Read(in, &m->uvs[0].x, size_t(nv) * 2, path);
    }
    m->indices.resize(ni);
    Read(in, m->indices.data(), ni, path);
    // With 4 vertices the largest valid index is 3.
    for (uint32_t i : m->indices)
        if (i >= nv) throw std::runtime_error(path + ": mesh index out of range");
    return m;
}

void WriteMeshFile(const Mesh& m, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot write the mesh file");
    // Normals and uvs are written only with one entry per vertex, because the reader sizes them by
    // the vertex count; 3 normals for 4 positions are left out without an error.
    const uint32_t flags =
        (m.normals.size() == m.positions.size() && !m.positions.empty() ? kNormals : 0) |
        (m.uvs.size() == m.positions.size() && !m.positions.empty() ? kUvs : 0);
    const uint32_t header[3] = {uint32_t(m.positions.size()), uint32_t(m.indices.size()), flags};
    out.write(kMagic, 8);
    Write(out, header, 3);
    if (!m.positions.empty()) Write(out, &m.positions[0].x, m.positions.size() * 3);
    if (flags & kNormals) Write(out, &m.normals[0].x, m.normals.size() * 3);
    if (flags & kUvs) Write(out, &m.uvs[0].x, m.uvs.size() * 2);
    Write(out, m.indices.data(), m.indices.size());
    if (!out) throw std::runtime_error(path + ": cannot write the mesh file");
}

}  // namespace apex
