// One physics step: components -> Bullet, the Bullet step, Bullet -> Transforms, then the
// trigger and collision reports.
#include <algorithm>
#include <cmath>

#include "internal/PhysicsInternal.h"
#include "platform/core/GameObject.h"

namespace apex::physics_detail {

namespace {

// A new pair counts once its surfaces are this close; it lasts while Bullet keeps the contact
// (about 2 cm apart), so a resting pair does not flicker.
constexpr float kTouch = 0.001f;  ///< m

// kEnter and kLeave go to pairs with a trigger in them, kCollide to solid pairs. A solid pair that
// parts gets no event.
enum EventKind { kEnter, kLeave, kCollide };

constexpr int kLocalLocks =
    Freeze::LocalRotationX | Freeze::LocalRotationY | Freeze::LocalRotationZ;

}  // namespace

// The body's world transform is its centre-of-mass frame. Multiplying by comLocalInv gives the
// object's own frame, whose columns are its local axes in world space. The loop gets the Y and Z
// flags by shifting LocalRotationX, so the three flags must stay on consecutive bits.
Motion::Motion(BodyState& b) : body(b), rb(*b.rb) {
    if (!(b.constraints & kLocalLocks) || b.kinematic) return;
    const btMatrix3x3 axes = rb.getWorldTransform().getBasis() * b.comLocalInv.getBasis();
    for (int i = 0; i < 3; ++i)
        if (b.constraints & (Freeze::LocalRotationX << i)) locked[lockCount++] = axes.getColumn(i);
}

// Returns the inverse inertia of a body that cannot turn about the held axes. With inv = diag(2,
// 3, 4) and x held, u = (2, 0, 0), d = 2 and s = (1, 0, 0), so the result is diag(0, 3, 4).
btMatrix3x3 LockedInvInertia(btMatrix3x3 inv, const btVector3* held, int count) {
    // A hold about a adds a reaction l a with a . inv (t + l a) = 0, which takes away
    // (inv a)(inv a)^T / (a . inv a). One hold after another keeps them all.
    for (int i = 0; i < count; ++i) {
        const btVector3 u = inv * held[i];
        const btScalar d = held[i].dot(u);
        // The body already cannot turn about this axis, for instance because an earlier hold
        // covers it. Dividing by d would blow up.
        if (d <= SIMD_EPSILON) continue;
        const btVector3 s = u / d;
        inv -=
            btMatrix3x3(u.x() * s.x(), u.x() * s.y(), u.x() * s.z(), u.y() * s.x(), u.y() * s.y(),
                        u.y() * s.z(), u.z() * s.x(), u.z() * s.y(), u.z() * s.z());
    }
    return inv;
}

// Takes out the part of w along each locked axis. This needs unit axes at right angles to each
// other, which the columns of a rotation give: with x locked, (3, 4, 0) becomes (0, 4, 0).
btVector3 Motion::Free(btVector3 w) const {
    for (int i = 0; i < lockCount; ++i) w -= locked[i] * w.dot(locked[i]);
    return w;
}

btVector3 WithoutLockedSpin(BodyState& b, const btVector3& w) {
    return Motion(b).Free(w);
}

// Applies an impulse at a world point. The turning half is done by hand instead of through
// Bullet's applyImpulse, so that Free can strip the locked axes before the spin reaches the body.
// It does not wake a sleeping body.
void Motion::Push(const btVector3& impulse, const btVector3& at) {
    rb.applyCentralImpulse(impulse);
    const btVector3 arm = at - rb.getCenterOfMassPosition();
    const btVector3 turn =
        rb.getInvInertiaTensorWorld() * arm.cross(impulse) * rb.getAngularFactor();
    rb.setAngularVelocity(rb.getAngularVelocity() + Free(turn));
}

// Speed gained at the point along dir per unit of impulse along dir, under the same locks and
// factors as Push. An impulse of dv / Softness therefore changes that speed by dv. With the point
// at the centre of mass and an inverse mass of 0.5, the result is 0.5. dir must be of unit length.
float Motion::Softness(const btVector3& at, const btVector3& dir) const {
    const btVector3 arm = at - rb.getCenterOfMassPosition();
    const btVector3 c = arm.cross(dir);
    const btVector3 turn = Free(rb.getInvInertiaTensorWorld() * c * rb.getAngularFactor());
    return rb.getInvMass() * dir.dot(dir * rb.getLinearFactor()) + c.dot(turn);
}

// Bullet calls this after the solver and before poses advance, the last moment to remove locked
// spin that contacts and joints have just added. It relies on the locked list that BeforeStep
// rebuilds.
void ApexDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (BodyState* b : locked)
        if (b->rb->isActive())
            b->rb->setAngularVelocity(WithoutLockedSpin(*b, b->rb->getAngularVelocity()));
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Bullet asks this when two bounding boxes start to overlap and then keeps the pair, so a change
// of layers does not reach a pair that is already cached.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectInfo* a = WorldImpl::Info(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectInfo* b = WorldImpl::Info(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->body && a->body == b->body) return false;  // a body never meets itself
    if (a->trigger && b->trigger) return false;
    const bool aDynamic = a->mobility == Mobility::Dynamic;
    const bool bDynamic = b->mobility == Mobility::Dynamic;
    if (!aDynamic && !bDynamic) {
        // Without a dynamic party only a trigger on something that moves has anything to say.
        if (a->mobility == Mobility::Static && b->mobility == Mobility::Static) return false;
        if (!a->trigger && !b->trigger) return false;
    }
    // Both sides must agree. If a is on layer bit 1 and b on bit 2, a must collide with 2 and b
    // with 1; one refusal drops the pair.
    return (a->layers & b->collidesWith) && (b->layers & a->collidesWith);
}

