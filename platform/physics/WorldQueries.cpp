#include <algorithm>
#include <cmath>

#include "internal/PhysicsInternal.h"
#include "platform/core/GameObject.h"

namespace apex {

namespace physics_detail {

namespace {

// The nearest hit that passes the filter. The object test comes first (a body's compound
// passes if any of its colliders might); each hit then checks its own collider.
struct NearestRay : btCollisionWorld::RayResultCallback {
    NearestRay(const WorldImpl& w, const QueryFilter& f) : world(w), filter(f) {}
    const WorldImpl& world;
    const QueryFilter& filter;
    ColliderState* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info =
            WorldImpl::Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && filter.Accepts(*info);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ObjectInfo* info = WorldImpl::Info(r.m_collisionObject);
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        ColliderState* c = info ? world.ColliderOf(*info, child) : nullptr;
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

struct Touching : btCollisionWorld::ContactResultCallback {
    Touching(const btCollisionObject& p, const QueryFilter& f, bool first)
        : probe(p), filter(f), firstOnly(first) {}
    const btCollisionObject& probe;
    const QueryFilter& filter;
    bool firstOnly;
    std::vector<ColliderState*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (firstOnly && !found.empty()) return false;
        const ObjectInfo* info =
            WorldImpl::Info(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && filter.Accepts(*info);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        // Either side may be the probe; the other side's shape (or a parent of it, for a
        // triangle of a mesh) carries the collider.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe ? w1 : w0;
        ColliderState* c = nullptr;
        for (const btCollisionObjectWrapper* w = other; w && !c; w = w->m_parent)
            c = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer());
        if (c && filter.Accepts(*c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

std::optional<RaycastHit> WorldImpl::Ray(const btVector3& from, const btVector3& to,
                                         const QueryFilter& f) {
    NearestRay cb(*this, f);
    world->rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    const float frac = cb.m_closestHitFraction;
    hit.point = ToGlm(from.lerp(to, frac));
    hit.normal = cb.normal.length2() > 0 ? ToGlm(cb.normal.normalized()) : Vec3(0);
    hit.distance = (to - from).length() * frac;
    hit.collider = cb.collider->comp;
    hit.gameObject = &hit.collider->gameObject();
    hit.rigidbody = cb.collider->body ? cb.collider->body->comp : nullptr;
    return hit;
}

std::vector<ColliderState*> WorldImpl::Overlap(const Vec3& centre, float radius,
                                               const QueryFilter& f, bool firstOnly) {
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    Touching cb(probe, f, firstOnly);
    world->contactTest(&probe, cb);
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
    if (!(len > 0) || !(maxDistance > 0)) return std::nullopt;
    impl_->Flush();
    const float reach = std::min(maxDistance, kUnlimitedDistance);
    const Vec3 to = origin + direction / len * reach;
    return impl_->Ray(ToBt(origin), ToBt(to), QueryFilter{mask, triggers == TriggerQuery::Collide});
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask,
                                                 TriggerQuery triggers) const {
    if (from == to) return std::nullopt;
    impl_->Flush();
    return impl_->Ray(ToBt(from), ToBt(to), QueryFilter{mask, triggers == TriggerQuery::Collide});
}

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

}  // namespace apex
