#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

namespace apex {

namespace physics_detail {
struct WorldImpl;
}

// The physics of a running game, on Bullet. It steps once per physics step of the engine
// (0.02 s), so it stands still while the time scale is 0. After each step the Transforms follow
// their bodies, then trigger enter/leave and collision begin go to every live component on the
// objects involved (and on the object of the body a collider belongs to), in a fixed order.
// A pair reports again only after it has come apart; a pair that goes away because one side is
// disabled or destroyed reports nothing.
//
// Components find it with engine().Get<PhysicsWorld>(); components brought to life before the
// world existed are picked up when it is made. It must go before its engine.
class PhysicsWorld : public Subsystem {
  public:
    // Makes the world, adds it to the engine's frame and provides it as a service.
    static std::unique_ptr<PhysicsWorld> Install(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return engine_; }

    Vec3 gravity() const;  ///< m/s²; (0, -9.81, 0) to start with
    void SetGravity(const Vec3& g);

    // Which layers collide (and trigger); all pairs do to start with. Symmetric.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    LayerMask CollisionMask(int layer) const;  // the layers `layer` collides with

    // A fresh simulation for a new scene: bodies and colliders still alive stay, rebuilt from
    // scratch; contact and trigger history is forgotten. Gravity and layers are kept.
    void Reset();

    // --- queries: the world as of the last step, plus colliders and bodies enabled or
    // disabled since and bodies moved through RigidBody; field edits count from the next step.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kUnlimitedDistance,
                                      LayerMask mask = kAllLayers,
                                      TriggerQuery triggers = TriggerQuery::Ignore) const;
    std::optional<RaycastHit> Linecast(const Vec3& from, const Vec3& to,
                                       LayerMask mask = kAllLayers,
                                       TriggerQuery triggers = TriggerQuery::Ignore) const;
    // Is any collider touching the sphere?
    bool CheckSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                     TriggerQuery triggers = TriggerQuery::Ignore) const;
    // Every collider touching the sphere, in the order they were enabled.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                         LayerMask mask = kAllLayers,
                                         TriggerQuery triggers = TriggerQuery::Ignore) const;

    // How deep (m) the body's solid colliders would sink into any other collider were its object
    // at `position` and `rotation`; 0 when they would be clear or only touch. Triggers and the
    // body's own colliders do not count. For code that sets a pose and must not set it inside
    // something, which the solver would then throw the body out of.
    float SinkDepth(const RigidBody& body, const Vec3& position, const Quat& rotation,
                    LayerMask mask = kAllLayers) const;
    // The same, and `out` is the shortest move that takes the body clear of its deepest overlap
    // (that overlap's normal times its depth; 0 when clear).
    float SinkDepth(const RigidBody& body, const Vec3& position, const Quat& rotation, Vec3& out,
                    LayerMask mask = kAllLayers) const;

    // One physics step by the fixed step, as the engine's frame runs it (tools, benchmarks).
    void Step();
    int64_t stepCount() const;

    // --- Subsystem ---
    void BeginFrame(Engine& engine) override;
    void SceneUnloaded(Engine&) override { Reset(); }  // each scene gets a fresh world
    void PhysicsStep(Engine& engine) override;

  private:
    friend class Collider;
    friend class RigidBody;
    friend class PhysicsWheel;
    friend class Joint;
    Engine& engine_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace apex
