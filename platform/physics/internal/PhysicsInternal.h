#pragma once
// Private to platform/physics: the only place besides its .cpp files that sees Bullet.
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"

namespace apex::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToGlm(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

struct BodyState;
// A collision tree read in place from a mesh's file (16-byte aligned, Bullet's allocator).
void FreeTreeBuffer(void* p);
struct TreeBufferFree {
    void operator()(uint8_t* p) const { FreeTreeBuffer(p); }
};
using TreeBuffer = std::unique_ptr<uint8_t, TreeBufferFree>;

// A mesh's triangles as Bullet takes them, scaled; false when triangles with indices out of
// range had to be left out.
bool MeshArrays(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                const Vec3& scale, std::vector<btScalar>& outVertices,
                std::vector<int>& outIndices);
// The tree in `bytes` when it was made from exactly these arrays and is sound; null otherwise.
btOptimizedBvh* LoadCollisionTree(const std::vector<uint8_t>& bytes,
                                  const std::vector<btScalar>& vertices,
                                  const std::vector<int>& indices, TreeBuffer& buffer);
std::vector<uint8_t> SaveCollisionTree(const btOptimizedBvh& bvh,
                                       const std::vector<btScalar>& vertices,
                                       const std::vector<int>& indices);

struct ColliderState;
struct WheelState;
struct JointState;

enum class Mobility : uint8_t { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for; it is the object's user pointer.
struct ObjectInfo {
    BodyState* body = nullptr;          // the body it moves with
    ColliderState* collider = nullptr;  // a lone collider; null for a body's compound
    LayerMask layers = 0;               // the layers it is on
    LayerMask collidesWith = 0;         // the layers those collide with
    Mobility mobility = Mobility::Static;
    bool trigger = false;
    bool patched = false;  // a still mesh that rays test through its patches, not Bullet's walk
};

// Everything a collider's Bullet shape is made from; a change means a new shape.
struct ShapeKey {
    Collider::Kind kind = Collider::Kind::Box;
    std::array<float, 9> v{};  // size or radius/height/axis, centre, object scale
    uint64_t revision = 0;
    const void* mesh = nullptr;  // the shared mesh asset, if any
    bool operator==(const ShapeKey&) const = default;
};

// A ray against a big still mesh walks the mesh's whole tree, and most rays (a wheel's, step
// after step) fall within the same few metres. So a still mesh keeps, for a few boxes around
// recent rays, the tree's leaves inside each box; a ray inside a box tests only those, with the
// same leaf test and the same triangle code as Bullet's walk, in the same order: the same hits.
struct RayPatch {
    struct Leaf {
        unsigned short qmin[3], qmax[3];  // the leaf's box as the tree keeps it
        int part = 0, triangle = 0;
    };
    btVector3 min{0, 0, 0}, max{0, 0, 0};  // in the mesh's frame: good while the mesh moves
    std::vector<Leaf> leaves;
    uint64_t used = 0;  // 0: empty
};

struct ColliderState {
    Collider* comp = nullptr;  // null once the collider has left the world
    uint64_t id = 0;
    BodyState* body = nullptr;  // the body it is part of
    int childIndex = -1;        // in the body's compound, for solid colliders

    // What the Bullet side was built from.
    ShapeKey key;
    uint64_t revision = ~uint64_t(0);  // of the settings this was last checked against
    bool trigger = false;
    int layer = 0;
    float friction = 0;
    float bounciness = 0;
    // Local placement of the collider's object and of its parents up to the body's object (or
    // the root) when last placed: comparing these each step costs no matrix work.
    struct Link {
        const Transform* t;
        Vec3 pos;
        Quat rot;
        Vec3 scale;
    };
    std::vector<Link> seen;

    TreeBuffer tree;  // a mesh's collision tree read from its file; outlives the shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers stand alone
    std::vector<RayPatch> patches;              // a still mesh's, for rays
    // Which patch last held a ray starting in each of a few 2 m cells (any patch that holds
    // a ray gives the same hits, so a stale one only costs the search).
    std::array<uint8_t, 64> patchOfCell{};
    struct MeshPart {  // where a patched mesh's triangles are
        const unsigned char* vertices = nullptr;
        const unsigned char* indices = nullptr;
        int stride = 0, indexStride = 0;
    };
    std::vector<MeshPart> patchedParts;
    ObjectInfo info;
    btTransform local = btTransform::getIdentity();  // in the body object's frame, or world
    float volume = 0;                                ///< m³, for sharing the body's mass

    bool placed = false;      // in a compound or standing alone in the Bullet world
    bool needsHome = true;    // find the body again
    bool needsShape = true;   // rebuild the shape
    bool needsPlace = false;  // take it out and put it back (trigger flag, layer, filters)
    bool needsPose = false;   // only moved
};

struct WheelState {
    PhysicsWheel* comp = nullptr;
    uint64_t id = 0;
    BodyState* body = nullptr;
    bool needsHome = true;
};

// What a joint was built from: its body, anchor, axis and limits.
struct JointKey {
    const RigidBody* connected = nullptr;
    std::array<float, 9> v{};
    bool operator==(const JointKey&) const = default;
};
JointKey KeyOf(const Joint& k);

struct JointState {
    Joint* comp = nullptr;  // null once the joint has left the world
    uint64_t id = 0;
    BodyState* a = nullptr;  // the bodies it holds while built
    BodyState* b = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    // The rest pose: the joint's frame in each body object's frame (or the world for no body b).
    btTransform inA = btTransform::getIdentity();
    btTransform inB = btTransform::getIdentity();
    bool framed = false;
    bool warned = false;
    uint64_t revision = ~uint64_t(0);  // of the settings it was built from
    JointKey key;
};

struct BodyState {
    RigidBody* comp = nullptr;  // null once the body has left the world
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    ObjectInfo info;
    std::vector<ColliderState*> solids;  // compound children, in order
    std::vector<ColliderState*> triggers;
    std::vector<WheelState*> wheels;  // in id order
    bool inWorld = false;

    // Centre-of-mass frame (principal axes) in the object's frame.
    btTransform comLocal = btTransform::getIdentity();
    btTransform comLocalInv = btTransform::getIdentity();
    Vec3 naturalCom{0};     ///< m, volume centre of the solids
    Vec3 inertia{1, 1, 1};  ///< kg·m², principal
    Vec3 objectScale{1, 1, 1};

    // Settings the Bullet body was last given, and the revision they were checked at.
    uint64_t revision = ~uint64_t(0);
    float mass = -1;
    bool kinematic = false;
    int constraints = -1;
    bool comSet = false;
    Vec3 com{0};
    bool useGravity = true;
    bool continuous = false;
    bool needsRebuild = true;

    // The pose last written to the object's Transform (read back), to notice code moving it.
    Vec3 writtenPos{0};
    Quat writtenRot{1, 0, 0, 0};
    bool written = false;
    // Object poses after the last two steps, for interpolation.
    btTransform prevPose = btTransform::getIdentity();
    btTransform currPose = btTransform::getIdentity();
    // Before the step, for the relative velocity of new contacts.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    btVector3 preCom{0, 0, 0};

    // Roll and pitch (degrees, engine Euler angles) that own-axis locks hold.
    Vec3 heldAngles{0};

    std::optional<Vec3> movePos;
    std::optional<Quat> moveRot;
    bool writeBack = false;  // a kinematic body moved by MovePosition/MoveRotation
    bool sleptByCode = false;
    Vec3 restVelocity{0};  // velocities to give a body that is not built yet
    Vec3 restAngular{0};
};

// Grip of a friction curve at a slip of either sign, and its slope for a growing slip.
float CurveAt(const WheelFrictionCurve& c, float slip, float& slope);

constexpr int kOwnAxisLocks =
    Freeze::LocalRotationX | Freeze::LocalRotationY | Freeze::LocalRotationZ;

// The inverse inertia `inv` of a body whose spin about each unit axis in `held` is kept at zero
// by a constraint: each hold's reaction taken away, so an impulse never turns it about them.
btMatrix3x3 LockedInvInertia(btMatrix3x3 inv, const btVector3* held, int count);

// `w` without its parts about the body's own locked axes (Freeze::LocalRotation*).
btVector3 WithoutLockedSpin(BodyState& b, const btVector3& w);

// Impulses on a body as it can really move: world freezes and its own-axis locks included,
// so a wheel never spends force on a turn the lock takes away again.
struct Motion {
    explicit Motion(BodyState& b);
    BodyState& body;
    btRigidBody& rb;
    btVector3 locked[3];  // world directions of its locked own axes
    int lockCount = 0;
    btVector3 Free(btVector3 w) const;  // w without the locked parts
    void Push(const btVector3& impulse, const btVector3& at);
    float Softness(const btVector3& at, const btVector3& dir) const;  // 1 / mass along dir
};

// Removes angular velocity about the bodies' own locked axes between the solver and the
// integration, so a locked roll never turns the body at all.
class ApexDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::vector<BodyState*> locked;

  protected:
    void integrateTransforms(btScalar timeStep) override;
};

// Decides which pairs of collision objects the broadphase keeps.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool triggers = false;
    const BodyState* ignore = nullptr;
    bool Accepts(const ObjectInfo& info) const {
        if (ignore && info.body == ignore) return false;
        if (info.trigger && !triggers) return false;
        return (info.layers & mask) != 0;
    }
    bool Accepts(const ColliderState& c) const;
};