bool QueryFilter::Accepts(const ColliderState& c) const {
    if (!c.comp) return false;
    // The test for a null ignore matters: a collider without a body has a null body too, and would
    // otherwise be left out of queries that ignore nothing.
    if (ignore && c.body == ignore) return false;
    if (c.trigger && !triggers) return false;
    return (LayerBit(c.layer) & mask) != 0;
}

void WorldImpl::Step() {
    if (!world) return;
    const float dt = Time::kFixedStep;
    BeforeStep(dt);
    // With zero substeps Bullet advances by exactly the time passed in, once, and keeps no time
    // accumulator of its own.
    world->stepSimulation(dt, 0, dt);
    AfterStep(dt);
}

// Runs three passes because each needs the one before it finished for all bodies: poses and locks
// first, then wheels, which may act on the bodies, and last the snapshot of velocities.
void WorldImpl::BeforeStep(float dt) {
    SyncSettings();
    Flush();
    // These are raw pointers, so the list is rebuilt each step and holds only bodies that are live
    // and in the world now.
    world->locked.clear();
    for (auto& up : bodies) {
        BodyState& b = *up;
        if (!b.comp || !b.inWorld) continue;
        FollowTransform(b);
        // Something has woken the body since code put it to sleep, so the mark no longer holds.
        if (b.sleptByCode && b.rb->isActive()) b.sleptByCode = false;
        if (!b.kinematic && (b.constraints & kLocalLocks)) {
            world->locked.push_back(&b);
            // Spin given by code about a locked axis never starts.
            b.rb->setAngularVelocity(WithoutLockedSpin(b, b.rb->getAngularVelocity()));
        }
        PlaceTriggers(b);
    }
    for (auto& up : bodies) {
        BodyState& b = *up;
        if (!b.comp || !b.inWorld || b.wheels.empty()) continue;
        // Motor torque wakes a body that fell asleep by itself. One put to sleep by code stays
        // asleep until something else wakes it.
        if (!b.kinematic && !b.sleptByCode && !b.rb->isActive())
            for (WheelState* w : b.wheels)
                if (w->comp && w->comp->motorTorque != 0) {
                    b.rb->activate(true);
                    break;
                }
        UpdateWheels(b, dt);
    }
    // The solver is about to change these velocities. PreVelocity reads the copies afterwards to
    // tell how fast two surfaces met.
    for (auto& up : bodies) {
        BodyState& b = *up;
        if (!b.comp || !b.inWorld) continue;
        b.preLinear = b.rb->getLinearVelocity();
        b.preAngular = b.rb->getAngularVelocity();
        b.preCom = b.rb->getCenterOfMassPosition();
    }
}

