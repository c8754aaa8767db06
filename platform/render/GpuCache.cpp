#include "platform/render/GpuCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace apex::gl {

namespace {

uint32_t NextHandle() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Sorts the triangles into a grid over the mesh's two widest axes and reorders `indices` cell
// by cell. No chunks for a mesh small enough to be one.
std::vector<MeshChunk> Chunk(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                             const Vec3& lo, const Vec3& hi) {
    const Vec3 size = hi - lo;
    int a = 0, b = 1;
    if (size.z > size[a] || size.z > size[b]) (size[a] < size[b] ? a : b) = 2;
    auto cells = [](float extent) {
        return std::clamp(int(std::ceil(extent / kChunkSize)), 1, 16);
    };
    const int na = cells(size[a]), nb = cells(size[b]);
    if (na * nb == 1 || indices.size() < 3 * 1024) return {};

    std::vector<std::vector<uint32_t>> buckets(size_t(na * nb));
    for (size_t t = 0; t < indices.size(); t += 3) {
        const Vec3 c =
            (positions[indices[t]] + positions[indices[t + 1]] + positions[indices[t + 2]]) / 3.0f;
        auto cell = [&](int axis, int n) {
            const float f = size[axis] > 0 ? (c[axis] - lo[axis]) / size[axis] : 0;
            return std::clamp(int(f * float(n)), 0, n - 1);
        };
        auto& bucket = buckets[size_t(cell(a, na) * nb + cell(b, nb))];
        bucket.insert(bucket.end(), {indices[t], indices[t + 1], indices[t + 2]});
    }
    std::vector<MeshChunk> chunks;
    indices.clear();
    for (const auto& bucket : buckets) {
        if (bucket.empty()) continue;
        Vec3 cl = positions[bucket[0]], ch = cl;
        for (uint32_t i : bucket) cl = glm::min(cl, positions[i]), ch = glm::max(ch, positions[i]);
        chunks.push_back(
            {GLsizei(indices.size()), GLsizei(bucket.size()), (cl + ch) * 0.5f, (ch - cl) * 0.5f});
        indices.insert(indices.end(), bucket.begin(), bucket.end());
    }
    return chunks;
}

// Merges the vertices that share a cell of a grid over the mesh and face the same way, and
// drops the triangles that collapse: far off, a wheel of hundreds of triangles covers a few
// pixels, and a software rasteriser pays for every triangle as for a block of pixels.
std::vector<uint32_t> Coarse(const std::vector<Vertex>& vertices,
                             const std::vector<uint32_t>& indices, const Vec3& lo, const Vec3& hi) {
    constexpr float kCells = 4;  // along the mesh's longest side
    const Vec3 size = hi - lo;
    const float cell = std::max({size.x, size.y, size.z}) / kCells;
    if (!(cell > 0)) return {};
    std::unordered_map<uint64_t, uint32_t> first;
    std::vector<uint32_t> merged(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        const glm::ivec3 c = glm::ivec3(glm::floor((v.position - lo) / cell));
        // Which of the six axis directions the normal is nearest to.
        const Vec3 n = glm::abs(v.normal);
        const int axis = n.x >= n.y && n.x >= n.z ? 0 : (n.y >= n.z ? 1 : 2);
        const int facing = axis * 2 + (v.normal[axis] < 0 ? 1 : 0);
        const uint64_t key = (uint64_t(uint16_t(c.x)) << 40) | (uint64_t(uint16_t(c.y)) << 24) |
                             (uint64_t(uint16_t(c.z)) << 8) | uint64_t(facing);
        merged[i] = first.emplace(key, uint32_t(i)).first->second;
    }
    std::vector<uint32_t> out;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = merged[indices[t]], b = merged[indices[t + 1]],
                       c = merged[indices[t + 2]];
        if (a != b && b != c && a != c) out.insert(out.end(), {a, b, c});
    }
    return out;
}

