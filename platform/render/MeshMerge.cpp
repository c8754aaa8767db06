/*
 * Turns the active mesh renderers into the frame's list of draws, folding parts that have held
 * their places among one another into merged meshes. Collect compares each part's placement under
 * its top ancestor with the one kept in parts_, gathers parts that made the same move, and counts
 * how long they stay together. Build then bakes settled parts into the space of the first of them,
 * the anchor, so a group moving as one needs only a new model matrix. parts_ and groups_ live on
 * between frames, and stamps of frame_ show which entries went unused. Collect and Destroy make GL
 * calls, so both need the context current.
 */
#include "platform/render/MeshMerge.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"

namespace apex::gl {

namespace {

// The colour sits in each vertex, so parts of different colours can share one draw. Build
// describes this layout to GL by offsetof.
struct ColoredVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

// The transform's own placement under its parent, as Transform works it out.
Mat4 LocalMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const Vec3& s = t.localScale();
    // Scaling the rotation's columns equals translation * rotation * scale.
    return Mat4(Vec4(r[0] * s.x, 0), Vec4(r[1] * s.y, 0), Vec4(r[2] * s.z, 0),
                Vec4(t.localPosition(), 1));
}

// Where `t` is in the space of its top ancestor, from the local placements alone: the same
// numbers frame after frame while none of them changes, however the ancestor moves.
Mat4 PlaceUnderRoot(const Transform& t, const Transform*& root) {
    Mat4 m(1);
    const Transform* at = &t;
    // Stops before the top ancestor's own matrix is applied, so a transform without a parent gets
    // the identity and is its own root.
    for (; at->parent(); at = at->parent()) m = LocalMatrix(*at) * m;
    root = at;
    return m;
}

// The same placement to within rounding: a tenth of a millimetre, or a part in 10^5 far out.
bool SamePlace(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
    const Vec3 d = glm::abs(Vec3(a[3]) - Vec3(b[3]));
    // The allowance grows with distance from the origin: at 99 units out it is 0.01.
    const float reach = 1e-4f * (1 + glm::length(Vec3(a[3])));
    return d.x <= reach && d.y <= reach && d.z <= reach;
}

Vec3 WorldHalfSize(const Mat4& m, const Vec3& h) {
    // Half extents of the upright box round a turned one. With h = (1, 2, 3) and a quarter turn
    // about z, the result is (2, 1, 3).
    return glm::abs(Vec3(m[0])) * h.x + glm::abs(Vec3(m[1])) * h.y + glm::abs(Vec3(m[2])) * h.z;
}

DrawItem ItemOf(const GpuMesh* g, const Mat4& model, const Texture* texture, const Vec4& color,
                bool lit, bool castShadows) {
    DrawItem it;
    it.mesh = g;
    it.model = model;
    it.texture = texture;
    it.color = color;
    it.lit = lit;
    it.castShadows = castShadows;
    it.center = Vec3(model * Vec4((g->boundsMin + g->boundsMax) * 0.5f, 1));
    it.halfSize = WorldHalfSize(model, (g->boundsMax - g->boundsMin) * 0.5f);
    it.radius = glm::length(it.halfSize);
    return it;
}

DrawItem ItemOf(const MeshRenderer& r, const GpuMesh* g, const Mat4& world) {
    return ItemOf(g, world, r.texture, r.color, r.lit, r.castShadows);
}

}  // namespace

void MeshMerger::Destroy() {
    for (auto& [key, group] : groups_) Free(group);
    // Forgetting the parts as well restarts their counts, so nothing merges again until they have
    // settled anew.
    groups_.clear();
    parts_.clear();
}

void MeshMerger::Free(Group& group) {
    if (group.gpu.vao) glDeleteVertexArrays(1, &group.gpu.vao);
    if (group.gpu.vbo) glDeleteBuffers(1, &group.gpu.vbo);
    if (group.gpu.ibo) glDeleteBuffers(1, &group.gpu.ibo);
    // Zeroed names make a second Free harmless and tell Build to generate new ones.
    group.gpu.vao = group.gpu.vbo = group.gpu.ibo = 0;
}

