/*
 * Drives the Bullet simulation from the engine's frame and keeps components tied to their physics
 * state. Attaching or detaching a component records the change and raises flags such as `dirty`,
 * without touching Bullet's world on the spot. A component and its state point at each other; a
 * detached state stays in its list with a null comp. BeginFrame() sets the step count at which the
 * frame ends, and PhysicsStep() interpolates once that count is reached. Build() and Teardown()
 * make and drop the Bullet objects while the states live on, which is what lets Reset() start
 * afresh.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "internal/PhysicsInternal.h"
#include "platform/core/Assert.h"

namespace apex {

using physics_detail::WorldImpl;

std::unique_ptr<PhysicsWorld> PhysicsWorld::Install(Engine& engine) {
    return std::make_unique<PhysicsWorld>(engine);
}

// Adopt() comes last, once impl_ is set, because attached components reach the simulation through
// world_->impl_.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<WorldImpl>(*this, engine)) {
    engine_.AddSubsystem(this);
    engine_.Provide<PhysicsWorld>(this);
    impl_->Adopt();
}

PhysicsWorld::~PhysicsWorld() {
    // Clearing the components' world_ pointers here keeps their later OnDisable() and destructors
    // from calling into a world that is gone.
    impl_.reset();  // lets go of every component first
    engine_.RemoveSubsystem(this);
    // Another world may have been provided since; that one must stay.
    if (engine_.Get<PhysicsWorld>() == this) engine_.Provide<PhysicsWorld>(nullptr);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    // Kept outside the Bullet world as well, so that Build() can apply it again after a Reset().
    impl_->gravity = g;
    // Bullet passes the new gravity on to bodies it holds, so the loop that zeroes some of them
    // has to come after this call.
    impl_->world->setGravity(physics_detail::ToBt(g));
    // Bodies that ignore gravity keep their zero.
    for (auto& b : impl_->bodies)
        if (b->rb && !b->useGravity) b->rb->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    APEX_ASSERT_MSG(a >= 0 && a <= 31 && b >= 0 && b <= 31, "layers are 0 to 31");
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = impl_->matrix;
    // Both rows are written to keep the matrix symmetric: switching off 3 and 5 clears bit 5 in
    // row 3 and bit 3 in row 5. The old rows are kept so that a call that changes nothing raises
    // no flags.
    const LayerMask ma = m[a], mb = m[b];
    if (collide) {
        m[a] |= LayerBit(b);
        m[b] |= LayerBit(a);
    } else {
        m[a] &= ~LayerBit(b);
        m[b] &= ~LayerBit(a);
    }
    if (m[a] != ma || m[b] != mb) {
        impl_->refilter = true;
        impl_->dirty = true;
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    APEX_ASSERT_MSG(a >= 0 && a <= 31 && b >= 0 && b <= 31, "layers are 0 to 31");
    // A bad layer counts as colliding with nothing, also where the assert is compiled out.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[a] & LayerBit(b)) != 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    APEX_ASSERT_MSG(layer >= 0 && layer <= 31, "layers are 0 to 31");
    return layer < 0 || layer > 31 ? 0 : impl_->matrix[layer];
}

// Teardown() saves the velocities of live bodies in their states, and Build() marks everything for
// rebuilding. Gravity and the layer matrix are members that neither of them resets.
void PhysicsWorld::Reset() {
    impl_->Teardown();
    impl_->Build();
}

void PhysicsWorld::Step() {
    impl_->Step();
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

void PhysicsWorld::BeginFrame(Engine& engine) {
    // Work out how many steps this frame will run, to know which one ends it.
    const Time& t = engine.time();
    // With 0.02 s steps, 10 steps done and the clock at 0.25 s, n climbs to 12, since step 13 is
    // due at 0.26 s. frameAlpha is then (0.25 - 0.24) / 0.02 = 0.5. The 1e-9 admits a step that is
    // due now but for rounding, and the clamp catches the tiny negative alpha this can give.
    int64_t n = t.physicsStepCount();
    const double now = t.time();
    while (double(n + 1) * Time::kFixedStep <= now + 1e-9) ++n;
    impl_->frameStepTarget = n;
    impl_->frameAlpha =
        std::clamp(float((now - double(n) * Time::kFixedStep) / Time::kFixedStep), 0.0f, 1.0f);
    // No step will run this frame, so PhysicsStep() gets no chance to interpolate.
    if (n == t.physicsStepCount()) impl_->Interpolate();
}

void PhysicsWorld::PhysicsStep(Engine& engine) {
    impl_->Step();
    // Intermediate steps of a frame skip this; only the final poses are shown.
    if (engine.time().physicsStepCount() == impl_->frameStepTarget) impl_->Interpolate();
}

namespace physics_detail {

WorldImpl::WorldImpl(PhysicsWorld& o, Engine& e) : owner(o), engine(e) {
    matrix.fill(kAllLayers);
    Build();
}

// Teardown() frees the Bullet objects but leaves the components' pointers alone, so these are
// cleared here. States whose component has already detached have a null comp.
WorldImpl::~WorldImpl() {
    Teardown();
    for (auto& c : colliders)
        if (c->comp) c->comp->world_ = nullptr, c->comp->state_ = nullptr;
    for (auto& b : bodies)
        if (b->comp) b->comp->world_ = nullptr, b->comp->state_ = nullptr;
    for (auto& w : wheels)
        if (w->comp) w->comp->world_ = nullptr, w->comp->state_ = nullptr;
    for (auto& j : joints)
        if (j->comp) j->comp->world_ = nullptr, j->comp->state_ = nullptr;
}

void WorldImpl::Build() {
    // Bullet's pools start with room for 4096 contacts and pair algorithms (4.4 MB, all of it
    // written before the first step); our busiest scenes use under 70 and 160. Past its pool
    // Bullet takes memory from the heap, so this only sets what is kept ready.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    // Each object takes raw pointers to those made before it, so this order matters and Teardown()
    // frees them in reverse.
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<ApexDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                config.get());
    world->setGravity(ToBt(gravity));
    rayObjectsStale = true;
    // Statics are placed by hand; only moving things need their boxes refreshed each step.
    world->setForceUpdateAllAabbs(false);
    // Bullet sorts the overlapping pairs, so their order does not hang on how the pair cache
    // happens to be laid out.
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    world->getDispatchInfo().m_enableSatConvex = true;  // box faces clipped against triangles

    touching.clear();
    // The new world is empty, so each state is marked to be placed or built again.
    for (auto& c : colliders) {
        c->needsHome = true;
        c->needsShape = true;
    }
    for (auto& b : bodies) b->needsRebuild = true;
    for (auto& w : wheels) w->needsHome = true;
    dirty = true;
}

// Bullet objects refer to one another by raw pointer, so users go before what they use: joints
// before bodies, bodies before their compound, the compound before the child shapes, and a shape
// before its mesh array. A second call finds no world and returns.
void WorldImpl::Teardown() {
    if (!world) return;
    for (auto& j : joints) DropJoint(*j);
    for (auto& c : colliders) RemoveLone(*c);
    for (auto& b : bodies) {
        RemoveFromWorld(*b);
        if (b->rb) {
            // Must be read before rb is freed; a rebuilt body has no other source for its motion.
            b->restVelocity = ToGlm(b->rb->getLinearVelocity());
            b->restAngular = ToGlm(b->rb->getAngularVelocity());
        }
        b->rb.reset();
        b->compound.reset();
        b->solids.clear();
        b->triggers.clear();
        b->wheels.clear();
    }
    for (auto& c : colliders) {
        c->body = nullptr;
        c->childIndex = -1;
        c->shape.reset();
        c->meshArray.reset();
    }
    for (auto& w : wheels) w->body = nullptr;
    touching.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

void WorldImpl::Adopt() {
    for (GameObject* o : engine.AllObjects())
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            // Components that are not active are left out here; they attach when they are enabled.
            if (!c->isActiveAndEnabled()) continue;
            // A set world_ means the component is attached already; attaching it twice would leave
            // two states for it.
            if (auto* b = dynamic_cast<RigidBody*>(c); b && !b->world_) Attach(*b);
            if (auto* k = dynamic_cast<Collider*>(c); k && !k->world_) Attach(*k);
            if (auto* w = dynamic_cast<PhysicsWheel*>(c); w && !w->world_) Attach(*w);
            if (auto* j = dynamic_cast<Joint*>(c); j && !j->world_) Attach(*j);
        }
}

void WorldImpl::Attach(Collider& c) {
    // The vector owns the state through a unique_ptr, so the raw pointer kept in the component
    // stays valid when the vector grows.
    auto s = std::make_unique<ColliderState>();
    s->comp = &c;
    s->id = nextId++;
    c.state_ = s.get();
    c.world_ = &owner;
    colliders.push_back(std::move(s));
    dirty = true;
}

void WorldImpl::Detach(Collider& c) {
    // The state is not erased here, so code that walks the lists must expect a null comp. Calling
    // this twice does no harm.
    if (c.state_) c.state_->comp = nullptr;
    c.state_ = nullptr;
    c.world_ = nullptr;
    dirty = true;
}

void WorldImpl::Attach(RigidBody& b) {
    auto s = std::make_unique<BodyState>();
    s->comp = &b;
    s->id = nextId++;
    // Takes over the velocity saved by Detach(), so a body disabled at 3 m/s hands that speed to
    // its new state.
    s->restVelocity = b.restVelocity_;
    s->restAngular = b.restAngularVelocity_;
    b.state_ = s.get();
    b.world_ = &owner;
    bodies.push_back(std::move(s));
    rehomeAll = true;  // colliders and wheels below may now belong to it
    dirty = true;
}

void WorldImpl::Detach(RigidBody& b) {
    if (BodyState* s = b.state_) {
        if (s->rb) {
            b.restVelocity_ = ToGlm(s->rb->getLinearVelocity());
            b.restAngularVelocity_ = ToGlm(s->rb->getAngularVelocity());
        }
        s->comp = nullptr;
    }
    b.state_ = nullptr;
    b.world_ = nullptr;
    // Colliders and wheels that belonged to this body need a new home.
    rehomeAll = true;
    dirty = true;
}

void WorldImpl::Attach(PhysicsWheel& w) {
    auto s = std::make_unique<WheelState>();
    s->comp = &w;
    s->id = nextId++;
    w.state_ = s.get();
    w.world_ = &owner;
    wheels.push_back(std::move(s));
    dirty = true;
}

void WorldImpl::Detach(PhysicsWheel& w) {
    if (w.state_) w.state_->comp = nullptr;
    w.state_ = nullptr;
    w.world_ = nullptr;
    dirty = true;
}

// Gives the union of the rows: for layers 1 and 2 it is matrix[1] | matrix[2], so a layer that
// collides with just one of them is included. An empty mask gives 0.
LayerMask WorldImpl::Collides(LayerMask layers) const {
    LayerMask m = 0;
    for (int i = 0; i < 32; ++i)
        if (layers & LayerBit(i)) m |= matrix[i];
    return m;
}

// Climbs from `t` to `root`, carrying the pose into each parent's frame; root's own scale is not
// applied. A child at (1, 0, 0) under an unrotated parent at (0, 2, 0) with scale 2 ends at (2, 2,
// 0). When `t` is `root` the result is the identity.
bool RelativePose(const Transform& t, const Transform& root, Vec3& pos, Quat& rot) {
    pos = Vec3(0);
    rot = Quat(1, 0, 0, 0);
    for (const Transform* x = &t; x != &root; x = x->parent()) {
        // `root` is not above `t`; pos and rot then hold the pose relative to the top of the
        // hierarchy and are not to be used as the result.
        if (!x) return false;
        pos = x->localPosition() + x->localRotation() * (x->localScale() * pos);
        rot = x->localRotation() * rot;
    }
    return true;
}

}  // namespace physics_detail
}  // namespace apex