// Gives each chunk a coarse copy: its vertices merged in cells of `cell`, as Coarse does,
// except those it shares with another chunk or that lie on an open edge of the mesh (found
// by position, as a mesh may repeat a vertex). A near chunk drawn whole then meets a far one
// drawn coarse along the same edges: no cracks, and the mesh's outline (a horizon's hills)
// stays. The copies go after `indices`, in chunk order.
void CoarseChunks(const std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                  std::vector<MeshChunk>& chunks, float cell) {
    struct Key {
        float x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return std::hash<float>()(k.x) * 73856093u ^ std::hash<float>()(k.y) * 19349663u ^
                   std::hash<float>()(k.z) * 83492791u;
        }
    };
    std::unordered_map<Key, uint32_t, Hash> weld;
    std::vector<uint32_t> site(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& p = vertices[i].position;
        site[i] = weld.emplace(Key{p.x, p.y, p.z}, uint32_t(weld.size())).first->second;
    }
    constexpr int kNone = -1, kShared = -2;
    std::vector<int> owner(weld.size(), kNone);
    std::unordered_map<uint64_t, int> edgeUses;
    for (size_t ci = 0; ci < chunks.size(); ++ci) {
        const MeshChunk& c = chunks[ci];
        for (GLsizei t = c.first; t < c.first + c.count; t += 3)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = site[indices[size_t(t + k)]];
                const uint32_t b = site[indices[size_t(t + (k + 1) % 3)]];
                int& o = owner[a];
                o = o == kNone || o == int(ci) ? int(ci) : kShared;
                edgeUses[(uint64_t(std::min(a, b)) << 32) | std::max(a, b)]++;
            }
    }
    std::vector<bool> kept(weld.size());
    for (size_t s = 0; s < owner.size(); ++s) kept[s] = owner[s] == kShared;
    for (const auto& [edge, uses] : edgeUses)
        if (uses == 1) kept[edge >> 32] = kept[edge & 0xffffffffu] = true;

    std::vector<uint32_t> out;
    std::unordered_map<uint64_t, uint32_t> first;
    for (MeshChunk& c : chunks) {
        first.clear();
        auto merged = [&](uint32_t i) {
            if (kept[site[i]]) return i;
            const Vertex& v = vertices[i];
            const glm::ivec3 g = glm::ivec3(glm::floor(v.position / cell));
            const Vec3 n = glm::abs(v.normal);
            const int axis = n.x >= n.y && n.x >= n.z ? 0 : (n.y >= n.z ? 1 : 2);
            const int facing = axis * 2 + (v.normal[axis] < 0 ? 1 : 0);
            const uint64_t key = (uint64_t(uint16_t(g.x)) << 40) | (uint64_t(uint16_t(g.y)) << 24) |
                                 (uint64_t(uint16_t(g.z)) << 8) | uint64_t(facing);
            return first.emplace(key, i).first->second;
        };
        out.clear();
        for (GLsizei t = c.first; t < c.first + c.count; t += 3) {
            const uint32_t a = merged(indices[size_t(t)]), b = merged(indices[size_t(t + 1)]),
                           d = merged(indices[size_t(t + 2)]);
            if (a != b && b != d && a != d) out.insert(out.end(), {a, b, d});
        }
        // Only worth it when it spares most of the chunk's triangles.
        if (out.size() * 2 > size_t(c.count)) continue;
        c.coarseFirst = GLsizei(indices.size());
        c.coarseCount = GLsizei(out.size());
        indices.insert(indices.end(), out.begin(), out.end());
    }
}

// The median edge length of the mesh's triangles, from a sample of them.
float MedianEdge(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    std::vector<float> lengths;
    const size_t step = std::max<size_t>(1, indices.size() / 3 / 512) * 3;
    for (size_t t = 0; t + 2 < indices.size(); t += step)
        for (int k = 0; k < 3; ++k)
            lengths.push_back(glm::distance(vertices[indices[t + size_t(k)]].position,
                                            vertices[indices[t + size_t(k + 1) % 3]].position));
    if (lengths.empty()) return 0;
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    return lengths[lengths.size() / 2];
}

// The bounds of the pixels with any alpha, a texel wider all round, in 0..1.
Rect ContentRect(const std::vector<uint8_t>& px, int w, int h) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 2, w), y1 = std::min(y1 + 2, h);
    return {float(x0) / float(w), float(y0) / float(h), float(x1 - x0) / float(w),
            float(y1 - y0) / float(h)};
}

GLuint MakeSampler(GLenum wrap, GLenum min = GL_LINEAR_MIPMAP_LINEAR, GLenum mag = GL_LINEAR) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    return s;
}

}  // namespace

GpuCache::GpuCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    repeat_ = MakeSampler(GL_REPEAT);
    clamp_ = MakeSampler(GL_CLAMP_TO_EDGE);
    flatClamp_ = MakeSampler(GL_CLAMP_TO_EDGE, GL_LINEAR);
    nearestClamp_ = MakeSampler(GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST);
}

