#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace apex {

class Collider;
class GameObject;
class RigidBody;

// A set of collision layers (0-31), one bit per layer.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
    return LayerMask(1) << layer;
}

// Whether a query reports trigger volumes.
enum class TriggerQuery { Ignore, Collide };

// Longest ray a query casts when asked for an unlimited one.
inline constexpr float kUnlimitedDistance = 100000.0f;  ///< m

struct RaycastHit {
    Vec3 point{0};                     ///< m, world
    Vec3 normal{0};                    ///< unit, world; faces back along the ray
    float distance = 0;                ///< m from the ray's origin
    Collider* collider = nullptr;      // what was hit
    GameObject* gameObject = nullptr;  // the collider's object
    RigidBody* rigidbody = nullptr;    // the body the collider belongs to, if any
};

struct ContactPoint {
    Vec3 point{0};         ///< m, world, on the other party's surface
    Vec3 normal{0};        ///< unit, world, from the other party towards this one
    float separation = 0;  ///< m, negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A collision as one of the two parties sees it.
struct Collision {
    Collider* collider = nullptr;      // the other party
    GameObject* gameObject = nullptr;  // its object
    RigidBody* rigidbody = nullptr;    // its body, if any
    Collider* thisCollider = nullptr;  // ours
    Vec3 normal{0};                    ///< unit, from the other party towards this one
    Vec3 relativeVelocity{0};  ///< m/s, the other's velocity minus ours at the contact, just before
    Vec3 impulse{0};           ///< N·s, what the contact pushed onto this party in the step
    std::vector<ContactPoint> contacts;
};

}  // namespace apex