struct WorldImpl {
    WorldImpl(PhysicsWorld& owner, Engine& engine);
    ~WorldImpl();

    PhysicsWorld& owner;
    Engine& engine;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<ApexDynamicsWorld> world;
    PairFilter filter;

    // In id order, which is the order things were enabled in.
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<WheelState>> wheels;
    std::vector<std::unique_ptr<JointState>> joints;
    // Box faces worked out once per box size (half extents), for every box of that size.
    std::vector<std::pair<btVector3, std::unique_ptr<btConvexPolyhedron>>> boxFaces;
    uint64_t nextId = 1;
    bool dirty = false;           // something waits for Flush
    bool settingsEdited = false;  // a body's or collider's settings changed since the last check
    bool rehomeAll = false;
    bool refilter = false;

    std::array<LayerMask, 32> matrix;
    Vec3 gravity{0, -9.81f, 0};
    int64_t steps = 0;

    // Frame interpolation: the engine's step count after this frame's steps, and how far the
    // frame's time lies past it, in steps.
    int64_t frameStepTarget = -1;
    float frameAlpha = 0;

    struct Pair {
        uint64_t a = 0, b = 0;  // collider ids, a < b
        ColliderState* ca = nullptr;
        ColliderState* cb = nullptr;
        bool trigger = false;
        bool touching = false;  // overlapping now, not only near
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Pair> touching;  // sorted
    std::vector<Pair> scratch;
    std::vector<Pair> sparePairs;  // last step's list, kept for its room
    int delivering = 0;            // > 0 while callbacks run: states are not freed

