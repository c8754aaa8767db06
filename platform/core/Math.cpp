#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace apex {

Quat EulerToQuat(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;  // fmod of a tiny negative rounds up to 360
    return r;
}

float DeltaAngle(float from, float to) {
    float d = WrapDegrees(to - from);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    target = current + DeltaAngle(current, target);
    // The usual closed-form critically damped spring (a Padé approximation of exp).
    const float omega = 2.0f / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

Vec3 QuatToEuler(const Quat& qIn) {
    // m = Ry * Rx * Rz; read the angles back from its entries (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto at = [&](int r, int c) { return m[c][r]; };
    const float s = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(s) < 0.9999995f) {
        x = std::asin(s);
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // gimbal lock: put all of the turn into y
        x = s > 0 ? 1.5707963f : -1.5707963f;
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace apex
