// Bringing the Bullet world up to date with the components: registration is lazy, so a scene
// that enables a hundred colliders rebuilds each body once, at the next step or query.
#include <algorithm>
#include <cmath>

#include "internal/PhysicsInternal.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace apex::physics_detail {

namespace {

constexpr float kSleepLinear = 0.1f;   ///< m/s, below which a body may fall asleep
constexpr float kSleepAngular = 0.1f;  ///< rad/s
constexpr float kPi = 3.14159265358979f;

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Gives the centre in the object's own space, before scale. A mesh has none, since its vertices
// are already placed around the object's origin, so its frame is the transform itself.
Vec3 CentreOf(const Collider& k) {
    switch (k.kind()) {
        case Collider::Kind::Box:
            return static_cast<const BoxCollider&>(k).settings().center;
        case Collider::Kind::Sphere:
            return static_cast<const SphereCollider&>(k).settings().center;
        case Collider::Kind::Capsule:
            return static_cast<const CapsuleCollider&>(k).settings().center;
        case Collider::Kind::Mesh:
            return Vec3(0);
    }
    return Vec3(0);
}

// Sums up what a shape was built from, so CheckCollider can tell a change that needs a new shape
// from one that does not. Slots 0 to 2 hold the dimensions, 3 to 5 the centre, 6 to 8 the scale: a
// box of size (1, 2, 3) about its origin at scale 2 gives 1 2 3 0 0 0 2 2 2. CheckCollider reads
// the scale back out of slots 6 to 8, so the layout must change in both places.
ShapeKey MakeKey(const Collider& k, const Vec3& scale) {
    ShapeKey key;
    key.kind = k.kind();
    const Vec3 c = CentreOf(k);
    // The dimension slots start at zero so that those a kind leaves unused, such as 1 and 2 for a
    // sphere, compare equal.
    key.v = {0, 0, 0, c.x, c.y, c.z, scale.x, scale.y, scale.z};
    switch (k.kind()) {
        case Collider::Kind::Box: {
            const Vec3& s = static_cast<const BoxCollider&>(k).settings().size;
            key.v[0] = s.x, key.v[1] = s.y, key.v[2] = s.z;
            break;
        }
        case Collider::Kind::Sphere:
            key.v[0] = static_cast<const SphereCollider&>(k).settings().radius;
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(k).settings();
            key.v[0] = cap.radius, key.v[1] = cap.height, key.v[2] = float(cap.axis);
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(k);
            // The revision goes in beside the pointer, so that new triangles reported under the
            // same shared mesh still give a different key.
            key.revision = mesh.meshRevision();
            key.mesh = mesh.settings().sharedMesh;
            break;
        }
    }
    return key;
}

// Keeps a list sorted by id, whatever order the items arrive in: 5 put into 2, 7 gives 2, 5, 7.
// The list must already be sorted. For solids the order matters twice: it sets the child order of
// the compound, and its front supplies the body's material.
template <class T>
void InsertById(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->id < b->id; });
    list.insert(at, item);
}

// Does nothing when the item is absent; Unplace counts on that when it tries the trigger list for
// a solid.
template <class T>
void EraseItem(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// Bullet's transform is that of the centre of mass, turned to the principal axes. It equals the
// object's pose times comLocal, so multiplying by the inverse gives the object's pose back. Needs
// b.rb.
btTransform WorldImpl::ObjectPose(const BodyState& b) const {
    return b.rb->getWorldTransform() * b.comLocalInv;
}

// Bullet wants the point as an offset from the centre of mass in world axes, hence the
// subtraction. A body not built yet counts as still.
Vec3 WorldImpl::PointVelocity(const BodyState& b, const btVector3& p) const {
    if (!b.rb) return Vec3(0);
    return ToGlm(b.rb->getVelocityInLocalPoint(p - b.rb->getCenterOfMassPosition()));
}

// Maps a hit back to a collider. A lone object names its collider itself; for a body the child
// index is also the index into solids, because RebuildBody adds the children in that order. An
// index out of range falls back to the first solid, and a body without solids gives null.
ColliderState* WorldImpl::ColliderOf(const ObjectInfo& info, int childIndex) const {
    if (info.collider) return info.collider;
    if (!info.body) return nullptr;
    const auto& s = info.body->solids;
    if (childIndex >= 0 && size_t(childIndex) < s.size()) return s[size_t(childIndex)];
    return s.empty() ? nullptr : s.front();
}

// Walks from the component's own object up to the root and takes the nearest body. A RigidBody
// counts only while its state exists and points back to it, so one that has been let go is passed
// over and the search goes on upwards. Null means the component belongs to the static world.
BodyState* WorldImpl::FindBody(const Component& k) const {
    for (const Transform* t = &k.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get());
                rb && rb->state_ && rb->state_->comp == rb)
                return rb->state_;
    return nullptr;
}