void MeshMerger::Collect(Engine& engine, GpuCache& cache, bool merge, std::vector<DrawItem>& out) {
    out.clear();
    mergedParts_ = 0;
    if (!merge && (!groups_.empty() || !parts_.empty())) Destroy();
    // Raised before use, so the default stamp of 0 never passes for the current frame.
    ++frame_;
    candidates_.clear();
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        const GpuMesh* g = cache.MeshOf(*r->mesh);
        if (!g) continue;
        const Mat4 world = r->transform().localToWorldMatrix();
        // See-through parts are sorted back to front one by one; parts with culling cells or a
        // coarse copy keep what those spare.
        if (!merge || r->color.w < 1 || !g->chunks.empty() || g->coarseCount > 0 ||
            g->vertexCount > kMaxVertices) {
            out.push_back(ItemOf(*r, g, world));
            continue;
        }
        Candidate c{r, g, world, Mat4(1), Mat4(1), nullptr, {}, nullptr};
        c.place = PlaceUnderRoot(r->transform(), c.root);
        // The array sizes stand beside the mesh pointer so that a mesh refilled with a different
        // number of vertices or indices counts as a new look.
        c.look = {r->mesh,
                  r->mesh->positions.size(),
                  r->mesh->indices.size(),
                  r->texture,
                  r->color,
                  r->lit,
                  r->castShadows,
                  r->gameObject().layer(),
                  c.root};
        candidates_.push_back(c);
    }
    if (candidates_.empty()) {
        for (auto& [key, group] : groups_) Free(group);
        groups_.clear();
        parts_.clear();
        return;
    }

    // Pointers into candidates_ are taken only from here on, once the vector has stopped growing.
    std::unordered_map<const MeshRenderer*, Candidate*> byRenderer;
    std::vector<const MeshRenderer*> before(candidates_.size());  // last frame's leaders
    for (size_t i = 0; i < candidates_.size(); ++i) {
        Candidate& c = candidates_[i];
        auto [at, fresh] = parts_.try_emplace(c.renderer);
        c.part = &at->second;
        // A new part starts from its own place, so its first step is the identity and not a jump
        // from the default matrix.
        if (fresh) c.part->place = c.place;
        // Unchanged, exactly: no rounding that could tell it from the others far from the root.
        c.step = c.place == c.part->place ? Mat4(1) : c.place * glm::inverse(c.part->place);
        before[i] = c.part->leader;
        byRenderer[c.renderer] = &c;
    }

    // A merged part that left its place among the others is split off again. When most of them
    // seem to have moved, it is the anchor that did.
    for (auto& [key, group] : groups_) {
        auto anchor = byRenderer.find(group.members[0]);
        // Without its anchor the group's member list can't match below, so it is rebuilt or
        // dropped anyway.
        if (anchor == byRenderer.end()) continue;
        const Mat4 toAnchor = glm::inverse(anchor->second->place);
        std::vector<Candidate*> moved;
        for (size_t i = 1; i < group.members.size(); ++i) {
            auto m = byRenderer.find(group.members[i]);
            // Measured against the placement baked into the mesh, not last frame's, so a slow
            // drift that passes the step test every frame is still caught once it adds up.
            if (m != byRenderer.end() && !SamePlace(toAnchor * m->second->place, group.placed[i]))
                moved.push_back(m->second);
        }
        // With five members, four are checked against the anchor: three moved gives 6 > 4 and
        // blames the anchor, two gives 4 > 4 and splits off just those two.
        if (moved.size() * 2 > group.members.size() - 1)
            anchor->second->broke = true;
        else
            for (Candidate* m : moved) m->broke = true;
    }

    // Parts under the same top ancestor that made the same move this frame moved together;
    // the first of them leads. Last frame's leaders come first, so a group keeps its leader
    // while the leader stays with it.
    std::vector<size_t> order(candidates_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only indices are sorted, since byRenderer points into candidates_. The order of the roots
    // doesn't matter, only that equal ones end up adjacent.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Candidate& ca = candidates_[a];
        const Candidate& cb = candidates_[b];
        if (ca.root != cb.root) return ca.root < cb.root;
        return (before[a] == ca.renderer) > (before[b] == cb.renderer);
    });
    std::vector<Candidate*> leaders;
    for (size_t k = 0; k < order.size(); ++k) {
        Candidate& c = candidates_[order[k]];
        // Steps under different roots are in different spaces and can't be compared.
        if (k > 0 && candidates_[order[k - 1]].root != c.root) leaders.clear();
        for (Candidate* l : leaders)
            if (SamePlace(c.step, l->step)) {
                c.leader = l->renderer;
                break;
            }
        if (!c.leader) {
            c.leader = c.renderer;
            leaders.push_back(&c);
        }
    }
    for (size_t i = 0; i < candidates_.size(); ++i) {
        Candidate& c = candidates_[i];
        Part& p = *c.part;
        // With the same parts as last frame: the same leader, or one that followed the same.
        const Candidate* leader = byRenderer[c.leader];
        const size_t leaderIndex = size_t(leader - candidates_.data());
        // If A, B and C followed A and A goes its own way, B leads C now. Both had A before, so
        // their counts run on. This reads the copy in before because the loop overwrites each
        // part's leader as it goes.
        const bool together =
            before[i] && (c.leader == before[i] || before[leaderIndex] == before[i]);
        // A reset takes the part out of its merged mesh this very frame, which is how a changed
        // look reaches the mesh. A new part starts at 0 and can be merged in its 31st frame at the
        // earliest. The cap keeps the count from overflowing.
        p.still = !(p.look == c.look) || c.broke || !together ? 0 : std::min(p.still + 1, 1 << 20);
        p.look = c.look;
        p.place = c.place;
        p.leader = c.leader;
        p.seen = frame_;
    }
    // A part absent for even one frame, say switched off, starts its count again.
    for (auto it = parts_.begin(); it != parts_.end();)
        it = it->second.seen == frame_ ? std::next(it) : parts_.erase(it);

    // Settled parts that moved together and look alike, cell by cell, make a merged mesh.
    std::map<Key, std::vector<const Candidate*>> wanted;
    for (const Candidate& c : candidates_) {
        if (c.part->still < kSettleFrames) continue;
        const Vec3 mid = Vec3(c.place * Vec4((c.gpu->boundsMin + c.gpu->boundsMax) * 0.5f, 1));
        // Adding a half centres cell 0 on the root: 15 m and -15 m both give 0, while 17 m gives
        // 1.
        const glm::ivec3 cell = glm::ivec3(glm::floor(mid / kCell + 0.5f));
        // Colour is left out of the key because the vertices carry it.
        wanted[{c.leader, c.look.texture, c.look.lit, c.look.castShadows, cell.x, cell.y, cell.z}]
            .push_back(&c);
    }
    std::vector<char> merged(candidates_.size(), 0);
    for (const auto& [key, members] : wanted) {
        if (members.size() < 2) continue;
        Group& g = groups_[key];
        // The same renderers in the same order mean the mesh still holds, as any change of look
        // would have taken its part off the list.
        bool same = g.members.size() == members.size() && g.gpu.vao;
        for (size_t i = 0; same && i < members.size(); ++i)
            same = g.members[i] == members[i]->renderer;
        if (!same) Build(g, members);
        g.seen = frame_;
        for (const Candidate* m : members) merged[size_t(m - candidates_.data())] = 1;
        // The pointer stays good because map nodes don't move, and the sweep below spares groups
        // stamped this frame. White leaves the vertex colours as they are.
        out.push_back(ItemOf(&g.gpu, members[0]->world, g.texture, Vec4(1), g.lit, g.castShadows));
        mergedParts_ += int(members.size());
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (it->second.seen == frame_) {
            ++it;
            continue;
        }
        Free(it->second);
        it = groups_.erase(it);
    }
    for (size_t i = 0; i < candidates_.size(); ++i)
        if (!merged[i]) {
            const Candidate& c = candidates_[i];
            out.push_back(ItemOf(*c.renderer, c.gpu, c.world));
        }
}

