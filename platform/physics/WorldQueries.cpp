/*
 * Answers ray, sphere and sink-depth questions against the Bullet world. The public PhysicsWorld
 * calls flush pending changes, build a QueryFilter and pass the work to WorldImpl. A ray takes two
 * routes: meshes taken on by PatchMesh are tested through cached patches of their tree's leaves,
 * and the other objects through a box test followed by a direct shape test or Bullet's own walk.
 * Both routes report to one NearestRay, so the nearest hit wins whichever found it. Sphere and
 * sink queries place a temporary probe and gather its contacts. Rays update the patches, the clock
 * and the object lists, even from const calls, so they share changing state.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "internal/PhysicsInternal.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"

namespace apex {

namespace physics_detail {

namespace {

// The nearest hit that passes the filter. The object test comes first (a body's compound
// passes if any of its colliders might); each hit then checks its own collider.
struct NearestRay : btCollisionWorld::RayResultCallback {
    NearestRay(const WorldImpl& w, const QueryFilter& f) : world(w), filter(f) {}
    const WorldImpl& world;
    // Held by reference, so the filter must outlive the ray. The temporaries made in Raycast and
    // Linecast live until Ray returns.
    const QueryFilter& filter;
    // Stays null until a hit is accepted; Ray reads null as a miss.
    ColliderState* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info =
            WorldImpl::Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Patched meshes are left to RayThroughMesh. Without this test Bullet's walk would test
        // them a second time.
        return info && !info->patched && filter.Accepts(*info);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ObjectInfo* info = WorldImpl::Info(r.m_collisionObject);
        // For a compound Bullet puts the child's index in m_triangleIndex. A lone convex shape
        // comes without local info and counts as child 0.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        ColliderState* c = info ? world.ColliderOf(*info, child) : nullptr;
        // Returning the old fraction leaves the ray's reach as it was, so a refused collider does
        // not hide an accepted one behind it.
        if (!c || !filter.Accepts(*c) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// From a mesh's triangles to the ray's result, as Bullet's own ray test passes them on.
struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to, NearestRay& r, const btCollisionObject& o)
        : btTriangleRaycastCallback(from, to, r.m_flags),
          result(r),
          object(o),
          basis(o.getWorldTransform().getBasis()) {
        // Starting from the nearest hit so far lets triangles farther away drop out before they
        // are reported.
        m_hitFraction = r.m_closestHitFraction;
    }
    NearestRay& result;
    const btCollisionObject& object;
    btMatrix3x3 basis;

    btScalar reportHit(const btVector3& normal, btScalar fraction, int part,
                       int triangle) override {
        btCollisionWorld::LocalShapeInfo shape;
        shape.m_shapePart = part;
        shape.m_triangleIndex = triangle;
        // The triangle test ran in the mesh's own frame, so the normal is turned to world axes.
        // The fraction needs no change, because moving and turning a ray keeps its proportions.
        btCollisionWorld::LocalRayResult r(&object, &shape, basis * normal, fraction);
        // The base class takes the returned value as its new limit, so each accepted hit shortens
        // the search through the remaining triangles.
        return result.addSingleResult(r, true);
    }
};

// Patch indices are kept in a uint8_t (patchOfCell), so this must not go above 256.
constexpr int kPatchesPerMesh = 16;
constexpr size_t kLeavesKept = 64;      // room each patch starts with
// Added on each side: a ray spanning 0 to 1 on x gets a patch from -1.5 to 2.5, and later rays
// that stay within it need no new tree walk.
constexpr float kPatchMargin = 1.5f;    ///< m around the ray that found the patch
constexpr float kPatchRayLimit = 4.0f;  ///< m: longer rays walk the tree as Bullet does

// True if the whole box from lo to hi lies in a filled patch, edges included. A `used` of 0 marks
// a patch whose leaves must not be read.
bool Inside(const RayPatch& p, const btVector3& lo, const btVector3& hi) {
    return p.used && lo.x() >= p.min.x() && lo.y() >= p.min.y() && lo.z() >= p.min.z() &&
           hi.x() <= p.max.x() && hi.y() <= p.max.y() && hi.z() <= p.max.z();
}

// The tree's leaves that touch the patch's box, in the tree's order.
void FillPatch(RayPatch& p, btBvhTriangleMeshShape& shape) {
    p.leaves.clear();
    btOptimizedBvh& bvh = *shape.getOptimizedBvh();
    unsigned short qmin[3], qmax[3];
    // The last argument picks the rounding: the low corner goes down and the high corner up. The
    // quantised box can therefore only grow, and no leaf touching the patch is lost.
    bvh.quantizeWithClamp(qmin, p.min, 0);
    bvh.quantizeWithClamp(qmax, p.max, 1);
    const auto& nodes = bvh.getQuantizedNodeArray();
    // A leaf has no escape index, so a tree of a single leaf gets its end set by hand. Otherwise
    // the root's escape index spans the whole tree.
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    for (int i = 0; i < end;) {
        const btQuantizedBvhNode& n = nodes[i];
        const bool overlap = testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, n.m_quantizedAabbMin,
                                                                   n.m_quantizedAabbMax);
        if (!n.isLeafNode()) {
            // Nodes lie depth first, so a node's first child is next in the array and the escape
            // index jumps over everything below it. An inner node at 10 with escape index 7 leads
            // to 11 on overlap and to 17 without.
            i += overlap ? 1 : n.getEscapeIndex();
            continue;
        }
        ++i;
        if (!overlap) continue;
        // Copying the quantised box and the triangle's numbers lets later rays run over the patch
        // without touching the tree.
        RayPatch::Leaf& leaf = p.leaves.emplace_back();
        std::copy_n(n.m_quantizedAabbMin, 3, leaf.qmin);
        std::copy_n(n.m_quantizedAabbMax, 3, leaf.qmax);
        leaf.part = n.getPartId();
        leaf.triangle = n.getTriangleIndex();
    }
}

// A leaf's triangle, read as Bullet's walk reads it (from the arrays it would lock).
void ReadTriangle(const ColliderState::MeshPart& arrays, const btVector3& scale, int triangle,
                  btVector3* out) {
    // Strides are in bytes, and indexStride covers a whole triangle: with a stride of 12, triangle
    // 5 starts at byte 60. The casts hold only for 32-bit indices and float positions, which
    // PatchMesh checks.
    const auto* tri =
        reinterpret_cast<const unsigned int*>(arrays.indices + triangle * arrays.indexStride);
    for (int j = 0; j < 3; ++j) {
        const auto* v = reinterpret_cast<const float*>(arrays.vertices + tri[j] * arrays.stride);
        // The arrays hold unscaled positions, while the tree's boxes and the ray are in scaled
        // mesh space.
        out[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
    }
}

// The ray against one patched mesh: the leaves of a patch around it pass the leaf test of
// Bullet's walk (every leaf that passes it lies in the patch), then the triangle test.
void RayThroughMesh(ColliderState& c, const btVector3& from, const btVector3& to, NearestRay& cb,
                    uint64_t& clock) {
    const btCollisionObject& o = *c.object;
    auto& shape = static_cast<btBvhTriangleMeshShape&>(*c.shape);
    // Patches and leaves are in the mesh's own frame, so the ray is brought there first.
    const btTransform toLocal = o.getWorldTransform().inverse();
    const btVector3 a = toLocal * from, b = toLocal * to;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 extent = hi - lo;
    // The limit is on the longest side of the ray's box, not on its length: a diagonal of 3.9 m on
    // each axis still uses a patch. A ray without length has no direction to normalise below, so
    // it goes to Bullet too.
    if (a == b || extent[extent.maxAxis()] > kPatchRayLimit) {
        MeshRay rcb(a, b, cb, o);
        shape.performRaycast(&rcb, a, b);
        return;
    }
    // Any patch holding the ray has the same leaves for it: the one that held the last ray
    // from the same cell is asked first.
    const auto cell = [](btScalar v) {
        // Cells are 2 m wide, and the cast cuts towards zero, so -1.9 and 1.9 both give 0. Huge
        // values and NaN also give 0, as converting them to int would be undefined.
        return std::fabs(v) < btScalar(1e9) ? unsigned(int(v * btScalar(0.5))) : 0u;
    };
    // Cells may share a slot, since the hint is only a first guess: Inside still checks the patch,
    // and a wrong guess costs just the search below.
    uint8_t& hint = c.patchOfCell[(cell(lo.x()) * 73856093u ^ cell(lo.y()) * 19349663u ^
                                   cell(lo.z()) * 83492791u) %
                                  c.patchOfCell.size()];
    RayPatch* patch = nullptr;
    if (Inside(c.patches[hint], lo, hi)) {
        patch = &c.patches[hint];
    } else {
        for (size_t i = 0; i < c.patches.size(); ++i)
            if (Inside(c.patches[i], lo, hi)) {
                patch = &c.patches[i];
                break;
            }
        if (!patch) {
            // The patch with the lowest `used` is replaced. Unfilled ones hold 0 and go first,
            // then the one whose last ray is longest ago.
            patch = &*std::min_element(
                c.patches.begin(), c.patches.end(),
                [](const RayPatch& x, const RayPatch& y) { return x.used < y.used; });
            const btVector3 margin(kPatchMargin, kPatchMargin, kPatchMargin);
            patch->min = lo - margin;
            patch->max = hi + margin;
            FillPatch(*patch, shape);
        }
        hint = uint8_t(patch - c.patches.data());
    }
    // Counting up before storing keeps the stamp above 0, the mark of an unfilled patch. The clock
    // is shared by the meshes, but stamps are compared only within one.
    patch->used = ++clock;
    if (patch->leaves.empty()) return;  // most rays meet only one or two of the meshes

    const btQuantizedBvh& bvh = *shape.getOptimizedBvh();
    unsigned short qlo[3], qhi[3];
    bvh.quantizeWithClamp(qlo, lo, 0);
    bvh.quantizeWithClamp(qhi, hi, 1);
    // The ray's own values are worked out for the first leaf that passes the box test.
    std::optional<MeshRay> rcb;
    btVector3 inverse;
    unsigned sign[3];
    btScalar lambdaMax = 0;
    for (const RayPatch::Leaf& leaf : patch->leaves) {
        // A patch reaches well beyond the ray, so this cheap integer test drops the leaves outside
        // the ray's own box first.
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.qmin, leaf.qmax)) continue;
        if (!rcb) {
            rcb.emplace(a, b, cb, o);
            btVector3 dir = b - a;
            dir.normalize();
            // With dir at unit length this is the ray's length, so distances along the ray in the
            // box test are in metres.
            lambdaMax = dir.dot(b - a);
            for (int i = 0; i < 3; ++i)
                inverse[i] =
                    dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            // Tells the box test, for each axis, which of the two bounds the ray meets first.
            for (int i = 0; i < 3; ++i) sign[i] = inverse[i] < 0;
        }
        const btVector3 bounds[2] = {bvh.unQuantize(leaf.qmin), bvh.unQuantize(leaf.qmax)};
        btScalar param = 1;
        // The box test runs to the ray's full length, not to the nearest hit. Triangles behind
        // that hit are dropped by processTriangle, whose limit shrinks as hits come in.
        if (!btRayAabb2(a, inverse, sign, bounds, param, 0, lambdaMax)) continue;
        btVector3 tri[3];
        ReadTriangle(c.patchedParts[leaf.part], shape.getMeshInterface()->getScaling(),
                     leaf.triangle, tri);
        rcb->processTriangle(tri, leaf.part, leaf.triangle);
    }
}

// Gathers the colliders that touch a probe, each once. With firstOnly set it is enough to know
// whether there is one.
struct Touching : btCollisionWorld::ContactResultCallback {
    Touching(const btCollisionObject& p, const QueryFilter& f, bool first)
        : probe(p), filter(f), firstOnly(first) {}
    const btCollisionObject& probe;
    const QueryFilter& filter;
    bool firstOnly;
    std::vector<ColliderState*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Bullet goes on offering objects after a hit; refusing them here skips their shape tests.
        if (firstOnly && !found.empty()) return false;
        const ObjectInfo* info =
            WorldImpl::Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && filter.Accepts(*info);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are still apart. A distance of exactly 0 counts as
        // touching here, though not in Sinking.
        if (cp.getDistance() > 0) return 0;
        // Either side may be the probe; the other side's shape (or a parent of it, for a
        // triangle of a mesh) carries the collider.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
        ColliderState* c = nullptr;
        for (const btCollisionObjectWrapper* w = other; w && !c; w = w->m_parent)
            c = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer());
        // One collider can give several contact points, so it is looked up before it is added.
        if (c && filter.Accepts(*c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

// The deepest overlap of a body's compound, placed as a probe, with what the filter takes.
struct Sinking : btCollisionWorld::ContactResultCallback {
    Sinking(const btCollisionObject& p, const QueryFilter& f) : probe(p), filter(f) {}
    const btCollisionObject& probe;
    const QueryFilter& filter;
    float deepest = 0;
    btVector3 out{0, 0, 0};  ///< m, moves the probe clear of the deepest overlap

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info =
            WorldImpl::Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && filter.Accepts(*info);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
        ColliderState* c = nullptr;
        for (const btCollisionObjectWrapper* w = other; w && !c; w = w->m_parent)
            c = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer());
        // Only a strictly deeper overlap replaces the kept one, so depth and direction come from
        // the same contact. Several overlaps are not added up: moving by `out` may leave others in
        // place.
        if (!c || !filter.Accepts(*c) || -cp.getDistance() <= deepest) return 0;
        // Bullet's distance is negative in an overlap. With the probe as first object, a distance
        // of -0.2 and a normal of (0, 1, 0) give an `out` of (0, 0.2, 0); with the probe second,
        // the sign flips.
        deepest = -cp.getDistance();
        // The normal points from the second object to the first.
        out = cp.m_normalWorldOnB * (other == w1 ? deepest : -deepest);
        return 0;
    }
};

}  // namespace

// Measures how deep the body would sink if its object stood at objectPose, without moving the
// body. `out` may be null; otherwise it is zeroed first, so the early return leaves no old value
// in it.
float WorldImpl::SinkDepth(const BodyState& b, const btTransform& objectPose, const QueryFilter& f,
                           btVector3* out) {
    if (out) out->setZero();
    if (!b.rb || !b.inWorld || b.solids.empty()) return 0;
    btCollisionObject probe;
    // The probe borrows the body's shape and is not added to the world. The real body stays where
    // it is, so the filter has to leave it out or it could count as an overlap.
    probe.setCollisionShape(b.rb->getCollisionShape());
    // The compound is laid out around the centre of mass, so the object's pose is shifted by
    // comLocal.
    probe.setWorldTransform(objectPose * b.comLocal);
    Sinking cb(probe, f);
    world->contactTest(&probe, cb);
    if (out) *out = cb.out;
    return cb.deepest;
}

// Moves a mesh from Bullet's ray walk to the patch route. A mesh that fails a check here stays
// with Bullet. Call UnpatchMesh before patching the same collider again, or rayMeshes would list
// it twice.
void WorldImpl::PatchMesh(ColliderState& c) {
    if (!c.object || !c.shape || c.shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
    auto& shape = static_cast<btBvhTriangleMeshShape&>(*c.shape);
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    // Patches copy quantised boxes straight from the nodes, so a tree without them cannot be used.
    if (!bvh || !bvh->isQuantized() || bvh->getQuantizedNodeArray().size() == 0) return;
    // Patches read the triangles as 32-bit indices into float positions, as we make them.
    // The arrays stay where they are while the shape lives (a new shape is patched anew).
    const btStridingMeshInterface& mesh = *shape.getMeshInterface();
    c.patchedParts.clear();
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const unsigned char *vertices, *indices;
        int vertexCount, stride, indexStride, faces;
        PHY_ScalarType vertexType, indexType;
        mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, stride, &indices,
                                              indexStride, faces, indexType, part);
        mesh.unLockReadOnlyVertexBase(part);
        // Leaving here may keep some parts in patchedParts, but they are not read while
        // info.patched is false.
        if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) return;
        c.patchedParts.push_back({vertices, indices, stride, indexStride});
    }
    // From here NearestRay and ListRayObjects pass the mesh over, so it must reach rayMeshes below
    // or rays would miss it.
    c.info.patched = true;
    rayObjectsStale = true;
    c.patches.resize(kPatchesPerMesh);
    for (RayPatch& p : c.patches) p.leaves.reserve(kLeavesKept);  // a steady race allocates nothing
    // Voids leaves gathered from an earlier shape while keeping the room they take.
    for (RayPatch& p : c.patches) p.used = 0;
    rayMeshes.push_back(&c);
}

// Gives the mesh back to Bullet's walk. Needed before the collider goes away, because rayMeshes
// holds a plain pointer to it.
void WorldImpl::UnpatchMesh(ColliderState& c) {
    if (!c.info.patched) return;
    c.info.patched = false;
    rayObjectsStale = true;
    for (RayPatch& p : c.patches) p.used = 0;
    std::erase(rayMeshes, &c);
}

// Triggers get a list of their own so that a ray that ignores them skips it whole. The lists hold
// plain pointers, so adding or removing a world object has to set rayObjectsStale before the next
// ray.
void WorldImpl::ListRayObjects() {
    rayObjectsStale = false;
    raySolids.clear();
    rayTriggers.clear();
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0, n = objects.size(); i < n; ++i) {
        const ObjectInfo* info = Info(objects[i]);
        if (!info || info->patched) continue;
        (info->trigger ? rayTriggers : raySolids).push_back(objects[i]);
    }
}

// Gives the nearest accepted hit between the two points, or nothing. They must differ, since the
// direction is normalised; Raycast and Linecast turn away rays without length beforehand.
std::optional<RaycastHit> WorldImpl::Ray(const btVector3& from, const btVector3& to,
                                         const QueryFilter& f) {
    NearestRay cb(*this, f);
    // Bullet's broadphase walk hands the ray each object whose tree box the ray passes. With
    // the still meshes patched, a ray rarely passes more than one such box, so the few other
    // objects are tested here with the walk's own box test: none or one pass -> the same hits
    // without the walk; more -> the walk decides their order, as before.
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    for (int i = 0; i < 3; ++i)
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    unsigned sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = dir.dot(to - from);
    btCollisionObject* only = nullptr;
    int passed = 0;
    if (rayObjectsStale) ListRayObjects();
    // A box the ray's own box stays clear of by more than rounding is one the box test fails.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 la = lo.absolute(), ha = hi.absolute();
    // Rounding error grows with the coordinates, so the slack does too: at 1000 m from the origin
    // it is 0.01 + 0.01 = 0.02 m.
    const btScalar reach = std::max({la.x(), la.y(), la.z(), ha.x(), ha.y(), ha.z()});
    const btScalar slack = btScalar(1e-2) + reach * btScalar(1e-5);
    lo -= btVector3(slack, slack, slack);
    hi += btVector3(slack, slack, slack);
    auto test = [&](const std::vector<btCollisionObject*>& objects) {
        // Stops at the second box passed, since from two on Bullet's walk takes over anyway.
        for (size_t i = 0, n = objects.size(); i < n && passed < 2; ++i) {
            btCollisionObject* o = objects[i];
            // Info cannot be null here, as ListRayObjects left such objects out. An object without
            // a broadphase handle has no tree box to test.
            if (!f.Accepts(*Info(o)) || !o->getBroadphaseHandle()) continue;
            // Reads the box stored in the tree, which is what Bullet's walk tests, instead of
            // working out a tighter one. The cast relies on the world using a btDbvtBroadphase.
            const btDbvtNode* leaf =
                static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf;
            const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
            if (!TestAabbAgainstAabb2(lo, hi, bounds[0], bounds[1])) continue;
            btScalar param = 1;
            if (!btRayAabb2(from, inverse, sign, bounds, param, 0, lambdaMax)) continue;
            only = o;
            ++passed;
        }
    };
    test(raySolids);
    if (f.triggers) test(rayTriggers);
    if (passed > 1) {
        world->rayTest(from, to, cb);
    } else if (only) {
        // rayTestSingle does not ask needsCollision, so the object filter has to have been applied
        // in the loop above.
        btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionWorld::rayTestSingle(a, b, only, only->getCollisionShape(),
                                        only->getWorldTransform(), cb);
    }
    // The meshes come last and share cb, so a hit already found limits how far their triangles are
    // searched.
    for (ColliderState* c : rayMeshes)
        if (f.Accepts(c->info)) RayThroughMesh(*c, from, to, cb, patchClock);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    const float frac = cb.m_closestHitFraction;
    hit.point = ToGlm(from.lerp(to, frac));
    hit.normal = cb.normal.length2() > 0 ? ToGlm(cb.normal.normalized()) : Vec3(0);
    // The fraction is of the whole segment: 0.25 on an 8 m ray is 2 m.
    hit.distance = (to - from).length() * frac;
    hit.collider = cb.collider->comp;
    hit.gameObject = &hit.collider->gameObject();
    // Null for a collider that belongs to no body.
    hit.rigidbody = cb.collider->body ? cb.collider->body->comp : nullptr;
    return hit;
}

std::vector<ColliderState*> WorldImpl::Overlap(const Vec3& centre, float radius,
                                               const QueryFilter& f, bool firstOnly) {
    // A negative radius is treated as 0.
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    Touching cb(probe, f, firstOnly);
    world->contactTest(&probe, cb);
    // Bullet's order follows its broadphase; sorting by id makes the result independent of it.
    // Even with firstOnly there can be several entries, as a single compound may report more than
    // one collider.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    return cb.found;
}

}  // namespace physics_detail

using physics_detail::QueryFilter;
using physics_detail::ToBt;

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                TriggerQuery triggers) const {
    const float len = glm::length(direction);
    // Written as negations so that NaN also ends here as a miss.
    if (!(len > 0) || !(maxDistance > 0)) return std::nullopt;
    impl_->Flush();
    const float reach = std::min(maxDistance, kUnlimitedDistance);
    // The direction need not have unit length: (0, 0, 5) with a maxDistance of 10 reaches 10 m
    // along z.
    const Vec3 to = origin + direction / len * reach;
    return impl_->Ray(ToBt(origin), ToBt(to), QueryFilter{mask, triggers == TriggerQuery::Collide});
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask,
                                                 TriggerQuery triggers) const {
    // Equal ends give no direction, which Ray needs.
    if (from == to) return std::nullopt;
    impl_->Flush();
    return impl_->Ray(ToBt(from), ToBt(to), QueryFilter{mask, triggers == TriggerQuery::Collide});
}

// Asks only whether something touches, so the search may stop at the first object found.
bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask mask,
                               TriggerQuery triggers) const {
    impl_->Flush();
    return !impl_
                ->Overlap(center, radius, QueryFilter{mask, triggers == TriggerQuery::Collide},
                          true)
                .empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   TriggerQuery triggers) const {
    impl_->Flush();
    std::vector<Collider*> out;
    for (auto* c : impl_->Overlap(center, radius,
                                  QueryFilter{mask, triggers == TriggerQuery::Collide}, false))
        out.push_back(c->comp);
    return out;
}

float PhysicsWorld::SinkDepth(const RigidBody& body, const Vec3& position, const Quat& rotation,
                              LayerMask mask) const {
    Vec3 out;
    return SinkDepth(body, position, rotation, out, mask);
}

float PhysicsWorld::SinkDepth(const RigidBody& body, const Vec3& position, const Quat& rotation,
                              Vec3& out, LayerMask mask) const {
    // Set before the early return, so a body without a state gives depth 0 and no direction, the
    // same as one that overlaps nothing.
    out = Vec3(0);
    APEX_ASSERT_MSG(IsFinite(position) && IsFinite(rotation) && glm::length(rotation) > 0,
                    "a pose of NaN, infinity or zero");
    impl_->Flush();
    // Looked up after the flush, which may change the body's state.
    const physics_detail::BodyState* s = physics_detail::WorldImpl::StateOf(body);
    if (!s) return 0;
    QueryFilter f{mask, false};
    // The body still stands in the world and would otherwise meet its own probe. Triggers are left
    // out by the false above.
    f.ignore = s;
    btVector3 way;
    const float depth =
        impl_->SinkDepth(*s, btTransform(ToBt(glm::normalize(rotation)), ToBt(position)), f, &way);
    out = physics_detail::ToGlm(way);
    return depth;
}

}  // namespace apex
