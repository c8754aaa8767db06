/*
 * Connects joint components to Bullet constraints and keeps the joined bodies together. Attaching
 * a joint gives it a JointState and marks the world dirty; BuildJoint later makes the hinge or
 * cone twist constraint, once the bodies it needs are in the world. The rest pose is measured once
 * and kept in the state, so a constraint that is dropped and rebuilt joins the bodies as before.
 * ProjectJoints then works on the built constraints, moving bodies whose anchors have drifted too
 * far apart.
 */
#include "platform/physics/Joint.h"

#include <algorithm>

#include "internal/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace apex {

Joint::~Joint() {
    if (world_) world_->impl_->Detach(*this);
}

void Joint::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->impl_->Attach(*this);
}

void Joint::OnDisable() {
    if (world_) world_->impl_->Detach(*this);
}

bool Joint::IsJoined() const {
    if (!world_ || !state_) return false;
    world_->impl_->Flush();
    // Still null when BuildJoint had to leave the joint out, for example while the connected body
    // is not in the world.
    return state_->constraint != nullptr;
}

void Joint::CommonFields(FieldVisitor& f, JointSettings& s) {
    // The visitor may write through the references below, so the edit is recorded whether or not a
    // value changes.
    Edited();
    f("connectedBody", s.connectedBody);
    f("anchor", s.anchor);
    f("axis", s.axis);
    f("enableProjection", s.enableProjection);
    f("projectionDistance", s.projectionDistance);
}

void Joint::Edited() {
    ++settingsRevision_;
    if (world_) world_->impl_->dirty = true;
}

void HingeJoint::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("minAngle", settings_.minAngle);
    f("maxAngle", settings_.maxAngle);
}

void ConeTwistJoint::Fields(FieldVisitor& f) {
    CommonFields(f, settings_);
    f("swingSpan1", settings_.swingSpan1);
    f("swingSpan2", settings_.swingSpan2);
    f("twistSpan", settings_.twistSpan);
}

namespace physics_detail {

void WorldImpl::Attach(Joint& j) {
    auto s = std::make_unique<JointState>();
    s->comp = &j;
    s->id = nextId++;
    j.state_ = s.get();
    j.world_ = &owner;
    joints.push_back(std::move(s));
    dirty = true;
}

// The state stays in joints with a null comp, which ProjectJoints skips. Attaching the joint again
// makes a new state with a new id instead of reviving this one.
void WorldImpl::Detach(Joint& j) {
    if (JointState* s = j.state_) {
        DropJoint(*s);
        s->comp = nullptr;
    }
    j.state_ = nullptr;
    j.world_ = nullptr;
    dirty = true;
}

void WorldImpl::DropJoint(JointState& j) {
    // The world keeps a bare pointer to the constraint, so it must be taken out there before reset
    // destroys it. The frames and framed are left alone for the next BuildJoint.
    if (j.constraint && world) world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// A constraint refers to its rigid bodies, so it has to go before either of them does.
void WorldImpl::DropJointsOf(const BodyState& b) {
    for (auto& j : joints)
        if (j->constraint && (j->a == &b || j->b == &b)) DropJoint(*j);
}

namespace {

// A frame at `origin` whose x axis (Bullet's twist axis) runs along `axis` and whose z axis
// (Bullet's hinge axis) does too for a hinge.
btTransform AxisFrame(const Vec3& origin, Vec3 axis, bool hinge) {
    // An axis of almost no length cannot be normalized, so x stands in for it.
    if (glm::length(axis) < 1e-6f) axis = Vec3(1, 0, 0);
    axis = glm::normalize(axis);
    const Vec3 from = hinge ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    const float d = glm::dot(from, axis);
    Quat q(1, 0, 0, 0);
    // Opposite directions have a zero cross product and so give no turning axis; a half turn about
    // a perpendicular one serves instead. Nearly equal directions keep the identity. In between, a
    // hinge along y has d = 0 and turns z by 90 degrees about -x, which lands on y.
    if (d < -0.9999f)
        q = glm::angleAxis(3.14159265f, hinge ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
    else if (d < 0.9999f)
        q = glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, axis)));
    return ToBt(origin, q);
}

}  // namespace