void MeshMerger::Build(Group& group, const std::vector<const Candidate*>& members) {
    const MeshRenderer& first = *members[0]->renderer;
    // The key makes these three equal for all members, so the first speaks for them.
    group.texture = first.texture;
    group.lit = first.lit;
    group.castShadows = first.castShadows;
    group.members.clear();
    group.placed.clear();
    std::vector<ColoredVertex> vertices;
    std::vector<uint32_t> indices;
    const Mat4 toAnchor = glm::inverse(members[0]->place);
    for (const Candidate* m : members) {
        const Mesh& mesh = *m->renderer->mesh;
        const Mat4 placed = toAnchor * m->place;
        // The inverse transpose keeps normals upright to their surface under uneven scale: scaled
        // by (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placed)));
        group.members.push_back(m->renderer);
        group.placed.push_back(placed);
        std::vector<Vec3> computed;  // normals made from the triangles, if it has none
        const std::vector<Vec3>& normals = mesh.NormalsOrSmooth(computed);
        const bool hasUvs = mesh.uvs.size() == mesh.positions.size();
        const uint32_t base = uint32_t(vertices.size());
        for (size_t i = 0; i < mesh.positions.size(); ++i)
            vertices.push_back({Vec3(placed * Vec4(mesh.positions[i], 1)),
                                normalMatrix * normals[i], hasUvs ? mesh.uvs[i] : Vec2(0),
                                m->renderer->color});
        // Drops an unfinished last triangle, 8 indices giving 6, which would otherwise shift every
        // triangle of the parts after it.
        const size_t n = mesh.indices.size() / 3 * 3;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = mesh.indices[i];
            // Indices shift by the vertices already added, so 5 becomes 29 after a part of 24. One
            // out of range falls back to its own part's first vertex.
            indices.push_back(base + (v < mesh.positions.size() ? v : 0));
        }
    }

    GpuMesh& g = group.gpu;
    // A rebuilt group keeps its GL objects and only refills them.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = nullptr;
    g.vertexColors = true;
    g.chunks.clear();
    g.coarseFirst = g.coarseCount = 0;
    g.indexCount = GLsizei(indices.size());
    g.vertexCount = vertices.size();
    g.sourceIndexCount = indices.size();
    // Starting from a real vertex keeps the anchor's origin out of the box when no part reaches
    // it.
    g.boundsMin = g.boundsMax = vertices[0].position;
    for (const ColoredVertex& v : vertices) {
        g.boundsMin = glm::min(g.boundsMin, v.position);
        g.boundsMax = glm::max(g.boundsMax, v.position);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ColoredVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } attributes[] = {{0, 3, offsetof(ColoredVertex, position)},
                      {1, 3, offsetof(ColoredVertex, normal)},
                      {2, 2, offsetof(ColoredVertex, uv)},
                      {kColorAttribute, 4, offsetof(ColoredVertex, color)}};
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                              reinterpret_cast<void*>(a.offset));
    }
    // Unbound so that later buffer bindings can't alter this vertex array.
    glBindVertexArray(0);
}

}  // namespace apex::gl
