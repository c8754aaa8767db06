#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Mesh.h"
#include "platform/physics/PhysicsTypes.h"

namespace apex {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

// What every collider is made of, beside its shape.
struct ColliderSettings {
    bool isTrigger = false;  // reports enter/leave, never pushes
    float friction = 0.6f;   ///< Coulomb coefficient; multiplied with the other party's
    float bounciness = 0;    ///< restitution 0..1; multiplied with the other party's
};
struct BoxSettings : ColliderSettings {
    Vec3 size{1, 1, 1};    ///< m, in the object's frame before its scale
    Vec3 center{0, 0, 0};  ///< m, in the object's frame
};
struct SphereSettings : ColliderSettings {
    float radius = 0.5f;   ///< m
    Vec3 center{0, 0, 0};  ///< m, in the object's frame
};
struct CapsuleSettings : ColliderSettings {
    float radius = 0.5f;   ///< m
    float height = 2;      ///< m, end to end including both caps
    int axis = 1;          // 0 x, 1 y, 2 z, in the object's frame
    Vec3 center{0, 0, 0};  ///< m, in the object's frame
};
struct MeshSettings : ColliderSettings {
    Mesh* sharedMesh = nullptr;
};

// The shape of an object for the physics. A collider on the object of a RigidBody, or on a child
// of it, is part of that body; one with no body above it is static. Its tag and layer are its
// object's. Its settings (size, centre, radius, trigger flag, ...) are the scene's; code changes
// them with EditSettings(), which the physics takes up at the next step. Moving the collider's
// object is seen at the next step or query, too.
//
// Contacts of a body use the layers of all its solid colliders together; queries look at each
// collider's own layer.
class Collider : public Component {
  public:
    enum class Kind { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    virtual Kind kind() const = 0;
    virtual const ColliderSettings& settings() const = 0;
    uint64_t settingsRevision() const { return settingsRevision_; }  // grows with every edit

    // The body this collider is part of, or null for a static one.
    RigidBody* attachedRigidbody() const;
    const std::string& tag() const;
    int layer() const;

    // World-space box around the collider as the physics last placed it; false when the
    // collider is not in a world.
    bool GetBounds(Vec3& min, Vec3& max) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void CommonFields(FieldVisitor& f, ColliderSettings& s);
    void Edited();  // the settings are about to change

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderState* state_ = nullptr;
    uint64_t settingsRevision_ = 0;
};

// A collider kind with its settings S.
template <class S>
class ColliderWith : public Collider {
  public:
    const S& settings() const override { return settings_; }
    S& EditSettings() {
        Edited();
        return settings_;
    }

  protected:
    S settings_;
};

class BoxCollider : public ColliderWith<BoxSettings> {
    APEX_COMPONENT(BoxCollider)
  public:
    Kind kind() const override { return Kind::Box; }
    void Fields(FieldVisitor& f) override;
};

class SphereCollider : public ColliderWith<SphereSettings> {
    APEX_COMPONENT(SphereCollider)
  public:
    Kind kind() const override { return Kind::Sphere; }
    void Fields(FieldVisitor& f) override;
};

class CapsuleCollider : public ColliderWith<CapsuleSettings> {
    APEX_COMPONENT(CapsuleCollider)
  public:
    Kind kind() const override { return Kind::Capsule; }
    void Fields(FieldVisitor& f) override;
};

// A triangle mesh for the track and terrain. Meant to be static; on a kinematic body it moves
// with it. On a dynamic body it is kept out of the mass and collides only with convex shapes.
// The triangles are those of `sharedMesh` when set, else those given to SetMesh. A shared mesh
// is read when the collider is enabled or another mesh is assigned; after editing one in place,
// call SetMesh or re-enable the collider.
class MeshCollider : public ColliderWith<MeshSettings> {
    APEX_COMPONENT(MeshCollider)
  public:
    // Three indices per triangle, into `vertices` (m, in the object's frame).
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const;
    const std::vector<uint32_t>& indices() const;
    int triangleCount() const { return int(indices().size() / 3); }
    uint64_t meshRevision() const { return revision_; }  // grows with every SetMesh

    Kind kind() const override { return Kind::Mesh; }
    void Fields(FieldVisitor& f) override;

  private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
};

}  // namespace apex