void WorldImpl::ProjectJoints() {
    projecting.clear();
    for (auto& up : joints) {
        JointState& j = *up;
        // Only a dynamic first body can be moved here; kinematic ones are passed over, and so are
        // sleeping ones below.
        if (!j.comp || !j.constraint || !j.a || !j.a->rb || j.a->kinematic) continue;
        const JointSettings& s = j.comp->settings();
        if (!s.enableProjection || !j.a->rb->isActive()) continue;
        int depth = 0;
        for (const Transform* p = j.a->comp->transform().parent(); p; p = p->parent()) ++depth;
        projecting.push_back({depth, &j});
    }
    // Parents first, so a forearm is pulled to where its upper arm was just put.
    for (size_t i = 1; i < projecting.size(); ++i)
        for (size_t k = i; k > 0 && projecting[k].first < projecting[k - 1].first; --k)
            std::swap(projecting[k], projecting[k - 1]);
    for (auto& [depth, jp] : projecting) {
        JointState& j = *jp;
        btRigidBody& ra = *j.a->rb;
        const btVector3 at = (ObjectPose(*j.a) * j.inA).getOrigin();
        // Without a second body, inB is already a fixed frame in world space.
        const btVector3 want = j.b ? (ObjectPose(*j.b) * j.inB).getOrigin() : j.inB.getOrigin();
        const btVector3 gap = want - at;
        const btScalar len = gap.length();
        const btScalar limit = std::max(0.0f, j.comp->settings().projectionDistance);
        if (len <= limit || len < 1e-6f) continue;
        const btVector3 dir = gap / len;
        btTransform com = ra.getCenterOfMassTransform();
        // Closes the gap only down to the limit: with a gap of 0.05 and a limit of 0.01 the body
        // moves 0.04 towards the other anchor. Its rotation stays as it is.
        com.setOrigin(com.getOrigin() + gap * ((len - limit) / len));
        ra.setCenterOfMassTransform(com);
        // Bullet works out poses between steps from the interpolation transform, so it has to move
        // along with the body.
        ra.setInterpolationWorldTransform(com);
        // The part of the motion that pulled the joint apart goes too.
        const btVector3 rel =
            ra.getVelocityInLocalPoint(at - ra.getCenterOfMassPosition()) -
            (j.b ? j.b->rb->getVelocityInLocalPoint(want - j.b->rb->getCenterOfMassPosition())
                 : btVector3(0, 0, 0));
        // dir points from this body's anchor to the other one, so a negative rel.dot(dir) means
        // they are separating. At -2, apart is 2 and the body gains 2 along dir; motion that
        // closes the gap is kept.
        const btScalar apart = -rel.dot(dir);
        if (apart > 0) ra.setLinearVelocity(ra.getLinearVelocity() + dir * apart);
    }
}

// The values a constraint is built from. Slots 6 to 8 depend on the kind of joint and stay 0 where
// it has no use for them. The projection settings are left out, since ProjectJoints reads them
// anew on each pass.
JointKey KeyOf(const Joint& k) {
    const JointSettings& s = k.settings();
    JointKey key;
    key.connected = s.connectedBody;
    key.v = {s.anchor.x, s.anchor.y, s.anchor.z, s.axis.x, s.axis.y, s.axis.z, 0, 0, 0};
    if (const auto* h = dynamic_cast<const HingeJoint*>(&k)) {
        key.v[6] = h->settings().minAngle;
        key.v[7] = h->settings().maxAngle;
    } else if (const auto* c = dynamic_cast<const ConeTwistJoint*>(&k)) {
        key.v[6] = c->settings().swingSpan1;
        key.v[7] = c->settings().swingSpan2;
        key.v[8] = c->settings().twistSpan;
    }
    return key;
}