GpuCache::~GpuCache() {
    for (auto& [handle, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [handle, t] : textures_) glDeleteTextures(1, &t.name);
    for (auto& [handle, t] : cubes_) glDeleteTextures(1, &t.name);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(1, &repeat_);
    glDeleteSamplers(1, &clamp_);
    glDeleteSamplers(1, &flatClamp_);
    glDeleteSamplers(1, &nearestClamp_);
}

const GpuMesh* GpuCache::MeshOf(Mesh& mesh) {
    if (mesh.indices.empty() || mesh.positions.empty()) return nullptr;
    auto it = meshes_.find(mesh.gpuHandle);
    if (it != meshes_.end() && it->second.owner == &mesh &&
        it->second.vertexCount == mesh.positions.size() &&
        it->second.sourceIndexCount == mesh.indices.size())
        return &it->second;

    GpuMesh g;
    if (it != meshes_.end() && it->second.owner == &mesh) {
        // The same mesh with new geometry: reuse its buffers.
        g = it->second;
        meshes_.erase(it);
    } else {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = &mesh;

    std::vector<Vec3> computed;  // normals made from the triangles, if it has none
    const std::vector<Vec3>& normals = mesh.NormalsOrSmooth(computed);
    const bool hasUvs = mesh.uvs.size() == mesh.positions.size();
    std::vector<Vertex> vertices(mesh.positions.size());
    g.boundsMin = g.boundsMax = mesh.positions[0];
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {mesh.positions[i], normals[i], hasUvs ? mesh.uvs[i] : Vec2(0)};
        g.boundsMin = glm::min(g.boundsMin, mesh.positions[i]);
        g.boundsMax = glm::max(g.boundsMax, mesh.positions[i]);
    }
    // Indices past the vertices would read outside the buffer: draw nothing of those.
    std::vector<uint32_t> indices = mesh.indices;
    indices.resize(indices.size() / 3 * 3);
    for (uint32_t& i : indices)
        if (i >= vertices.size()) i = 0;
    g.chunks = Chunk(mesh.positions, indices, g.boundsMin, g.boundsMax);
    g.indexCount = GLsizei(indices.size());
    g.coarseFirst = g.coarseCount = 0;
    if (g.chunks.empty() && indices.size() >= 3 * kCoarseFromTriangles) {
        const std::vector<uint32_t> coarse = Coarse(vertices, indices, g.boundsMin, g.boundsMax);
        // Only worth a second copy when it spares most of the triangles.
        if (!coarse.empty() && coarse.size() * 2 <= indices.size()) {
            g.coarseFirst = g.indexCount;
            g.coarseCount = GLsizei(coarse.size());
            indices.insert(indices.end(), coarse.begin(), coarse.end());
        }
    }
    g.coarseCell = 0;
    if (!g.chunks.empty()) {
        g.coarseCell = kCoarseChunkEdges * MedianEdge(vertices, indices);
        if (g.coarseCell > 0) CoarseChunks(vertices, indices, g.chunks, g.coarseCell);
        bool any = false;
        for (const MeshChunk& c : g.chunks) any = any || c.coarseCount > 0;
        if (!any) g.coarseCell = 0;
    }

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);

    g.vertexCount = mesh.positions.size();
    g.sourceIndexCount = mesh.indices.size();
    mesh.gpuHandle = NextHandle();
    return &(meshes_[mesh.gpuHandle] = g);
}

Rect GpuCache::ContentOf(const Texture* texture) {
    if (TextureOf(texture) == white_) return {0, 0, 1, 1};
    const auto it = textures_.find(texture->gpuHandle);
    return it != textures_.end() && it->second.owner == texture ? it->second.content
                                                                : Rect{0, 0, 1, 1};
}

GLuint GpuCache::TextureOf(const Texture* texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels().size() != size_t(texture->width) * size_t(texture->height) * 4)
        return white_;
    auto it = textures_.find(texture->gpuHandle);
    if (it != textures_.end() && it->second.owner == texture &&
        it->second.width == texture->width && it->second.height == texture->height)
        return it->second.name;

    GpuTexture g;
    if (it != textures_.end() && it->second.owner == texture) {
        g = it->second;
        textures_.erase(it);
    } else {
        glGenTextures(1, &g.name);
    }
    g.owner = texture;
    g.width = texture->width;
    g.height = texture->height;

    // Premultiplied alpha: mipmaps and filtering then never pull in the colour of clear
    // pixels, which would ring the HUD's cut-out shapes with a dark fringe.
    std::vector<uint8_t> px(texture->pixels());
    for (size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t((px[i + c] * a + 127) / 255);
    }
    g.content = ContentRect(px, g.width, g.height);
    glBindTexture(GL_TEXTURE_2D, g.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
#else
    // Stored as BGRA (the unsized format with BGRA data; RGBA8 would be stored as given):
    // llvmpipe only takes its fast path for plain textured rectangles from BGRA textures.
    for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g.width, g.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 px.data());
#endif
    glGenerateMipmap(GL_TEXTURE_2D);

    // The handle field is the renderer's to keep, even on a picture others only read.
    const_cast<Texture*>(texture)->gpuHandle = NextHandle();
    textures_[texture->gpuHandle] = g;
    return g.name;
}

GLuint GpuCache::CubeOf(const Texture* texture) {
    if (!texture || texture->height <= 0 || texture->width != texture->height * 6 ||
        texture->pixels().size() != size_t(texture->width) * size_t(texture->height) * 4)
        return 0;
    auto it = cubes_.find(texture->gpuHandle);
    if (it != cubes_.end() && it->second.owner == texture && it->second.width == texture->width)
        return it->second.name;
    if (it != cubes_.end()) {
        glDeleteTextures(1, &it->second.name);
        cubes_.erase(it);
    }
    GpuTexture g;
    g.owner = texture;
    g.width = texture->width;
    g.height = texture->height;
    glGenTextures(1, &g.name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, g.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width);
    const int n = texture->height;
    std::vector<uint8_t> px(texture->pixels());
    for (size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t((px[i + c] * a + 127) / 255);
    }
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA8, n, n, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, px.data() + size_t(face) * size_t(n) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    const_cast<Texture*>(texture)->gpuHandle = NextHandle();
    cubes_[texture->gpuHandle] = g;
    return g.name;
}

}  // namespace apex::gl
