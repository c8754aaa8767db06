/*
 * Keeps local placement as the truth and works out world values from it through the chain of
 * parents, caching matrix, inverse and rotation. Setters change the local values and then call
 * Moved, which marks the caches of the transform and those below it; the next read rebuilds what
 * it needs, parents first. World setters convert into the parent's frame before storing.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"

namespace apex {

const Mat4& Transform::localToWorldMatrix() const {
    if (!worldMoved_) return world_;
    // translate * rotate * scale written out: the products' values without their 128 products
    // by 0 and 1 (they could only flip the sign of a zero).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    // Adding Vec3(0) turns a -0 in the position into +0.
    const Mat4 m(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0),
                 Vec4(r[2] * localScale_.z, 0), Vec4(localPosition_ + Vec3(0), 1));
    world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
    worldMoved_ = false;
    inverseKept_ = false;
    return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    // Must come first: if it rebuilds world_ it also clears inverseKept_, so an outdated inverse
    // is not returned.
    localToWorldMatrix();
    if (!inverseKept_) {
        inverse_ = glm::inverse(world_);
        inverseKept_ = true;
    }
    return inverse_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    if (!parent_) {
        // Cleared even though nothing is cached here: a child that read its rotation through this
        // one is now unmarked, and Moved would stop early and leave it stale if both flags were
        // still set here.
        rotationMoved_ = false;
        return localRotation_;
    }
    if (!rotationMoved_) return worldRotation_;
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    rotationMoved_ = false;
    return worldRotation_;
}

// Stopping early relies on a rule: a child's cache is only fresh if its parent's is. Reads keep it
// by refreshing the parents on the way. Both flags must be set to stop, as matrix and rotation are
// refreshed separately.
void Transform::Moved() {
    if (worldMoved_ && rotationMoved_) return;
    worldMoved_ = rotationMoved_ = true;
    for (Transform* c : children_) c->Moved();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Moved();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

// With w = 0 the matrix's translation drops out.
Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0));
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0));
}

void Transform::Rotate(const Vec3& e, Space space) {
    const Quat q = EulerToQuat(e);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        Moved();
    } else {
        // Multiplying on the left turns about the world's axes; SetRotation then takes the
        // parent's rotation out again.
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const Vec3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    SetRotation(LookRotation(target - position(), up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A miss goes on to the next sibling, so "a/b" is found even when only the second of two
        // children named "a" has a "b".
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

// A transform counts as a child of itself, which also makes SetParent refuse to put one under
// itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& c = parent_->children_;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a loop
    // The world pose has to be read before parent_ changes, while the old chain still gives it.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
    }
    parent_ = parent;
    Moved();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // Divides the parent's scale out per axis: world scale 6 under a parent of 2 gives local
        // 3. An axis where the parent's scale is 0 takes the world value, avoiding a division by
        // zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        Moved();
    }
    owner_.OnParentChanged();
}

}  // namespace apex