// Where the collider's shape sits: relative to the body's object when there is a body, otherwise
// in the world. Shapes are built around their own origin, so the centre is added here. It takes
// the signed scale, so a centre at x = 0.5 under a scale of -2 lands at -1, while the shape itself
// is sized by the absolute scale.
btTransform WorldImpl::ColliderFrame(const ColliderState& c, const BodyState* body) const {
    const Transform& t = c.comp->transform();
    const Vec3 centre = CentreOf(*c.comp) * t.lossyScale();
    Vec3 p;
    Quat q;
    if (body && body->comp) {
        const Transform& root = body->comp->transform();
        if (!RelativePose(t, root, p, q)) p = Vec3(0), q = Quat(1, 0, 0, 0);
        // Bullet poses carry no scale, so the root's scale has to go into the offset: a child at x
        // = 1 under a root scaled by 2 sits 2 units away.
        p *= root.lossyScale();
    } else {
        p = t.position();
        q = t.rotation();
    }
    return btTransform(ToBt(q), ToBt(p + q * centre));
}

// Records the local poses from the collider's object up to, but not including, the body's. The
// body's own motion therefore does not count as a move of its colliders. A collider on the body's
// own object has an empty list; one without a body records the chain to the root.
void WorldImpl::RememberPose(ColliderState& c) {
    c.seen.clear();
    const Transform* stop = c.body && c.body->comp ? &c.body->comp->transform() : nullptr;
    for (const Transform* t = &c.comp->transform(); t && t != stop; t = t->parent())
        c.seen.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

// Walks today's parents alongside the recorded links and compares exactly, with no tolerance. The
// pointer is compared first, so a chain that has become shorter returns before a null transform is
// read.
bool WorldImpl::Moved(const ColliderState& c) const {
    const Transform* stop = c.body && c.body->comp ? &c.body->comp->transform() : nullptr;
    const Transform* t = &c.comp->transform();
    for (const ColliderState::Link& l : c.seen) {
        if (t != l.t || t->localPosition() != l.pos || t->localRotation() != l.rot ||
            t->localScale() != l.scale)
            return true;
        t = t->parent();
    }
    return t != stop;  // parents changed above what was seen
}

// Only marks what changed, apart from gravity and material, which take effect at once; Flush does
// the rest. Colliders not placed yet are skipped, since placing them reads the current settings
// anyway.
void WorldImpl::SyncSettings() {
    // Settings are only looked at after an edit bumped their revision; the colliders' places are
    // compared every step, since any code may move an object.
    const bool edited = settingsEdited;
    settingsEdited = false;
    if (edited)
        for (auto& b : bodies)
            if (b->comp && b->comp->settingsRevision() != b->revision) CheckBody(*b);
    for (auto& c : colliders)
        if (c->comp && c->placed)
            CheckCollider(*c, edited && c->comp->settingsRevision() != c->revision);
}

// Sorts an edit into what needs a rebuild and what can be changed on the live body. The values
// compared against are those RebuildBody stored at its end. The custom centre of mass is compared
// only while one is set, so a leftover value does not cause a rebuild.
void WorldImpl::CheckBody(BodyState& b) {
    const RigidBody& k = *b.comp;
    const BodySettings& s = k.settings();
    b.revision = k.settingsRevision();
    if (s.mass != b.mass || s.isKinematic != b.kinematic || s.constraints != b.constraints ||
        k.comSet_ != b.comSet || (k.comSet_ && k.com_ != b.com) ||
        s.continuousCollision != b.continuous) {
        b.needsRebuild = true;
        dirty = true;
    }
    // Without a btRigidBody there is nothing to switch; RebuildBody reads the setting when it
    // makes one.
    if (s.useGravity != b.useGravity && b.rb) {
        b.useGravity = s.useGravity;
        const int flags = b.rb->getFlags();
        // The flag keeps the world from handing its own gravity to this body; the acceleration
        // already stored in the body has to be replaced separately.
        b.rb->setFlags(s.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY
                                    : flags | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(s.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        // A sleeping body is not integrated, so without this it would hang where it is after
        // gravity came on.
        b.rb->activate(true);
    }
}

// Compares a placed collider with what it was built from and sets the cheapest mark that covers
// the change. The world scale is worked out afresh only after a move; otherwise the one in the key
// still holds.
void WorldImpl::CheckCollider(ColliderState& c, bool edited) {
    const Collider& k = *c.comp;
    Vec3 scale(c.key.v[6], c.key.v[7], c.key.v[8]);
    const bool moved = Moved(c);
    if (moved) {
        scale = Abs(k.transform().lossyScale());
        c.needsHome = c.needsPose = true;  // it may have been moved under another body, too
        dirty = true;
    }
    // Tested before the early return, because a layer change is looked for on each check and not
    // only after a settings edit.
    if (k.layer() != c.layer) c.needsPlace = true, dirty = true;
    if (!moved && !edited) return;
    // A move that leaves the scale alone gives the same key, so the shape is kept and Flush can
    // merely repose it.
    if (MakeKey(k, scale) != c.key) c.needsShape = true, dirty = true;
    if (!edited) return;
    c.revision = k.settingsRevision();
    const ColliderSettings& s = k.settings();
    if (s.isTrigger != c.trigger) c.needsPlace = true, dirty = true;
    // Material needs no rebuild. For a solid on a body ApplyMaterial reads the first solid again,
    // so an edit to another one is stored but does not change what the body uses.
    if (s.friction != c.friction || s.bounciness != c.bounciness) {
        c.friction = s.friction;
        c.bounciness = s.bounciness;
        if (c.object) {
            c.object->setFriction(s.friction);
            c.object->setRestitution(s.bounciness);
        } else if (c.body && c.body->rb) {
            ApplyMaterial(*c.body);
        }
    }
}

// Carries out everything marked since the last call, in an order the steps depend on. Vanished
// bodies release what they held, then colliders and wheels find their homes, which marks the
// bodies they join or leave. Those bodies are rebuilt once however many colliders changed, joints
// follow because they need the finished rigid bodies, and unused states are freed last. Returns at
// once when nothing is marked or there is no world.
void WorldImpl::Flush() {
    if (!dirty || !world) return;
    dirty = false;

    // The layers an object collides with are worked out once, in PlaceLone and RebuildBody, and
    // stored in its info. A change to the filter reaches existing objects only by placing and
    // rebuilding them all.
    if (refilter) {
        refilter = false;
        for (auto& c : colliders) c->needsPlace = true;
        for (auto& b : bodies) b->needsRebuild = true;
    }
    // A body that went away leaves its colliders and wheels to find another home.
    for (auto& b : bodies) {
        if (b->comp) continue;
        for (ColliderState* c : b->solids) c->needsHome = true;
        for (ColliderState* c : b->triggers) c->needsHome = true;
        for (WheelState* w : b->wheels) w->needsHome = true;
        // Joints go first, as their constraints refer to the rigid body about to leave the world.
        DropJointsOf(*b);
        RemoveFromWorld(*b);
    }
    // Moved watches transforms only, so a body component added to an object already in the chain
    // would escape it. This flag makes every collider and wheel search again.
    if (rehomeAll) {
        rehomeAll = false;
        for (auto& c : colliders) c->needsHome = true;
        for (auto& w : wheels) w->needsHome = true;
    }

    for (auto& up : colliders) {
        ColliderState& c = *up;
        // A collider whose component is gone is only taken out here; FreeDead removes its state.
        if (!c.comp) {
            if (c.placed) Unplace(c);
            continue;
        }
        // The walk up the parents is done only on request; otherwise the present body stands.
        BodyState* home = c.needsHome ? FindBody(*c.comp) : c.body;
        const bool trigger = c.comp->settings().isTrigger;
        const int layer = c.comp->layer();
        if (!c.placed || home != c.body || trigger != c.trigger || layer != c.layer ||
            c.needsShape || c.needsPlace) {
            // Has to run while c.body is still the old body, because it takes the collider out of
            // that body's lists.
            Unplace(c);
            c.body = home;
            c.trigger = trigger;
            c.layer = layer;
            // A change of body, layer or trigger alone keeps the shape. When a solid's shape is
            // replaced, the body's old compound still lists the former one until RebuildBody runs
            // further down, so the world must not be stepped or queried in between.
            if (c.needsShape || !c.shape) BuildShape(c);
            Place(c);
        } else if (c.needsPose) {
            Repose(c);
        }
        c.needsHome = c.needsShape = c.needsPlace = c.needsPose = false;
    }

    for (auto& up : wheels) {
        WheelState& w = *up;
        // A wheel without a component gets a null home, which takes it off its body's list and
        // lets FreeDead drop it.
        if (!w.comp || w.needsHome) {
            BodyState* home = w.comp ? FindBody(*w.comp) : nullptr;
            if (home != w.body) {
                if (w.body) EraseItem(w.body->wheels, &w);
                w.body = home;
                if (home) InsertById(home->wheels, &w);
            }
            w.needsHome = false;
        }
    }

    for (auto& b : bodies)
        if (b->comp && b->needsRebuild) RebuildBody(*b);
    // Comes after the rebuilds, since each of them drops the joints of its body and leaves them to
    // be made again here.
    BuildJoints();
    FreeDead();
}

// Bakes the scale into a flat vertex array and copies the triangles whose indices are in range.
// Returns false if any were left out: with 4 vertices, indices 0 1 2 0 2 9 keep the first triangle
// and drop the second. All vertices stay, so the indices need no renumbering. One or two indices
// left over at the end are ignored without affecting the result.
bool MeshArrays(const std::vector<Vec3>& verts, const std::vector<uint32_t>& idx, const Vec3& s,
                std::vector<btScalar>& outVertices, std::vector<int>& outIndices) {
    outVertices.clear();
    outIndices.clear();
    outVertices.reserve(verts.size() * 3);
    for (const Vec3& v : verts) {
        outVertices.push_back(v.x * s.x);
        outVertices.push_back(v.y * s.y);
        outVertices.push_back(v.z * s.z);
    }
    bool bad = false;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= verts.size() || idx[i + 1] >= verts.size() || idx[i + 2] >= verts.size()) {
            bad = true;
            continue;
        }
        for (size_t j = 0; j < 3; ++j) outIndices.push_back(int(idx[i + j]));
    }
    return !bad;
}

// A mesh's box as Bullet's mesh shape works it out for itself (for each axis the first
// vertex, triangle by triangle, furthest along it; a margin of 0), in one pass instead of its
// six walks over every triangle.
namespace {
// One loop serves both corners: for the lower one the sign is turned, so the smallest value wins
// the same comparison. For x values 3, -2 and 5 the signed ones are -3, 2 and -5; 2 is best and
// the unsigned -2 is stored.
btVector3 MeshBox(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                  bool max) {
    btVector3 box(0, 0, 0);
    btScalar best[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    const btScalar sign = max ? 1 : -1;
    const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        btVector3 tri[3];
        for (int j = 0; j < 3; ++j) {
            const btScalar* v = &vertices[size_t(indices[t + j]) * 3];
            tri[j] = btVector3(v[0], v[1], v[2]);
        }
        if (!TestTriangleAgainstAabb2(tri, -far, far)) continue;
        for (const btVector3& v : tri)
            for (int i = 0; i < 3; ++i)
                if (sign * v[i] > best[i]) {
                    best[i] = sign * v[i];
                    box[i] = v[i];
                }
    }
    return max ? box + btVector3(0, 0, 0) : box - btVector3(0, 0, 0);
}
}  // namespace

// Makes the shape around its own origin at the absolute world scale, together with the volume by
// which RebuildBody shares out mass, and the key CheckCollider compares later. The collider must
// be unplaced first, so that no collision object of its own still uses the old shape.
void WorldImpl::BuildShape(ColliderState& c) {
    const Collider& k = *c.comp;
    const Vec3 s = Abs(k.transform().lossyScale());
    // The shape goes before the mesh array, the tree and the vertices, because it refers to them
    // without owning them.
    c.shape.reset();
    c.meshArray.reset();
    c.tree.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();
    // Stays 0 for a mesh, which is why mesh pieces add nothing to a body's mass.
    c.volume = 0;
    switch (k.kind()) {
        case Collider::Kind::Box: {
            // Bullet takes half extents: size (1, 2, 3) at scale 2 gives (1, 2, 3), and the volume
            // below is 8 * 1 * 2 * 3 = 48, the same as 2 * 4 * 6.
            const Vec3 half = Abs(static_cast<const BoxCollider&>(k).settings().size * s) * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Face clipping: boxes rest and slide calmly. Working the faces out costs as much as
            // a scene's other shapes together, and they depend only on the size: once a size.
            auto known = std::find_if(boxFaces.begin(), boxFaces.end(),
                                      [&](const auto& f) { return f.first == ToBt(half); });
            if (known != boxFaces.end()) {
                box->setPolyhedralFeatures(*known->second);
            } else {
                box->initializePolyhedralFeatures();
                // The cache keeps a copy, since the box owns its own polyhedron and may be
                // destroyed long before the entry is used again.
                if (box->getConvexPolyhedron())
                    boxFaces.emplace_back(ToBt(half), std::make_unique<btConvexPolyhedron>(
                                                          *box->getConvexPolyhedron()));
            }
            c.shape = std::move(box);
            c.volume = 8 * half.x * half.y * half.z;
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) gives 1.5.
            const float r = std::fabs(static_cast<const SphereCollider&>(k).settings().radius) *
                            std::max({s.x, s.y, s.z});
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(k).settings();
            const int axis = std::clamp(cap.axis, 0, 2);
            // The round cross-section takes the larger scale of the two axes across the capsule,
            // while its length takes the scale along it.
            const float across = axis == 0   ? std::max(s.y, s.z)
                                 : axis == 1 ? std::max(s.x, s.z)
                                             : std::max(s.x, s.y);
            const float r = std::fabs(cap.radius) * across;
            // The height in the settings includes both caps, but Bullet's counts only the straight
            // part between them. At scale 1, height 2 and radius 0.5 leave 1; height 0.8 would
            // leave -0.2 and is held at 0, which makes a sphere.
            const float straight = std::max(0.0f, std::fabs(cap.height) * s[axis] - 2 * r);
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            else if (axis == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, straight);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            c.volume = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(k);
            if (!MeshArrays(mesh.vertices(), mesh.indices(), s, c.meshVertices, c.meshIndices))
                engine.log().Warning("MeshCollider on \"" + k.gameObject().name() +
                                     "\": triangles with indices out of range left out");
            // An empty shape still lets the collider be placed and marked like the others; Bullet
            // gets no triangle array without triangles.
            if (c.meshIndices.empty()) {
                c.shape = std::make_unique<btEmptyShape>();
                break;
            }
            // The array only points into c.meshVertices and c.meshIndices, so neither may be
            // resized while the shape exists.
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(c.meshIndices.size() / 3), c.meshIndices.data(), int(3 * sizeof(int)),
                int(c.meshVertices.size() / 3), c.meshVertices.data(), int(3 * sizeof(btScalar)));
            // The tree made by the tools, when it is this mesh's; else built here.
            const Mesh* shared = mesh.settings().sharedMesh;
            btOptimizedBvh* tree = shared && !shared->collisionTree.empty()
                                       ? LoadCollisionTree(shared->collisionTree, c.meshVertices,
                                                           c.meshIndices, c.tree)
                                       : nullptr;
            // Must be set before the shape is constructed, because its constructor takes the box
            // from the array if there is one and walks the triangles if not.
            c.meshArray->setPremadeAabb(MeshBox(c.meshVertices, c.meshIndices, false),
                                        MeshBox(c.meshVertices, c.meshIndices, true));
#ifndef NDEBUG
            {
                btTriangleIndexVertexArray plain(int(c.meshIndices.size() / 3),
                                                 c.meshIndices.data(), int(3 * sizeof(int)),
                                                 int(c.meshVertices.size() / 3),
                                                 c.meshVertices.data(), int(3 * sizeof(btScalar)));
                // Built over an array without a premade box, so that Bullet computes its own for
                // the comparison. The last argument skips the tree, which the check does not need.
                btBvhTriangleMeshShape own(&plain, true, false);
                // x, y and z only: btVector3's == also compares the fourth float, which Bullet
                // leaves unset in the box it works out.
                auto same = [](const btVector3& a, const btVector3& b) {
                    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
                };
                APEX_ASSERT_MSG(
                    same(own.getLocalAabbMin(), MeshBox(c.meshVertices, c.meshIndices, false)) &&
                        same(own.getLocalAabbMax(), MeshBox(c.meshVertices, c.meshIndices, true)),
                    "a mesh's box as Bullet works it out");
            }
#endif
            // Without a loaded tree the constructor builds one. A loaded tree is handed over on
            // the next line and stays owned outside the shape.
            auto shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true, !tree);
            if (tree) shape->setOptimizedBvh(tree);
            // Triangles without a margin: things rest on the surface itself.
            shape->setMargin(0);
            c.shape = std::move(shape);
            break;
        }
    }
    c.shape->setUserPointer(&c);
    // Uses the same absolute scale the shape was built with; a signed one would make a mirrored
    // collider look changed after each move.
    c.key = MakeKey(k, s);
}