void WorldImpl::BuildJoint(JointState& j) {
    Joint& k = *j.comp;
    const JointSettings& s = k.settings();
    j.revision = k.settingsRevision();
    j.key = KeyOf(k);
    BodyState* a = FindBody(k);
    RigidBody* other = s.connectedBody;
    BodyState* b = other && other->state_ && other->state_->comp == other ? other->state_ : nullptr;
    // Returning here leaves the constraint null, so the joint counts as not joined until a later
    // call finds its bodies in the world.
    if (!a || !a->rb || !a->inWorld) return;
    if (other && (!b || !b->rb || !b->inWorld)) return;  // waits for the other body
    if (a == b) {
        if (!j.warned)
            engine.log().Warning("Joint on \"" + k.gameObject().name() +
                                 "\" joins its body to itself; left out");
        j.warned = true;
        return;
    }
    const auto* hinge = dynamic_cast<const HingeJoint*>(&k);
    // Measured on the first build only. Measuring again on a rebuild would take a stretched or
    // bent joint as the new rest pose.
    if (!j.framed) {
        // The rest pose: the joint's frame in each body object's frame, as things stand now.
        const Transform& bt = a->comp->transform();
        Vec3 p;
        Quat q;
        // If no relative pose can be had, the joint sits at the body's origin, unrotated.
        // Otherwise p is multiplied by the body's scale below, because Bullet's frames carry none:
        // 1 along y on a body scaled by 2 becomes 2.
        if (!RelativePose(k.transform(), bt, p, q)) p = Vec3(0), q = Quat(1, 0, 0, 0);
        const btTransform jointInA =
            ToBt(p * bt.lossyScale(), q) *
            AxisFrame(s.anchor * k.transform().lossyScale(), s.axis, hinge != nullptr);
        j.inA = jointInA;
        const btTransform aPose = ToBt(bt.position(), bt.rotation());
        const btTransform world = aPose * jointInA;
        if (b) {
            const Transform& ot = b->comp->transform();
            // Chosen so that both frames meet at the same world pose now, which makes the present
            // stance the zero position of the limits.
            j.inB = ToBt(ot.position(), ot.rotation()).inverse() * world;
        } else {
            j.inB = world;
        }
        j.framed = true;
    }
    // Bullet wants constraint frames relative to the centre of mass, while inA and inB are
    // relative to the objects.
    const btTransform fa = a->comLocalInv * j.inA;
    const btTransform fb = b ? b->comLocalInv * j.inB : j.inB;
    btRigidBody& ra = *a->rb;
    if (hinge) {
        std::unique_ptr<btHingeConstraint> c =
            b ? std::make_unique<btHingeConstraint>(ra, *b->rb, fa, fb)
              : std::make_unique<btHingeConstraint>(ra, fa);
        c->setLimit(hinge->settings().minAngle * kDeg2Rad, hinge->settings().maxAngle * kDeg2Rad);
        j.constraint = std::move(c);
    } else if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&k)) {
        std::unique_ptr<btConeTwistConstraint> c =
            b ? std::make_unique<btConeTwistConstraint>(ra, *b->rb, fa, fb)
              : std::make_unique<btConeTwistConstraint>(ra, fa);
        const ConeTwistSettings& cs = cone->settings();
        c->setLimit(cs.swingSpan1 * kDeg2Rad, cs.swingSpan2 * kDeg2Rad, cs.twistSpan * kDeg2Rad);
        j.constraint = std::move(c);
    } else {
        return;
    }
    // A light forearm on a heavy torso hitting a wall: more passes and a firm pull back keep
    // the joint from stretching under the impact.
    j.constraint->setOverrideNumSolverIterations(40);
    if (hinge) {
        // ERP is the share of the position error corrected per step, and a CFM of 0 leaves no
        // softness. Bullet's hinge takes both under axis -1, the cone twist takes those of its
        // anchor point under axes 0 to 2.
        j.constraint->setParam(BT_CONSTRAINT_ERP, 0.8f, -1);
        j.constraint->setParam(BT_CONSTRAINT_CFM, 0.0f, -1);
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            j.constraint->setParam(BT_CONSTRAINT_ERP, 0.8f, axis);
            j.constraint->setParam(BT_CONSTRAINT_CFM, 0.0f, axis);
        }
    }
    world->addConstraint(j.constraint.get(), true);  // the two joined do not collide
    // Set only once the constraint is in the world; DropJointsOf finds a body's joints by these
    // pointers.
    j.a = a;
    j.b = b;
    // A sleeping body would not respond to its new joint until something else woke it.
    ra.activate(true);
    if (b) b->rb->activate(true);
}

}  // namespace physics_detail

}  // namespace apex