void WorldImpl::FollowTransform(BodyState& b) {
    const Transform& t = b.comp->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // An exact comparison with the values last read back from the Transform: a difference means
    // something other than physics moved the object. Poses shown by Interpolate go through
    // WriteTransform too, so they do not count as moves.
    const bool moved = !b.written || p != b.writtenPos || q != b.writtenRot;
    if (!moved && !b.movePos && !b.moveRot) return;
    // An unmoved Transform may hold an interpolated pose, so the base is then the pose in Bullet.
    // A request for position alone thus keeps the simulated rotation, and the other way round.
    btTransform target = moved ? ToBt(p, q) : ObjectPose(b);
    const bool fromMove = b.movePos || b.moveRot;
    if (b.movePos) target.setOrigin(ToBt(*b.movePos));
    if (b.moveRot) target.setRotation(ToBt(glm::normalize(*b.moveRot)));
    b.movePos.reset();
    b.moveRot.reset();
    b.writtenPos = p;
    b.writtenRot = q;
    b.written = true;
    if (b.kinematic) {
        // Bullet works out the velocity from the last pose, so contacts feel the motion.
        b.rb->setWorldTransform(target * b.comLocal);
        // A requested move has not reached the Transform yet, so AfterStep has to write it. A pose
        // that came from the Transform is already there.
        b.writeBack = b.writeBack || fromMove;
    } else {
        Teleport(b, target);
    }
}

// Jumps the body to an object pose without sweeping through the space between. Its linear and
// angular velocity are kept.
void WorldImpl::Teleport(BodyState& b, const btTransform& pose) {
    btRigidBody& rb = *b.rb;
    const btTransform com = pose * b.comLocal;
    rb.setCenterOfMassTransform(com);
    // For a kinematic body the call above stores the old pose here, and Bullet would read the jump
    // as velocity. Setting both poses alike prevents that.
    rb.setInterpolationWorldTransform(com);
    if (b.inWorld) world->updateSingleAabb(&rb);
    if (!b.kinematic) {
        rb.activate(true);
        b.sleptByCode = false;
    }
    // With both ends equal, Interpolate does not draw a slide from the old place to the new one.
    b.prevPose = b.currPose = pose;
    // The new pose becomes the reference to which HoldLockedAngles returns the locked angles.
    b.heldAngles = QuatToEuler(ToGlm(pose.getRotation()));
    WriteTransform(b, pose);
    PlaceTriggers(b);
}

// Removing locked spin still lets small angle errors build up over many steps; this puts the
// locked pitch and roll back to heldAngles. A lock on yaw alone is not corrected here.
void WorldImpl::HoldLockedAngles(BodyState& b) {
    const bool roll = b.constraints & Freeze::LocalRotationZ;
    const bool pitch = b.constraints & Freeze::LocalRotationX;
    if (!roll && !pitch) return;
    btRigidBody& rb = *b.rb;
    btTransform pose = ObjectPose(b);
    const btMatrix3x3& m = pose.getBasis();   // rows; the engine turns z, then x, then y
    // m[1][2] is the height of the forward axis. Near vertical, roll and yaw turn about almost the
    // same line, and the angles taken from the matrix would jump.
    if (std::fabs(m[1][2]) > 0.985f) return;  // within 10 degrees of standing on its nose or tail
    Quat q = ToGlm(pose.getRotation());
    // The 180 added before the wrap and taken off after gives the short way round. Measured -179
    // against held 179 is -358; plus 180 is -178, which wraps to 182, so the drift is 2 degrees
    // and not -358.
    if (roll && !pitch) {
        // Roll is the last turn applied (about its own forward axis): undo the drift there.
        const float drift =
            WrapDegrees(std::atan2(m[1][0], m[1][1]) * kRad2Deg - b.heldAngles.z + 180) - 180;
        if (drift == 0) return;
        q = glm::normalize(q * glm::angleAxis(-drift * kDeg2Rad, Vec3(0, 0, 1)));
    } else {
        // Pitch is not the last turn, so it cannot be undone by one turn about a local axis. The
        // rotation is split into angles, the locked ones are replaced and the yaw is kept.
        Vec3 e = QuatToEuler(q);
        if (roll) e.z = b.heldAngles.z;
        e.x = b.heldAngles.x;
        q = EulerToQuat(e);
    }
    // Turn about the centre of mass: where the body is stays put.
    const btVector3 centre = rb.getCenterOfMassPosition();
    pose.setRotation(ToBt(q));
    btTransform com = pose * b.comLocal;
    // Turning the pose about the object's origin swings an offset centre of mass away, so the
    // saved centre is put back.
    com.setOrigin(centre);
    rb.setCenterOfMassTransform(com);
}