// Expects the body, trigger flag, layer and shape to be settled. A solid on a body merely joins
// its list and leaves the work to RebuildBody; triggers and colliders without a body get a
// collision object of their own. Friction and bounciness are copied first because PlaceLone reads
// them.
void WorldImpl::Place(ColliderState& c) {
    c.revision = c.comp->settingsRevision();
    c.friction = c.comp->settings().friction;
    c.bounciness = c.comp->settings().bounciness;
    if (c.body && !c.trigger) {
        InsertById(c.body->solids, &c);
        c.body->needsRebuild = true;
    } else {
        if (c.body) InsertById(c.body->triggers, &c);
        PlaceLone(c);
    }
    RememberPose(c);
    c.placed = true;
}

// Undoes Place. Only leaving the solids calls for a rebuild, as triggers are no part of the
// compound, its mass or its inertia. c.body is left set; Flush assigns the new one.
void WorldImpl::Unplace(ColliderState& c) {
    if (c.body) {
        if (std::find(c.body->solids.begin(), c.body->solids.end(), &c) != c.body->solids.end()) {
            EraseItem(c.body->solids, &c);
            c.body->needsRebuild = true;
        }
        EraseItem(c.body->triggers, &c);
    }
    c.childIndex = -1;
    RemoveLone(c);
    c.placed = false;
}

