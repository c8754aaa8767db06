/*
 * Lets game code drive one physics body while the Bullet object behind it comes and goes. The
 * public calls that need current physics go through Live(), which takes up edited settings,
 * flushes the world and returns the body's state, or null when it is not in a world. With a state,
 * they read or write the Bullet body. Without one, velocities use the rest fields and poses the
 * Transform, while forces and sleep calls do nothing. The world attaches the body in OnEnable and
 * lets it go in OnDisable or the destructor.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "internal/PhysicsInternal.h"
#include "platform/core/Assert.h"
#include "platform/core/Engine.h"

namespace apex {

using physics_detail::BodyState;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// The world's BodyState points back at this component, so the world must let go of it before the
// memory is freed.
RigidBody::~RigidBody() {
    if (world_) world_->impl_->Detach(*this);
}

// The visitor may write through these references, so each visit counts as an edit and the next
// Live() has the world check the body again.
void RigidBody::Fields(FieldVisitor& f) {
    BodySettings& s = EditSettings();
    f("mass", s.mass);
    f("drag", s.drag);
    f("angularDrag", s.angularDrag);
    f("useGravity", s.useGravity);
    f("isKinematic", s.isKinematic);
    f("interpolation", s.interpolation);
    f("constraints", s.constraints);
    f("continuousCollision", s.continuousCollision);
    // Stored inverted: a visitor that writes false here turns comSet_ on, and com_ then takes
    // effect.
    bool automatic = !comSet_;
    f("automaticCenterOfMass", automatic);
    comSet_ = !automatic;
    f("centerOfMass", com_);
    // What the physics made of it; read without bringing the world up to date, so a hash or a
    // report taken between steps changes nothing.
    const BodyState* live = state_ && state_->rb && state_->inWorld ? state_ : nullptr;
    // v and w are local copies, so whatever a visitor writes into them does not reach the body.
    Vec3 v = live ? ToGlm(live->rb->getLinearVelocity()) : restVelocity_;
    Vec3 w = live ? ToGlm(live->rb->getAngularVelocity()) : restAngularVelocity_;
    f.state("velocity", v);
    f.state("angularVelocity", w);
}

// Gives the first fault found, or an empty string for none. The comparisons are negated so that
// NaN, which fails every comparison, is reported too.
std::string RigidBody::SettingsFault() const {
    const BodySettings& s = settings_;
    if (!(s.mass > 0)) return "mass must be above 0, not " + std::to_string(s.mass);
    if (!(s.drag >= 0)) return "drag must be 0 or more, not " + std::to_string(s.drag);
    if (!(s.angularDrag >= 0))
        return "angularDrag must be 0 or more, not " + std::to_string(s.angularDrag);
    return {};
}

// The revision rises before the caller writes, so ask for the reference anew for each edit. One
// kept and written to later raises neither the revision nor settingsEdited.
BodySettings& RigidBody::EditSettings() {
    ++settingsRevision_;
    if (world_) world_->impl_->settingsEdited = true;
    return settings_;
}

// With no PhysicsWorld in the engine the body stays unattached and works on its rest values and
// Transform.
void RigidBody::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->impl_->Attach(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->impl_->Detach(*this);
}

// A non-null state_ implies a non-null world_. Settings are checked before the flush, and state_
// is tested again after it because the world may change it meanwhile.
BodyState* RigidBody::Live() const {
    if (!state_) return nullptr;
    auto& impl = *world_->impl_;
    if (state_->revision != settingsRevision_) impl.CheckBody(*state_);
    impl.Flush();
    return state_ && state_->rb && state_->inWorld ? state_ : nullptr;
}

Vec3 RigidBody::velocity() const {
    const BodyState* s = Live();
    return s ? ToGlm(s->rb->getLinearVelocity()) : restVelocity_;
}

void RigidBody::SetVelocity(const Vec3& v) {
    APEX_ASSERT_MSG(IsFinite(v), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s) {
        restVelocity_ = v;
        return;
    }
    if (s->kinematic) return;
    // The factor scales each axis, so one with factor 0 gets no speed: (3, 4, 5) with factor (1,
    // 0, 1) becomes (3, 0, 5).
    s->rb->setLinearVelocity(ToBt(v) * s->rb->getLinearFactor());
    // Writing a velocity does not wake a sleeping Bullet body, so it is woken here.
    s->rb->activate(true);
    s->sleptByCode = false;
}

Vec3 RigidBody::angularVelocity() const {
    const BodyState* s = Live();
    return s ? ToGlm(s->rb->getAngularVelocity()) : restAngularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    APEX_ASSERT_MSG(IsFinite(w), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s) {
        restAngularVelocity_ = w;
        return;
    }
    if (s->kinematic) return;
    s->rb->setAngularVelocity(ToBt(w) * s->rb->getAngularFactor());
    s->rb->activate(true);
    s->sleptByCode = false;
}

// v + w x r, with r taken from the centre of mass: a spin of (0, 2, 0) adds (0, 0, -6) at a point
// 3 m along x.
Vec3 RigidBody::GetPointVelocity(const Vec3& p) const {
    const BodyState* s = Live();
    if (!s) return restVelocity_ + glm::cross(restAngularVelocity_, p - worldCenterOfMass());
    return world_->impl_->PointVelocity(*s, ToBt(p));
}

// Bullet places a body by its centre of mass; ObjectPose converts that to the object's origin.
Vec3 RigidBody::position() const {
    const BodyState* s = Live();
    return s ? ToGlm(world_->impl_->ObjectPose(*s).getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    const BodyState* s = Live();
    return s ? ToGlm(world_->impl_->ObjectPose(*s).getRotation()) : transform().rotation();
}

void RigidBody::SetPosition(const Vec3& p) {
    APEX_ASSERT_MSG(IsFinite(p), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s) {
        transform().SetPosition(p);
        return;
    }
    // Starting from the current pose keeps the rotation while only the origin changes.
    btTransform pose = world_->impl_->ObjectPose(*s);
    pose.setOrigin(ToBt(p));
    world_->impl_->Teleport(*s, pose);
}

void RigidBody::SetRotation(const Quat& q) {
    APEX_ASSERT_MSG(IsFinite(q) && glm::length(q) > 0, "a rotation of NaN, infinity or zero");
    BodyState* s = Live();
    if (!s) {
        transform().SetRotation(q);
        return;
    }
    btTransform pose = world_->impl_->ObjectPose(*s);
    pose.setRotation(ToBt(glm::normalize(q)));
    world_->impl_->Teleport(*s, pose);
}

// Only notes the target for the step, so a second call before it replaces the first. Without a
// state the Transform moves at once.
void RigidBody::MovePosition(const Vec3& p) {
    APEX_ASSERT_MSG(IsFinite(p), "a motion of NaN or infinity");
    if (BodyState* s = Live())
        s->movePos = p;
    else
        transform().SetPosition(p);
}

void RigidBody::MoveRotation(const Quat& q) {
    APEX_ASSERT_MSG(IsFinite(q) && glm::length(q) > 0, "a rotation of NaN, infinity or zero");
    if (BodyState* s = Live())
        s->moveRot = q;
    else
        transform().SetRotation(q);
}

Vec3 RigidBody::centerOfMass() const {
    if (comSet_) return com_;
    const BodyState* s = Live();
    return s ? s->naturalCom : Vec3(0);
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
    APEX_ASSERT_MSG(IsFinite(local), "a motion of NaN or infinity");
    EditSettings();
    comSet_ = true;
    com_ = local;
    // Applies the change now instead of leaving it for the next step.
    Live();
}

// com_ keeps its old value, but centerOfMass() no longer reads it.
void RigidBody::ResetCenterOfMass() {
    EditSettings();
    comSet_ = false;
    Live();
}

Vec3 RigidBody::worldCenterOfMass() const {
    const BodyState* s = Live();
    return s ? ToGlm(s->rb->getCenterOfMassPosition()) : transform().TransformPoint(centerOfMass());
}

Vec3 RigidBody::inertiaTensor() const {
    const BodyState* s = Live();
    return s ? s->inertia : Vec3(1);
}

namespace {

// Impulse and force modes in Bullet terms: which call, and what to scale by.
bool Instant(ForceMode m) {
    return m == ForceMode::Impulse || m == ForceMode::VelocityChange;
}
// Bullet divides what it is given by the mass, so these modes multiply by it first. A change of 2
// m/s on 5 kg goes in as 10 N·s.
bool MassFree(ForceMode m) {
    return m == ForceMode::Acceleration || m == ForceMode::VelocityChange;
}

}  // namespace

void RigidBody::AddForce(const Vec3& f, ForceMode mode) {
    APEX_ASSERT_MSG(IsFinite(f), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s || s->kinematic) return;
    btRigidBody& rb = *s->rb;
    const btVector3 v = ToBt(f) * (MassFree(mode) ? rb.getMass() : 1);
    // An impulse changes the velocity at once; a force is summed up and shows only after the step.
    if (Instant(mode))
        rb.applyCentralImpulse(v);
    else
        rb.applyCentralForce(v);
    rb.activate(true);
    s->sleptByCode = false;
}

void RigidBody::AddRelativeForce(const Vec3& f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

// Inertia differs by axis, so mass-free modes need the whole tensor instead of one factor. With 4
// kg·m² about y, a change of 3 rad/s there takes 12 N·m·s.
void RigidBody::AddTorque(const Vec3& t, ForceMode mode) {
    APEX_ASSERT_MSG(IsFinite(t), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s || s->kinematic) return;
    btRigidBody& rb = *s->rb;
    btVector3 v = ToBt(t);
    // Angular acceleration or velocity change: the torque the world inertia asks for.
    if (MassFree(mode)) v = rb.getInvInertiaTensorWorld().inverse() * v;
    if (Instant(mode))
        rb.applyTorqueImpulse(v);
    else
        rb.applyTorque(v);
    rb.activate(true);
    s->sleptByCode = false;
}

void RigidBody::AddRelativeTorque(const Vec3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void RigidBody::AddForceAtPosition(const Vec3& f, const Vec3& point, ForceMode mode) {
    APEX_ASSERT_MSG(IsFinite(f) && IsFinite(point), "a motion of NaN or infinity");
    BodyState* s = Live();
    if (!s || s->kinematic) return;
    btRigidBody& rb = *s->rb;
    const btVector3 v = ToBt(f) * (MassFree(mode) ? rb.getMass() : 1);
    // Bullet wants the offset from the centre of mass, not a world point. Mass-free modes cancel
    // only the mass here; the spin gained still depends on the inertia.
    const btVector3 arm = ToBt(point) - rb.getCenterOfMassPosition();
    if (Instant(mode))
        rb.applyImpulse(v, arm);
    else
        rb.applyForce(v, arm);
    rb.activate(true);
    s->sleptByCode = false;
}

void RigidBody::Sleep() {
    BodyState* s = Live();
    if (!s || s->kinematic) return;
    s->rb->setLinearVelocity(btVector3(0, 0, 0));
    s->rb->setAngularVelocity(btVector3(0, 0, 0));
    // setActivationState would leave a body marked DISABLE_DEACTIVATION as it is; the forced form
    // does not.
    s->rb->forceActivationState(ISLAND_SLEEPING);
    s->sleptByCode = true;
}

void RigidBody::WakeUp() {
    BodyState* s = Live();
    if (!s || s->kinematic) return;
    s->rb->activate(true);
    s->sleptByCode = false;
}

// A kinematic body, or one without a live state, never counts as sleeping.
bool RigidBody::IsSleeping() const {
    const BodyState* s = Live();
    return s && !s->kinematic && s->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace apex
