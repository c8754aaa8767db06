#pragma once
// Meshes and textures on the GPU, uploaded on first use. Internal to platform/render.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/Texture.h"
#include "platform/render/GlUtil.h"

namespace apex::gl {

// A run of a big mesh's triangles that lie close together, so the parts of a track out of
// sight are not drawn. Local space.
struct MeshChunk {
    GLsizei first = 0;  // index of its first index
    GLsizei count = 0;
    Vec3 center{0};
    Vec3 halfSize{0};
    // Its coarse copy (cells of the mesh's coarseCell merged, the vertices it shares with
    // other chunks or the mesh's open edges kept); count 0: none.
    GLsizei coarseFirst = 0, coarseCount = 0;
};

struct GpuMesh {
    const Mesh* owner = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0, sourceIndexCount = 0;  // the asset's, to see it change
    Vec3 boundsMin{0}, boundsMax{0};               // local space
    std::vector<MeshChunk> chunks;  // back to back in the index buffer; empty: one piece
    // A coarser copy of a small detailed mesh, after the mesh's own indices in the index
    // buffer, for when it covers few pixels; count 0: none.
    GLsizei coarseFirst = 0, coarseCount = 0;
    // The cell (m, local) the chunks' coarse copies merge vertices in; 0: they have none.
    float coarseCell = 0;
    // Merged meshes carry each part's colour per vertex; others take the constant white.
    bool vertexColors = false;
};

// The vertex colour's attribute location in the mesh programs.
inline constexpr GLuint kColorAttribute = 3;

// Big meshes are cut into a grid of cells about this wide (m), so culling can drop the cells
// out of view.
inline constexpr float kChunkSize = 48;
// Meshes of one piece with at least this many triangles get a coarse copy.
inline constexpr size_t kCoarseFromTriangles = 256;
// The chunks' coarse copies merge vertices in cells of this many of the mesh's edges.
inline constexpr float kCoarseChunkEdges = 3;

// The asset's gpuHandle keys into a renderer's table. Handles are unique across renderers, so
// an asset uploaded by one that is gone (tests make several) is simply uploaded again.
class GpuCache {
  public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // nullptr for a mesh with no triangles.
    const GpuMesh* MeshOf(Mesh& mesh);
    // The texture's GL name; a white one for nullptr or a picture without pixels.
    GLuint TextureOf(const Texture* texture);
    GLuint White() const { return white_; }
    // A picture of six square faces side by side (+x, -x, +y, -y, +z, -z) as a cube map; 0 for
    // nullptr or a picture of another shape. Premultiplied alpha, no mipmaps (a sky is only
    // ever seen magnified).
    GLuint CubeOf(const Texture* texture);
    // Where in the texture (0..1, v down the picture's rows) its pixels that are not clear
    // lie, a texel's margin around them; the whole of it for nullptr or an unknown texture.
    // Screen pictures are drawn over that part only: a software rasteriser shades and blends
    // every pixel a quad covers, clear or not.
    Rect ContentOf(const Texture* texture);
    // Samplers: repeat for meshes, clamp for screen pictures (no bleeding at the edges); the
    // flat one reads the picture itself, without mipmaps, for what is shown at half its size
    // or more; the nearest one takes the one texel under a pixel, for what is shown at about
    // its own size, where filtering would change little at twice the cost.
    GLuint RepeatSampler() const { return repeat_; }
    GLuint ClampSampler() const { return clamp_; }
    GLuint FlatClampSampler() const { return flatClamp_; }
    GLuint NearestClampSampler() const { return nearestClamp_; }

  private:
    struct GpuTexture {
        const Texture* owner = nullptr;
        GLuint name = 0;
        int width = 0, height = 0;
        Rect content{0, 0, 1, 1};
    };
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<uint32_t, GpuTexture> textures_;
    std::unordered_map<uint32_t, GpuTexture> cubes_;
    GLuint white_ = 0;
    GLuint repeat_ = 0;
    GLuint clamp_ = 0;
    GLuint flatClamp_ = 0;
    GLuint nearestClamp_ = 0;
};

}  // namespace apex::gl