// Moves a placed collider without making its shape or object anew. For a solid on a body just the
// compound child moves; mass centre and inertia stay as the last rebuild left them.
void WorldImpl::Repose(ColliderState& c) {
    c.local = ColliderFrame(c, c.body);
    RememberPose(c);
    if (c.object) {
        const btTransform pose = c.body && c.body->rb ? ObjectPose(*c.body) * c.local : c.local;
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
        // The broadphase keeps its own box for the object, so it has to be told of the new pose or
        // it would look for pairs in the old place.
        world->updateSingleAabb(c.object.get());
    } else if (c.body && c.body->compound && c.childIndex >= 0 && !c.body->needsRebuild) {
        // The child sits in the centre-of-mass frame, so its place relative to the object is
        // converted first. The step is left out when a rebuild is due, because that takes all
        // frames afresh and the child index may no longer fit.
        c.body->compound->updateChildTransform(c.childIndex, c.body->comLocalInv * c.local);
        if (c.body->inWorld) world->updateSingleAabb(c.body->rb.get());
    }
}

// Gives a trigger or a collider without a body its own Bullet object. Bullet keeps plain pointers
// to the shape and to c.info, so the state must keep its address and the shape must outlive the
// object.
void WorldImpl::PlaceLone(ColliderState& c) {
    c.local = ColliderFrame(c, c.body);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    c.info = ObjectInfo{};
    c.info.body = c.body;
    c.info.collider = &c;
    c.info.layers = LayerBit(c.layer);
    c.info.collidesWith = Collides(c.info.layers);
    c.info.trigger = c.trigger;
    c.info.mobility = !c.body             ? Mobility::Static
                      : c.body->kinematic ? Mobility::Kinematic
                                          : Mobility::Dynamic;
    obj->setUserPointer(&c.info);
    // A trigger on a body is kinematic to Bullet even when the body is dynamic: code moves it
    // along and the solver does not. Its info still reports the body's real mobility.
    int flags =
        c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    btTransform pose = c.local;
    if (c.body) {
        const Transform& bt = c.body->comp->transform();
        // In the Flush that first sees a body its colliders are placed before RebuildBody makes
        // the btRigidBody, so the pose then comes from the transform.
        pose = (c.body->rb ? ObjectPose(*c.body) : ToBt(bt.position(), bt.rotation())) * c.local;
    }
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    obj->setFriction(c.friction);
    obj->setRestitution(c.bounciness);
    obj->forceActivationState(c.body ? ACTIVE_TAG : ISLAND_SLEEPING);
    // Group and mask have all bits set, so Bullet's own filter turns nothing away; the layers that
    // decide are in the info.
    world->addCollisionObject(obj.get(), -1, -1);
    rayObjectsStale = true;
    c.object = std::move(obj);
    if (!c.body && !c.trigger) PatchMesh(c);
}

