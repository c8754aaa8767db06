#pragma once
// Mesh renderers that keep their places among one another and share a material, drawn as one
// mesh: a bike's frame, tank and seat lean together but never move apart, and each draw call
// costs a software rasteriser a state change and a bin pass. Internal to platform/render.
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GpuCache.h"

namespace apex {
class MeshRenderer;
class Texture;
class Transform;
}  // namespace apex

namespace apex::gl {

// One draw of the scene: a mesh renderer's own, or a merged mesh standing in for several.
struct DrawItem {
    const GpuMesh* mesh = nullptr;
    Mat4 model{1};
    const Texture* texture = nullptr;
    Vec4 color{1};  // times the mesh's vertex colours, if it has them
    bool lit = true;
    bool castShadows = true;
    Vec3 center{0};    // of its bounds, world space
    Vec3 halfSize{0};  // of its bounds along the world's axes
    float radius = 0;
};

class MeshMerger {
  public:
    // Frames a part must keep its place among the others before it is merged, so a part that
    // moves now and then (a fork that steers) is not merged and split again frame after frame.
    static constexpr int kSettleFrames = 30;
    // Parts are merged within cells of this size (m) around their top ancestor, so scenery
    // under one parent is still culled cell by cell.
    static constexpr float kCell = 32;
    // Bigger meshes are drawn by themselves: they are few, and keep their own culling cells.
    static constexpr size_t kMaxVertices = 4096;

    MeshMerger() = default;
    MeshMerger(const MeshMerger&) = delete;
    MeshMerger& operator=(const MeshMerger&) = delete;

    // Lets go of the merged meshes' GL objects (while the context is there).
    void Destroy();
    // The frame's draws for the active mesh renderers into `out`; with `merge` off, one each.
    void Collect(Engine& engine, GpuCache& cache, bool merge, std::vector<DrawItem>& out);
    // How many mesh renderers the last Collect drew inside merged meshes.
    int mergedParts() const { return mergedParts_; }

  private:
    // What a merged part's look is made of: any change of it builds the merged mesh again.
    struct Look {
        const Mesh* mesh = nullptr;
        size_t vertices = 0, indices = 0;
        const Texture* texture = nullptr;
        Vec4 color{0};
        bool lit = false, castShadows = false;
        int layer = 0;
        const Transform* root = nullptr;
        bool operator==(const Look&) const = default;
    };
    struct Part {
        Look look;
        Mat4 place{1};                         // in its top ancestor's space, last frame
        const MeshRenderer* leader = nullptr;  // first of the parts it moved with last frame
        int still = 0;                         // frames in a row it moved with the same ones
        uint64_t seen = 0;
    };
    // This frame's view of a part that may be merged.
    struct Candidate {
        MeshRenderer* renderer;
        const GpuMesh* gpu;
        Mat4 world;
        Mat4 place;  // in its root's space
        Mat4 step;   // this frame's move in the root's space
        const Transform* root;
        Look look;
        Part* part;
        const MeshRenderer* leader = nullptr;
        bool broke = false;  // left its place in its merged mesh
    };
    using Key = std::tuple<const MeshRenderer*, const Texture*, bool, bool, int, int, int>;
    struct Group {
        std::vector<MeshRenderer*> members;  // the first is the anchor, whose space it is in
        std::vector<Mat4> placed;            // each member in the anchor's space
        GpuMesh gpu;
        bool lit = true, castShadows = true;
        const Texture* texture = nullptr;
        uint64_t seen = 0;
    };
    void Build(Group& group, const std::vector<const Candidate*>& members);
    void Free(Group& group);

    std::unordered_map<const MeshRenderer*, Part> parts_;
    std::map<Key, Group> groups_;
    std::vector<Candidate> candidates_;
    uint64_t frame_ = 0;
    int mergedParts_ = 0;
};

}  // namespace apex::gl