// Triggers are collision objects of their own, so Bullet does not carry them along with the body.
// This must run again whenever the body's pose is set.
void WorldImpl::PlaceTriggers(BodyState& b) {
    if (b.triggers.empty()) return;
    const btTransform pose = ObjectPose(b);
    const int state = b.rb->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (ColliderState* c : b.triggers) {
        if (!c->object) continue;
        const btTransform at = pose * c->local;
        c->object->setWorldTransform(at);
        c->object->setInterpolationWorldTransform(at);
        // forceActivationState is used because the plain setter refuses to leave some states, such
        // as disabled deactivation.
        if (c->object->getActivationState() != state) c->object->forceActivationState(state);
        // Bullet can skip inactive objects when it refreshes bounding boxes, so a sleeping trigger
        // gets its box updated by hand.
        if (state == ISLAND_SLEEPING) world->updateSingleAabb(c->object.get());
    }
}

namespace {
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

void WorldImpl::WriteInDepthOrder() {
    // A body below another body (a ragdoll's forearm under its upper arm) is written after it,
    // so the parent's move does not shift the child's object off the pose just written.
    // Insertion sort: stable like std::stable_sort, without its buffer (no allocation in a
    // step), and the list is short and nearly in order already.
    for (size_t i = 1; i < writes.size(); ++i)
        for (size_t j = i; j > 0 && writes[j].first < writes[j - 1].first; --j)
            std::swap(writes[j], writes[j - 1]);
    for (auto& [depth, b] : writes) WriteTransform(*b, b->currPose);
    writes.clear();
}

// Poses are settled first, then written to the Transforms, and reports go out last, so callbacks
// see the finished state of the step.
void WorldImpl::AfterStep(float dt) {
    writes.clear();
    // Runs before poses are read, so that any correction it makes ends up in currPose.
    ProjectJoints();
    for (auto& up : bodies) {
        BodyState& b = *up;
        if (!b.comp || !b.inWorld) continue;
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            b.prevPose = b.currPose;
            b.currPose = ObjectPose(b);
            if (b.writeBack) writes.push_back({Depth(b.comp->transform()), &b});
            b.writeBack = false;
            continue;
        }
        if (!rb.isActive()) {
            // A sleeping body has no new pose. Making both poses equal stops Interpolate from
            // replaying its last movement.
            b.prevPose = b.currPose;
            continue;
        }
        const BodySettings& k = b.comp->settings();
        if (b.constraints & kLocalLocks) HoldLockedAngles(b);
        // Dividing instead of multiplying by (1 - drag * dt) keeps the direction at any drag. With
        // drag 2 and dt 0.02 the speed is divided by 1.04; even a huge drag only brings it near
        // zero.
        if (k.drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() / (1 + k.drag * dt));
        if (k.angularDrag > 0)
            rb.setAngularVelocity(rb.getAngularVelocity() / (1 + k.angularDrag * dt));
        b.prevPose = b.currPose;
        b.currPose = ObjectPose(b);
        writes.push_back({Depth(b.comp->transform()), &b});
    }
    WriteInDepthOrder();
    ++steps;
    ReportContacts();
}

void WorldImpl::WriteTransform(BodyState& b, const btTransform& pose) {
    Transform& t = b.comp->transform();
    t.SetPosition(ToGlm(pose.getOrigin()));
    t.SetRotation(ToGlm(pose.getRotation()));
    // Read back instead of copying the pose: passing through a parent's transform can round the
    // values, and FollowTransform compares exactly.
    b.writtenPos = t.position();
    b.writtenRot = t.rotation();
    b.written = true;
}

