#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace apex {

class GameObject;

// Placement of an object: local position, rotation and scale under an optional parent.
// World values are worked out on demand from the chain of parents.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Moved();
    }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = EulerToQuat(e);
        Moved();
    }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
    // Kept until this or an ancestor changes.
    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Points take position, rotation and scale; directions only rotation;
    // vectors rotation and scale.
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    enum class Space { Self, World };
    // Turns by Euler angles (degrees), about the object's own axes or the world's.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Translate(const Vec3& d, Space space = Space::Self);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy. Children keep the order they were added in.
    Transform* parent() const { return parent_; }
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    Transform* Find(std::string_view childName) const;  // direct children; "a/b" descends
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    // With worldPositionStays the object keeps its world pose under the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

  private:
    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World values are read far more often than anything moves (a rider's IK reads its bones
    // again and again): each transform keeps its last world matrix and rotation until it or an
    // ancestor changes. A marked transform has all below it marked, so marking stops there.
    void Moved();
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool worldMoved_ = true;
    mutable bool rotationMoved_ = true;
    // Its inverse, kept until world_ is worked out again.
    mutable Mat4 inverse_{1};
    mutable bool inverseKept_ = false;
};

}  // namespace apex