// Does nothing for a solid on a body, which has no object of its own, so Unplace can call it for
// any collider. The object is unpatched and taken from the world before it is freed.
void WorldImpl::RemoveLone(ColliderState& c) {
    if (!c.object) return;
    UnpatchMesh(c);
    if (world) world->removeCollisionObject(c.object.get());
    rayObjectsStale = true;
    c.object.reset();
}

// The btRigidBody itself survives with its pose and velocity, which lets RebuildBody add the same
// one again.
void WorldImpl::RemoveFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.rb.get());
    b.inWorld = false;
    rayObjectsStale = true;
}

// Needs b.rb. The front of solids is the one with the lowest id, so the choice does not depend on
// the order of enabling; a body without solids gets friction 0.6 and no bounce.
void WorldImpl::ApplyMaterial(BodyState& b) {
    // Bullet keeps one material per body: the first solid collider's.
    const ColliderState* first = b.solids.empty() ? nullptr : b.solids.front();
    b.rb->setFriction(first ? first->friction : 0.6f);
    b.rb->setRestitution(first ? first->bounciness : 0.0f);
}

// Makes mass, shape, flags and filter anew from the settings and the solids, while an existing
// btRigidBody keeps its identity, pose and motion. The order is: note the motion, leave the world,
// work out mass and frame, fit the compound, restore the motion, go back into the world, and last
// store the values CheckBody compares.
void WorldImpl::RebuildBody(BodyState& b) {
    RigidBody& k = *b.comp;
    const BodySettings& ks = k.settings();
    Transform& t = k.transform();
    const bool had = b.rb != nullptr;
    // Read before comLocalInv changes further down; with the new one the old Bullet transform
    // would give a wrong object pose.
    const btTransform pose = had ? ObjectPose(b) : ToBt(t.position(), t.rotation());
    btVector3 lin = ToBt(b.restVelocity), ang = ToBt(b.restAngular);
    btVector3 oldCom = pose.getOrigin();
    if (had) {
        lin = b.rb->getLinearVelocity();
        ang = b.rb->getAngularVelocity();
        oldCom = b.rb->getCenterOfMassPosition();
    }
    DropJointsOf(b);  // made again once the body is back
    // Bullet files a body by its flags, shape and filter when it is added, so these are changed
    // only while it is outside the world.
    RemoveFromWorld(b);
    b.objectScale = t.lossyScale();

    // The mass is shared out by volume; mesh pieces carry none.
    APEX_ASSERT_MSG(std::isfinite(ks.mass) && ks.mass > 0,
                    "a body's mass is a finite number above 0");
    APEX_ASSERT_MSG(std::isfinite(ks.drag) && ks.drag >= 0 && std::isfinite(ks.angularDrag) &&
                        ks.angularDrag >= 0,
                    "drag is a finite number of 0 or more");
    const float mass = std::max(ks.mass, 1e-4f);
    float total = 0;
    bool warned = false;
    for (ColliderState* c : b.solids) {
        c->local = ColliderFrame(*c, &b);
        RememberPose(*c);
        total += c->volume;
        if (c->comp->kind() == Collider::Kind::Mesh && !ks.isKinematic && !warned) {
            engine.log().Warning("MeshCollider on the dynamic body \"" + t.gameObject().name() +
                                 "\" has no mass and collides with convex shapes only");
            warned = true;
        }
    }
    btVector3 centre(0, 0, 0);
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (total > 0) {
        // Each solid weighs in by its share of the volume: volumes 1 and 3 at x = 0 and x = 4 put
        // the centre at 3.
        for (ColliderState* c : b.solids) centre += c->local.getOrigin() * (c->volume / total);
        for (ColliderState* c : b.solids) {
            if (c->volume <= 0) continue;
            const float mi = mass * c->volume / total;
            btVector3 own;
            c->shape->calculateLocalInertia(mi, own);
            const btMatrix3x3& r = c->local.getBasis();
            // Turns the piece's inertia from its own axes into the object's, since pieces at
            // different angles can only be added up in common axes.
            tensor += r.scaled(own) * r.transpose();
            // Parallel axes: m (|d|² E - d dᵀ).
            const btVector3 d = c->local.getOrigin() - centre;
            const float dd = d.dot(d);
            // In the example above a mass of 8 splits into 2 and 6 at distances 3 and 1, which
            // adds 2 * 9 + 6 * 1 = 24 about y and z and nothing about x.
            tensor +=
                btMatrix3x3(mi * (dd - d.x() * d.x()), -mi * d.x() * d.y(), -mi * d.x() * d.z(),
                            -mi * d.y() * d.x(), mi * (dd - d.y() * d.y()), -mi * d.y() * d.z(),
                            -mi * d.z() * d.x(), -mi * d.z() * d.y(), mi * (dd - d.z() * d.z()));
        }
    } else {
        // No volume to go by: a unit cube of the body's mass.
        const float i = mass / 6;
        // A cube of side 1 has m / 12 * (1 + 1) = m / 6 about each axis, so a mass of 6 gives 1.
        tensor = btMatrix3x3(i, 0, 0, 0, i, 0, 0, 0, i);
    }
    btMatrix3x3 axes;
    // Bullet stores inertia as three numbers about the body's own axes. The tensor is therefore
    // brought to diagonal form, and the rotation that does it becomes the orientation of the
    // centre-of-mass frame.
    tensor.diagonalize(axes, 1e-6f, 32);
    // The floor keeps the divisions for the inverse finite when a solid is tiny or the rounding
    // leaves a value at or below zero.
    b.inertia = Vec3(std::max(tensor[0][0], 1e-6f), std::max(tensor[1][1], 1e-6f),
                     std::max(tensor[2][2], 1e-6f));
    b.naturalCom = ToGlm(centre);
    const Vec3 com = k.comSet_ ? k.com_ : b.naturalCom;
    // A body held about its own axes turns under an impulse only as far as the held axes let
    // it: its inverse inertia without them, about axes of their own (one of them each held
    // axis), so Bullet's contacts push it as it can really move.
    btVector3 invDiag(1 / b.inertia.x, 1 / b.inertia.y, 1 / b.inertia.z);
    const int ownLocks = ks.isKinematic ? 0 : ks.constraints & kOwnAxisLocks;
    if (ownLocks) {
        btVector3 held[3];
        int count = 0;
        for (int i = 0; i < 3; ++i)
            if (ownLocks & (Freeze::LocalRotationX << i))
                held[count++] = btMatrix3x3::getIdentity()[i];
        btMatrix3x3 inv = LockedInvInertia(axes.scaled(invDiag) * axes.transpose(), held, count);
        // Writes new axes over the old ones, so the centre-of-mass frame below follows the held
        // axes and the inverse is diagonal again.
        inv.diagonalize(axes, 1e-9f, 32);
        const btScalar top = std::max({inv[0][0], inv[1][1], inv[2][2]});
        // Cuts off what rounding leaves about a held axis: with a largest value of 2, anything up
        // to 0.00002 becomes exactly 0, so impulses cannot creep it round.
        for (int i = 0; i < 3; ++i) invDiag[i] = inv[i][i] > top * 1e-5f ? inv[i][i] : 0;
    }
    b.comLocal = btTransform(axes, ToBt(com));
    b.comLocalInv = b.comLocal.inverse();

    auto compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderState* c = b.solids[i];
        // Children go in list order, and ColliderOf and Repose rely on the index matching.
        compound->addChildShape(b.comLocalInv * c->local, c->shape.get());
        c->childIndex = int(i);
    }
    if (!had) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound.get(), ToBt(b.inertia));
        b.rb = std::make_unique<btRigidBody>(ci);
    } else {
        b.rb->setCollisionShape(compound.get());
    }
    // The old compound is freed here, after the rigid body has been pointed at the new one.
    b.compound = std::move(compound);

    btRigidBody& rb = *b.rb;
    rb.setUserPointer(&b.info);
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (ks.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    if (ks.isKinematic)
        rb.setMassProps(0, btVector3(0, 0, 0));
    else
        rb.setMassProps(mass, ToBt(b.inertia));
    if (ownLocks) {
        // Follows setMassProps, which would overwrite it with the inverse of the full inertia.
        rb.setInvInertiaDiagLocal(invDiag);
        // Bullet's gyroscopic step divides by the inertia it no longer has about a held axis;
        // the spin about it is kept at zero anyway.
        rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    rb.setDamping(0, 0);  // drag is ours, after the step
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
    const int f = ks.constraints;
    // These factors work along and about the world's axes; holds about the body's own axes are
    // dealt with by the inverse inertia above.
    rb.setLinearFactor(btVector3(f & Freeze::PositionX ? 0 : 1, f & Freeze::PositionY ? 0 : 1,
                                 f & Freeze::PositionZ ? 0 : 1));
    rb.setAngularFactor(btVector3(f & Freeze::RotationX ? 0 : 1, f & Freeze::RotationY ? 0 : 1,
                                  f & Freeze::RotationZ ? 0 : 1));
    rb.setFlags(ks.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    // The object stays where it was while its centre-of-mass frame may have moved or turned, so
    // Bullet's transform is derived again. The interpolation pose is set as well, or the change of
    // frame would look like motion.
    const btTransform comPose = pose * b.comLocal;
    rb.setCenterOfMassTransform(comPose);
    rb.setInterpolationWorldTransform(comPose);
    // A moved centre keeps the velocity of the material, not of the old point.
    lin += ang.cross(comPose.getOrigin() - oldCom);
    if (ks.isKinematic) lin = ang = btVector3(0, 0, 0);
    rb.setLinearVelocity(lin * rb.getLinearFactor());
    rb.setAngularVelocity(ang * rb.getAngularFactor());
    rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
    rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
    // The world-space inertia depends on both the orientation and the inverse inertia, so it is
    // refreshed after both are set.
    rb.updateInertiaTensor();
    if (ks.continuousCollision && !ks.isKinematic) {
        // Sweep a sphere inside the body's narrowest extent whenever a step moves it further.
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        // A narrowest extent of 0.2 gives a threshold of 0.1 and a sphere of radius 0.08. The
        // floor keeps a body without extent above 0, which Bullet reads as no sweeping.
        const float narrow = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        rb.setCcdMotionThreshold(narrow * 0.5f);
        rb.setCcdSweptSphereRadius(narrow * 0.4f);
    } else {
        rb.setCcdMotionThreshold(0);
    }

    b.info = ObjectInfo{};
    b.info.body = &b;
    b.info.mobility = ks.isKinematic ? Mobility::Kinematic : Mobility::Dynamic;
    LayerMask layers = 0;
    for (ColliderState* c : b.solids) layers |= LayerBit(c->layer);
    // A body without solids is filtered by the layer of its own object.
    if (!layers) layers = LayerBit(t.gameObject().layer());
    b.info.layers = layers;
    b.info.collidesWith = Collides(layers);
    // PlaceLone may have run earlier in this Flush and read b.kinematic, which is stored only
    // further down, so triggers are given the new mobility here.
    for (ColliderState* c : b.triggers) c->info.mobility = b.info.mobility;

    world->addRigidBody(&rb, -1, -1);
    b.inWorld = true;
    rayObjectsStale = true;
    // Set after the body is added, because adding it can apply the world's gravity.
    rb.setGravity(ks.useGravity && !ks.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    // A kinematic body must stay awake, as code may move it at any time. A dynamic one wakes on a
    // rebuild unless code had put it to sleep.
    if (ks.isKinematic)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
        rb.forceActivationState(b.sleptByCode ? ISLAND_SLEEPING : ACTIVE_TAG);
    rb.setDeactivationTime(0);
    ApplyMaterial(b);

    // The angles to hold are taken on the first build or when the constraints change. Other
    // rebuilds keep them, so a change of mass does not adopt a slightly drifted pose. The test
    // must come before b.constraints is overwritten below.
    if (ks.constraints != b.constraints || !had)
        b.heldAngles = QuatToEuler(ToGlm(pose.getRotation()));
    b.revision = k.settingsRevision();
    b.mass = ks.mass;
    b.kinematic = ks.isKinematic;
    b.constraints = ks.constraints;
    b.comSet = k.comSet_;
    b.com = k.com_;
    b.useGravity = ks.useGravity;
    b.continuous = ks.continuousCollision;
    // On later rebuilds the pose history and the last written transform remain valid, since the
    // object did not move.
    if (!had) {
        b.prevPose = b.currPose = pose;
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        b.written = true;
    }
    b.needsRebuild = false;
}

// Drops constraints that no longer fit, then makes those that are missing, which includes the ones
// RebuildBody dropped. An edit that leaves the key alone keeps the constraint.
void WorldImpl::BuildJoints() {
    for (auto& j : joints) {
        if (j->comp && j->comp->settingsRevision() != j->revision) {
            j->revision = j->comp->settingsRevision();
            const JointKey key = KeyOf(*j->comp);
            if (key != j->key) {
                // A new anchor, axis or body takes the rest pose anew; new limits keep it.
                if (key.connected != j->key.connected ||
                    !std::equal(key.v.begin(), key.v.begin() + 6, j->key.v.begin()))
                    j->framed = false;
                DropJoint(*j);
            }
        }
        // The connected body's state is compared too, since a component registered again has a new
        // state while the joint still points to the old one.
        const RigidBody* connected = j->comp ? j->comp->settings().connectedBody : nullptr;
        if (j->comp && j->constraint &&
            (!j->a->comp || (j->b && !j->b->comp) || (connected && connected->state_ != j->b)))
            DropJoint(*j);  // a body went away
        if (j->comp && !j->constraint) BuildJoint(*j);
    }
}

// Frees states whose component is gone and which nothing refers to any more. While events are
// being delivered it does nothing, as their pointers must stay valid; a later call does the work.
void WorldImpl::FreeDead() {
    if (delivering > 0) return;
    std::erase_if(joints, [](const auto& j) { return !j->comp && !j->constraint; });
    // Pairs point at colliders and are read here, so they go before the colliders do.
    std::erase_if(touching, [](const Pair& p) { return !p.ca->comp || !p.cb->comp; });
    std::erase_if(colliders, [](const auto& c) { return !c->comp && !c->placed; });
    std::erase_if(wheels, [](const auto& w) { return !w->comp && !w->body; });
    // Comes last: a body's state may go only when no collider or wheel is left in its lists, as
    // those hold a pointer to it.
    std::erase_if(bodies, [](const auto& b) {
        return !b->comp && b->solids.empty() && b->triggers.empty() && b->wheels.empty();
    });
}

}  // namespace apex::physics_detail