void WorldImpl::Interpolate() {
    const float a = frameAlpha;
    for (auto& up : bodies) {
        BodyState& b = *up;
        if (!b.comp || !b.inWorld || b.kinematic) continue;
        const RigidbodyInterpolation mode = b.comp->settings().interpolation;
        if (mode == RigidbodyInterpolation::None) continue;
        btTransform pose;
        if (mode == RigidbodyInterpolation::Interpolate) {
            // Shows a point between the last two steps: moving from 0 to 4 with a = 0.25 gives 1.
            // The simulated poses are not touched.
            pose.setOrigin(b.prevPose.getOrigin().lerp(b.currPose.getOrigin(), a));
            pose.setRotation(b.prevPose.getRotation().slerp(b.currPose.getRotation(), a));
        } else {
            const btRigidBody& rb = *b.rb;
            const float h = a * Time::kFixedStep;
            // The pose is that of the object's origin, which also circles the centre of mass when
            // the body spins, so the velocity is taken at that point.
            const btVector3 v =
                rb.getVelocityInLocalPoint(b.currPose.getOrigin() - rb.getCenterOfMassPosition());
            pose.setOrigin(b.currPose.getOrigin() + v * h);
            const btVector3 w = rb.getAngularVelocity();
            const float turn = w.length() * h;
            btQuaternion q = b.currPose.getRotation();
            // A spin near zero has no usable axis to normalize, so the rotation stays as it is.
            if (turn > 1e-7f) q = btQuaternion(w.normalized(), turn) * q;
            pose.setRotation(q);
        }
        WriteTransform(b, pose);
    }
}

// Velocity of the body at world point p as it was before the solver ran. No body counts as
// standing still.
btVector3 WorldImpl::PreVelocity(const BodyState* b, const btVector3& p) {
    if (!b || !b->rb) return btVector3(0, 0, 0);
    return b->preLinear + b->preAngular.cross(p - b->preCom);
}

// Gathers contact points as collider pairs, merges duplicates, compares them with the pairs of the
// last step and then delivers the differences.
void WorldImpl::ReportContacts() {
    scratch.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectInfo* ia = Info(m->getBody0());
        const ObjectInfo* ib = Info(m->getBody1());
        if (!ia || !ib) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderState* ca = ColliderOf(*ia, pt.m_index0);
            ColliderState* cb = ColliderOf(*ib, pt.m_index1);
            if (!ca || !cb || ca == cb || !ca->comp || !cb->comp) continue;
            // Bullet may list the two bodies in either order. Putting the lower id first gives a
            // pair the same key in each step.
            if (ca->id > cb->id) std::swap(ca, cb);
            Pair p;
            p.a = ca->id;
            p.b = cb->id;
            p.ca = ca;
            p.cb = cb;
            p.trigger = ca->trigger || cb->trigger;
            p.touching = pt.getDistance() <= kTouch;
            scratch.push_back(p);
        }
    }
    std::sort(scratch.begin(), scratch.end());
    size_t kept = 0;
    for (size_t i = 0; i < scratch.size(); ++i) {
        // Sorting has put points of the same pair side by side. They fold into one entry, which
        // touches if any of its points does.
        if (kept > 0 && scratch[kept - 1].a == scratch[i].a && scratch[kept - 1].b == scratch[i].b)
            scratch[kept - 1].touching = scratch[kept - 1].touching || scratch[i].touching;
        else
            scratch[kept++] = scratch[i];
    }
    scratch.resize(kept);

    struct Event {
        EventKind kind;
        Pair pair;
    };
    // Both lists keep their room from step to step: a steady step does not allocate.
    static thread_local std::vector<Event> spareEvents;
    std::vector<Event> events;
    // The buffer is swapped out while in use, so a nested call made from a callback would get a
    // vector of its own and not overwrite this one.
    events.swap(spareEvents);
    events.clear();
    std::vector<Pair> next;
    next.swap(sparePairs);
    next.clear();
    next.reserve(scratch.size());
    size_t i = 0, j = 0;
    // Walks two sorted lists side by side: a pair found only in scratch is new, one only in
    // touching has ended, and one in both goes on without an event.
    while (i < scratch.size() || j < touching.size()) {
        if (j == touching.size() || (i < scratch.size() && scratch[i] < touching[j])) {
            // A new pair that is near but not yet touching is not stored, so it is tested again
            // next step. At 0.015 m it is passed over, at 0.0008 m it enters, and back at 0.015 m
            // it stays through the last branch.
            if (scratch[i].touching) {
                next.push_back(scratch[i]);
                events.push_back({scratch[i].trigger ? kEnter : kCollide, scratch[i]});
            }
            ++i;
        } else if (i == scratch.size() || touching[j] < scratch[i]) {
            const Pair& old = touching[j];
            // The pair dates from the last step, so its ColliderState objects must outlive their
            // entry in touching, even when their comp has been cleared.
            if (old.trigger && old.ca->comp && old.cb->comp) events.push_back({kLeave, old});
            ++j;
        } else {
            next.push_back(scratch[i]);
            ++i;
            ++j;
        }
    }
    // The new list is in place before any callback runs. The old one's storage then goes to
    // sparePairs for the next step.
    touching.swap(next);
    sparePairs.swap(next);
    if (events.empty()) {
        spareEvents.swap(events);
        return;
    }

    ++delivering;
    for (const Event& e : events) {
        ColliderState& a = *e.pair.ca;
        ColliderState& b = *e.pair.cb;
        if (!a.comp || !b.comp) continue;
        if (e.kind == kCollide) {
            // Both reports are built before either side is told, so what the first callback does
            // cannot alter what the second side hears.
            Collision forA = MakeCollision(e.pair, true);
            Collision forB = MakeCollision(e.pair, false);
            Deliver(a, b, e.kind, &forA);
            Deliver(b, a, e.kind, &forB);
        } else {
            Deliver(a, b, e.kind, nullptr);
            Deliver(b, a, e.kind, nullptr);
        }
    }
    --delivering;
    events.clear();
    spareEvents.swap(events);
}