    // --- lifetime ---
    void Build();     // a fresh Bullet world
    void Teardown();  // every Bullet object gone; states kept
    void Adopt();     // picks up live components of the engine

    // --- registration (components call these) ---
    void Attach(Collider& c);
    void Detach(Collider& c);
    void Attach(RigidBody& b);
    void Detach(RigidBody& b);
    void Attach(PhysicsWheel& w);
    void Detach(PhysicsWheel& w);
    void Attach(Joint& j);
    void Detach(Joint& j);

    // --- bringing Bullet up to date with the components ---
    void Flush();
    void SyncSettings();  // takes up edited settings and moved colliders
    void CheckCollider(ColliderState& c, bool edited);
    void CheckBody(BodyState& b);
    BodyState* FindBody(const Component& c) const;
    void BuildShape(ColliderState& c);
    void Place(ColliderState& c);
    void Unplace(ColliderState& c);
    void Repose(ColliderState& c);
    void RememberPose(ColliderState& c);
    bool Moved(const ColliderState& c) const;
    void PlaceLone(ColliderState& c);
    void RemoveLone(ColliderState& c);
    void RebuildBody(BodyState& b);
    void ApplyMaterial(BodyState& b);
    void RemoveFromWorld(BodyState& b);
    void FreeDead();
    void BuildJoint(JointState& j);
    void DropJoint(JointState& j);
    void DropJointsOf(const BodyState& b);
    void BuildJoints();
    btTransform ColliderFrame(const ColliderState& c, const BodyState* body) const;

    // --- stepping ---
    void Step();
    void BeforeStep(float dt);
    void FollowTransform(BodyState& b);
    void Teleport(BodyState& b, const btTransform& objectPose);
    void HoldLockedAngles(BodyState& b);
    void PlaceTriggers(BodyState& b);
    void UpdateWheels(BodyState& b, float dt);
    void AfterStep(float dt);
    void ProjectJoints();
    std::vector<std::pair<int, JointState*>> projecting;  // joints to project, by depth
    void WriteTransform(BodyState& b, const btTransform& objectPose);
    std::vector<std::pair<int, BodyState*>> writes;  // after a step: depth below the root, body
    void WriteInDepthOrder();
    void Interpolate();
    void ReportContacts();
    void Deliver(const ColliderState& self, const ColliderState& other, int kind,
                 Collision* collision);
    Collision MakeCollision(const Pair& p, bool forA) const;

    // --- queries ---
    std::optional<RaycastHit> Ray(const btVector3& from, const btVector3& to, const QueryFilter& f);
    std::vector<ColliderState*> rayMeshes;  // the patched still meshes, in the order placed
    uint64_t patchClock = 0;
    // The other objects, solid and trigger apart, for Ray's own box test; made again when an
    // object enters or leaves the world or a mesh is patched.
    std::vector<btCollisionObject*> raySolids, rayTriggers;
    bool rayObjectsStale = true;
    void ListRayObjects();
    void PatchMesh(ColliderState& c);    // when placed
    void UnpatchMesh(ColliderState& c);  // when taken out or moved
    std::vector<ColliderState*> Overlap(const Vec3& centre, float radius, const QueryFilter& f,
                                        bool firstOnly);

    // --- helpers ---
    btTransform ObjectPose(const BodyState& b) const;  // the object's frame from the body
    Vec3 PointVelocity(const BodyState& b, const btVector3& p) const;
    static btVector3 PreVelocity(const BodyState* b, const btVector3& p);
    ColliderState* ColliderOf(const ObjectInfo& info, int childIndex) const;
    LayerMask Collides(LayerMask layers) const;
    float SinkDepth(const BodyState& b, const btTransform& objectPose, const QueryFilter& f,
                    btVector3* out = nullptr);
    static BodyState* StateOf(const RigidBody& b) { return b.Live(); }
    static ObjectInfo* Info(const btCollisionObject* o) {
        return o ? static_cast<ObjectInfo*>(o->getUserPointer()) : nullptr;
    }
};

// Pose of `t` in the frame of its ancestor `root` (positions in root's local units).
bool RelativePose(const Transform& t, const Transform& root, Vec3& pos, Quat& rot);

}  // namespace apex::physics_detail
