#pragma once
// Math types of the engine: x right, y up, z forward; angles in degrees at the API.
#ifndef GLM_FORCE_XYZW_ONLY  // set for the whole build; here for files built outside it
#define GLM_FORCE_XYZW_ONLY
#endif
#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace apex {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A screen rectangle: x, y of its top-left corner, y growing downward (GUI space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// No NaN or infinity in any component: what a caller must hand the physics.
inline bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat EulerToQuat(const Vec3& degrees);
// The inverse of EulerToQuat; each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Maps any angle into [0, 360).
float WrapDegrees(float a);
// The shortest signed turn from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to);
// From `a` towards `b` the shorter way round by the fraction t (clamped to 0..1).
float LerpAngle(float a, float b, float t);
// A critically damped approach of `current` to `target` over about `smoothTime` seconds, the
// shorter way round; `velocity` (degrees/s) carries between calls.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
// Rotation that turns +z to `forward` with +y as close to `up` as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// a + b held to the range of int: a balance at its top stays there rather than wrapping over.
inline int SaturatingAdd(int a, long long b) {
    const long long sum =
        b > 0 ? (a > LLONG_MAX - b ? LLONG_MAX : a + b) : (a < LLONG_MIN - b ? LLONG_MIN : a + b);
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace apex
