// The wheel model: every wheel of a body, once per step, before Bullet moves the body.
//
// Each wheel casts a ray down its suspension. On the ground:
//   load    N = spring * (compression - rest) + damper * compression speed   (>= 0), the damper
//           held to where its step would reverse the compression speed in full
//   slip    kappa = (w r - v_long) / max(|v_long|, 0.5 m/s), alpha = atan2(v_lat, same)
//   grip    F_x = N * forward(kappa), F_y = -N * sideways(alpha), held inside the friction ellipse
//   spin    I = m r² / 2;  w += (motor - F_x r) dt / I, with the brake taking up to brake dt / I
//           towards 0 and never past it.
// Forces go in as impulses at the contact point: all suspensions first, then all tyres, each
// seeing the velocity the ones before it left. Each tyre force is solved backwards over the step
// (the force is the one the slip left at the end asks for), so a light wheel under a big torque,
// or a stopped vehicle, stays calm at 50 steps a second and the slip never flips sign.
#include <algorithm>
#include <cmath>

#include "internal/PhysicsInternal.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"

namespace apex::physics_detail {

namespace {

constexpr float kSlipSpeed = 0.5f;  ///< m/s: slips are measured against at least this speed
constexpr float kTwoPi = 6.28318530717959f;
// A hit on a face turned further than this from the strut (cosine; about 70 degrees) is no
// ground: a wall or a box's side the ray sweeps into, which a wheel cannot stand on.
constexpr float kGroundFacing = 0.35f;

// The force of a tyre over one step that starts with the slip velocity `slip` (m/s): the F for
// which F = load * curve(slip left at the end), the slip left being slip - F * give, where `give`
// is how far one newton moves the tread against the road in a step (m/s per N). Backward Euler,
// so it never overshoots. A tyre that slides at the end of the curve goes on sliding.
float TyreForce(const WheelFrictionCurve& c, bool angle, float load, float slip, float ref,
                float give) {
    const float s0 = std::fabs(slip);
    if (!(s0 > 0) || !(load > 0) || !(give > 0)) return 0;
    // Curve argument for a slip velocity x: slip ratio, or slip angle; and its rate.
    auto arg = [&](float x, float& rate) {
        if (!angle) {
            rate = 1 / ref;
            return x / ref;
        }
        const float q = x / ref;
        rate = 1 / (ref * (1 + q * q));
        return std::atan(q);
    };
    float rate, slope;
    // Sliding on the flat end of the curve?
    const float sliding = load * c.asymptoteValue * c.stiffness;
    const float left = s0 - sliding * give;
    if (left > 0 && arg(left, rate) >= c.asymptoteSlip) return std::copysign(sliding, slip);
    // Otherwise solve h(x) = load * curve(x) - (s0 - x) / give = 0 for the slip x left, by Newton
    // from the answer of the curve's first slope, held inside a bracket.
    float lo = 0, hi = s0;  // h(lo) < 0 <= h(hi)
    CurveAt(c, 0, slope);
    float x = s0 / (1 + load * slope / ref * give);
    for (int i = 0; i < 8; ++i) {
        const float grip = load * CurveAt(c, arg(x, rate), slope);
        const float h = grip - (s0 - x) / give;
        (h < 0 ? lo : hi) = x;
        const float next = x - h / (load * slope * rate + 1 / give);
        const float step = std::fabs(next - x);
        x = next > lo && next < hi ? next : 0.5f * (lo + hi);
        if (step < 1e-4f * s0) break;
    }
    return std::copysign((s0 - x) / give, slip);
}

// Takes up to `budget` (rad/s) off the spin, towards 0 and never past it.
float BrakeSpin(float omega, float& budget) {
    const float used = std::min(std::fabs(omega), budget);
    budget -= used;
    return omega - std::copysign(used, omega);
}

}  // namespace

void WorldImpl::UpdateWheels(BodyState& b, float dt) {
    btRigidBody& rb = *b.rb;
    const bool drives = !b.kinematic;
    if (drives && !rb.isActive()) return;  // asleep: nothing moves, the wheels keep their state
    const btTransform objectPose = ObjectPose(b);
    const Vec3 bodyPos = ToGlm(objectPose.getOrigin());
    const Quat bodyRot = ToGlm(objectPose.getRotation());
    const Transform& root = b.comp->transform();

    // What one wheel carries from the suspension pass to the tyre pass.
    struct Work {
        PhysicsWheel* w;
        Vec3 anchor, up, heading;
        Quat steered;
        float r, travel, inertia, compression = 0, load = 0;
        std::optional<RaycastHit> hit;
        BodyState* ground = nullptr;  // a body underneath, moving or not
        bool reacts = false;          // it takes the reaction
    };
    Work work[8];
    std::vector<Work> more;  // only for bodies with more than eight wheels
    size_t count = 0;
    auto slot = [&]() -> Work& {
        if (count < 8) return work[count++];
        more.emplace_back();
        ++count;
        return more.back();
    };
    auto at = [&](size_t i) -> Work& { return i < 8 ? work[i] : more[i - 8]; };

    Motion self(b);
    auto velocityAt = [&](const Work& k, const btVector3& p) {
        Vec3 v = PointVelocity(b, p);
        if (k.ground) v -= PointVelocity(*k.ground, p);
        return v;
    };
    auto push = [&](const Work& k, const btVector3& p, const Vec3& j) {
        self.Push(ToBt(j), p);
        if (k.reacts) {
            Motion(*k.ground).Push(-ToBt(j), p);
            k.ground->rb->activate();
        }
    };
    auto softness = [&](const Work& k, const btVector3& p, const Vec3& dir) {  // 1 / mass along dir
        float s = self.Softness(p, ToBt(dir));
        if (k.reacts) s += Motion(*k.ground).Softness(p, ToBt(dir));
        return s;
    };
    rb.setAngularVelocity(WithoutLockedSpin(b, rb.getAngularVelocity()));

    // Pass 1: every suspension, so the tyres below see the body's loads balanced.
    for (WheelState* ws : b.wheels) {
        PhysicsWheel* w = ws->comp;
        if (!w || !w->isActiveAndEnabled()) continue;
        const WheelSettings& set = w->settings();
        APEX_ASSERT_MSG(w->SettingsFault().empty(),
                        "a wheel's radius and mass are above 0, its "
                        "travel, spring and dampers 0 or more");
        APEX_ASSERT_MSG(std::isfinite(w->motorTorque) && std::isfinite(w->brakeTorque) &&
                            std::isfinite(w->steerAngle),
                        "a wheel command of NaN or infinity");
        Vec3 lp;
        Quat lq;
        if (!RelativePose(w->transform(), root, lp, lq)) {
            ws->needsHome = true;  // moved out from under the body
            dirty = true;
            continue;
        }
        Work& k = slot();
        k = Work{};
        k.w = w;
        k.anchor = bodyPos + bodyRot * (lp * b.objectScale);
        const Quat frame = bodyRot * lq;
        k.up = frame * Vec3(0, 1, 0);
        k.steered = frame * glm::angleAxis(w->steerAngle * kDeg2Rad, Vec3(0, 1, 0));
        k.heading = k.steered * Vec3(0, 0, 1);
        k.r = std::max(set.radius, 0.01f);
        k.travel = std::max(set.suspensionDistance, 0.0f);
        k.inertia = 0.5f * std::max(set.mass, 0.01f) * k.r * k.r;

        const int layer = std::clamp(w->gameObject().layer(), 0, 31);
        const QueryFilter filter{matrix[size_t(layer)], false, &b};
        k.hit = Ray(ToBt(k.anchor), ToBt(k.anchor - k.up * (k.travel + k.r)), filter);
        if (k.hit && glm::dot(k.hit->normal, k.up) < kGroundFacing) k.hit.reset();
        w->grounded_ = bool(k.hit);
        w->hit_ = WheelHit{};
        if (!k.hit) continue;
        k.compression = std::clamp(k.travel + k.r - k.hit->distance, 0.0f, k.travel);
        w->hit_.collider = k.hit->collider;
        w->hit_.point = k.hit->point;
        w->hit_.normal = k.hit->normal;
        if (!drives) continue;

        // A dynamic body underneath takes the reaction; a kinematic one only carries us.
        const ColliderState* gs = k.hit->collider->state_;
        BodyState* ground = gs ? gs->body : nullptr;
        if (ground && ground != &b && ground->rb) {
            k.ground = ground;
            k.reacts = !ground->kinematic;
        }
        const Vec3 n = k.hit->normal;
        const btVector3 p = ToBt(k.hit->point);
        const float facing = glm::dot(n, k.up);  // kGroundFacing or more
        const float compressionSpeed = -glm::dot(velocityAt(k, p), n) / facing;  ///< m/s
        // A damper only takes energy out. Stepped as it is, one stiff for what its wheel carries
        // (a light body, or a contact far from a low centre of mass) overshoots, and past twice
        // what stops the compression within a step it sends the wheel back out faster than it
        // came in, gaining energy every step: it is held there, to a bounce at worst.
        const float give = softness(k, p, n) * dt / facing;  ///< compression m/s per N in a step
        const float damping = set.damper * give > 2 ? 2 / give : set.damper;
        k.load = std::max(0.0f, set.spring * (k.compression - set.targetPosition * k.travel) +
                                    damping * compressionSpeed);
        push(k, p, n * (k.load * dt));
        if (k.hit->distance <= k.r) {
            // Bottomed out: stop the closing speed the way a contact would.
            const float closing = -glm::dot(velocityAt(k, p), n);
            if (closing > 0) {
                const float extra = closing / (softness(k, p, n) * dt);
                push(k, p, n * (extra * dt));
                k.load += extra;
            }
        }
        w->hit_.force = k.load;
    }

    // Pass 2: tyres and spin.
    for (size_t i = 0; i < count; ++i) {
        Work& k = at(i);
        PhysicsWheel* w = k.w;
        const WheelSettings& set = w->settings();
        // Motor and bearing drag, the drag taken implicitly so a light wheel cannot overshoot.
        float omega = (w->omega_ + w->motorTorque * dt / k.inertia) /
                      (1 + std::max(set.wheelDampingRate, 0.0f) * dt / k.inertia);
        float brake = std::max(w->brakeTorque, 0.0f) * dt / k.inertia;  ///< rad/s left to take
        omega = BrakeSpin(omega, brake);  // the brake holds the wheel first, against the motor

        if (k.hit && drives) {
            const Vec3 n = k.hit->normal;
            const btVector3 p = ToBt(k.hit->point);
            Vec3 forward = k.heading - n * glm::dot(k.heading, n);
            const float fl = glm::length(forward);
            if (fl > 1e-4f) {
                forward /= fl;
                const Vec3 side = glm::cross(n, forward);  // to the right
                const Vec3 v = velocityAt(k, p);
                const float vLong = glm::dot(v, forward);
                const float vLat = glm::dot(v, side);
                const float slip = omega * k.r - vLong;  ///< m/s at the tread
                const float ref = std::max(std::fabs(vLong), kSlipSpeed);
                // A wheel the brake holds still moves with the body alone.
                const bool held = omega == 0 && brake > 0;
                const float giveX =
                    (softness(k, p, forward) + (held ? 0 : k.r * k.r / k.inertia)) * dt;
                float fx = TyreForce(set.forwardFriction, false, k.load, slip, ref, giveX);
                float fy = TyreForce(set.sidewaysFriction, true, k.load, -vLat, ref,
                                     softness(k, p, side) * dt);
                // Friction circle (an ellipse when the two peaks differ).
                const float px = k.load * set.forwardFriction.peak();
                const float py = k.load * set.sidewaysFriction.peak();
                if (px > 0 && py > 0) {
                    const float e = (fx / px) * (fx / px) + (fy / py) * (fy / py);
                    if (e > 1) {
                        const float scale = 1 / std::sqrt(e);
                        fx *= scale;
                        fy *= scale;
                    }
                }
                push(k, p, (forward * fx + side * fy) * dt);
                omega -= fx * k.r * dt / k.inertia;
                omega = BrakeSpin(omega, brake);

                // The slips the tyre is left with.
                const Vec3 after = velocityAt(k, p);
                const float longAfter = glm::dot(after, forward);
                const float refAfter = std::max(std::fabs(longAfter), kSlipSpeed);
                w->hit_.forwardDir = forward;
                w->hit_.sidewaysDir = side;
                w->hit_.forwardSlip = (omega * k.r - longAfter) / refAfter;
                w->hit_.sidewaysSlip = std::atan2(glm::dot(after, side), refAfter);
            }
        }

        w->omega_ = omega;
        w->spin_ = std::fmod(w->spin_ + omega * dt, kTwoPi);
        w->compression_ = k.compression;
        w->centre_ = k.anchor - k.up * (k.travel - k.compression);
        w->pose_ = k.steered * glm::angleAxis(w->spin_, Vec3(1, 0, 0));
        w->posed_ = true;
    }
}

}  // namespace apex::physics_detail
