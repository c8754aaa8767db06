/*
 * Ties collider components to the physics world and hands their settings to field visitors.
 * Enabling a collider attaches it to the engine's PhysicsWorld, and disabling or destroying it
 * detaches it; without a world it stays unattached and the queries report nothing. Edits only
 * raise a revision and set a flag on the world, while the queries call Flush before they read the
 * collider's state.
 */
#include "platform/physics/Collider.h"

#include "internal/PhysicsInternal.h"
#include "platform/core/Engine.h"

namespace apex {

using physics_detail::ToGlm;

Collider::~Collider() {
    if (world_) world_->impl_->Detach(*this);
}

void Collider::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->impl_->Attach(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl_->Detach(*this);
}

void Collider::CommonFields(FieldVisitor& f, ColliderSettings& s) {
    // Comes before the visitor gets references it may write through, so a visit counts as an edit
    // even when it changes nothing.
    Edited();
    f("isTrigger", s.isTrigger);
    f("friction", s.friction);
    f("bounciness", s.bounciness);
}

void Collider::Edited() {
    ++settingsRevision_;
    if (world_) world_->impl_->settingsEdited = true;
}

RigidBody* Collider::attachedRigidbody() const {
    if (!state_) return nullptr;
    world_->impl_->Flush();
    // state_ is tested again because Flush ran since the first test and may have changed it.
    return state_ && state_->body ? state_->body->comp : nullptr;
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}
int Collider::layer() const {
    return gameObject().layer();
}

bool Collider::GetBounds(Vec3& min, Vec3& max) const {
    if (!state_) return false;
    world_->impl_->Flush();
    const physics_detail::ColliderState* s = state_;
    if (!s || !s->shape) return false;
    btVector3 lo, hi;
    if (s->object) {
        s->shape->getAabb(s->object->getWorldTransform(), lo, hi);
    } else if (s->body && s->body->rb && s->childIndex >= 0) {
        // Here the collider is one child of its body's compound shape, so its world pose is the
        // body's pose times the child's.
        const btTransform at =
            s->body->rb->getWorldTransform() * s->body->compound->getChildTransform(s->childIndex);
        s->shape->getAabb(at, lo, hi);
    } else {
        return false;
    }
    min = ToGlm(lo);
    max = ToGlm(hi);
    return true;
}

void BoxCollider::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("size", settings_.size);
    f("center", settings_.center);
}

void SphereCollider::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("radius", settings_.radius);
    f("center", settings_.center);
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("radius", settings_.radius);
    f("height", settings_.height);
    f("axis", settings_.axis);
    f("center", settings_.center);
}

void MeshCollider::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("sharedMesh", settings_.sharedMesh);
}

const std::vector<Vec3>& MeshCollider::vertices() const {
    return settings_.sharedMesh ? settings_.sharedMesh->positions : vertices_;
}

const std::vector<uint32_t>& MeshCollider::indices() const {
    return settings_.sharedMesh ? settings_.sharedMesh->indices : indices_;
}

// The arrays stay hidden behind sharedMesh while one is set, but both revisions grow all the same.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++revision_;
    Edited();
}

}  // namespace apex