// Describes the contact from one side. Normals point from the other collider towards self, contact
// points lie on the other's surface, and the impulse is the push on self along the normals,
// without friction. Both colliders must still have their comp.
Collision WorldImpl::MakeCollision(const Pair& p, bool forA) const {
    const ColliderState& self = forA ? *p.ca : *p.cb;
    const ColliderState& other = forA ? *p.cb : *p.ca;
    Collision col;
    col.collider = other.comp;
    col.gameObject = &other.comp->gameObject();
    col.rigidbody = other.body ? other.body->comp : nullptr;
    col.thisCollider = self.comp;
    btVector3 normals(0, 0, 0), impulse(0, 0, 0);
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const ObjectInfo* ia = Info(m->getBody0());
        const ObjectInfo* ib = Info(m->getBody1());
        if (!ia || !ib) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const ColliderState* c0 = ColliderOf(*ia, pt.m_index0);
            const ColliderState* c1 = ColliderOf(*ib, pt.m_index1);
            bool selfFirst;
            if (c0 == &self && c1 == &other)
                selfFirst = true;
            else if (c1 == &self && c0 == &other)
                selfFirst = false;
            else
                continue;
            // Bullet's normal points from body 1 to body 0.
            const btVector3 normal = selfFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            const btVector3 at = selfFirst ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            col.contacts.push_back(
                {ToGlm(at), ToGlm(normal), pt.getDistance(), self.comp, other.comp});
            normals += normal;
            impulse += normal * pt.getAppliedImpulse();
        }
    }
    if (!col.contacts.empty()) {
        // Normals on opposite sides can cancel out, leaving nothing to normalize; the first
        // contact's normal then stands in.
        col.normal =
            normals.length2() > 1e-12f ? ToGlm(normals.normalized()) : col.contacts.front().normal;
        const btVector3 at = ToBt(col.contacts.front().point);
        // Velocity of the other as seen from self: moving at 5 along x into a wall gives -5 along
        // x.
        col.relativeVelocity = ToGlm(PreVelocity(other.body, at) - PreVelocity(self.body, at));
    }
    col.impulse = ToGlm(impulse);
    return col;
}

// Tells self's side about other. For a collision the pointer must not be null, since the default
// case dereferences it.
void WorldImpl::Deliver(const ColliderState& self, const ColliderState& other, int kind,
                        Collision* collision) {
    if (!self.comp || !other.comp) return;  // a callback before this one disabled it
    // The collider's own object hears it, and so does its body's object.
    GameObject* targets[2] = {&self.comp->gameObject(), nullptr};
    if (self.body && self.body->comp) {
        GameObject* owner = &self.body->comp->gameObject();
        if (owner != targets[0]) targets[1] = owner;
    }
    for (GameObject* o : targets) {
        if (!o || o->destroyed()) continue;
        const size_t count = o->components().size();  // ones added by a callback wait
        // The second bound covers components removed by a callback, which would leave count past
        // the end.
        for (size_t i = 0; i < count && i < o->components().size(); ++i) {
            // Each callback may disable either collider, so this is checked again before the next
            // one.
            if (!self.comp || !other.comp) return;
            Component* c = o->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (kind) {
                case kEnter:
                    c->OnTriggerEnter(*other.comp);
                    break;
                case kLeave:
                    c->OnTriggerLeave(*other.comp);
                    break;
                default:
                    c->OnCollision(*collision);
                    break;
            }
        }
    }
}

}  // namespace apex::physics_detail
