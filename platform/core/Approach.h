#pragma once
// Ways for a value to move towards a target over frames; angles in degrees.
#include <algorithm>
#include <cmath>

namespace apex {

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
// Moves `from` towards `to` by at most `maxDelta`, never past it.
inline float MoveTowards(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + std::copysign(maxDelta, to - from);
}
// Shortest turn from `from` to `to`, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
// Lerp along the shortest turn; the result is not wrapped.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}
// Bounces between 0 and `length` as t grows.
inline float PingPong(float t, float length) {
    if (!(length > 0)) return 0;
    const float m = std::fmod(std::fabs(t), 2 * length);
    return m <= length ? m : 2 * length - m;
}
// Critically damped spring towards `target` in about `smoothTime` seconds; `velocity` is its
// state between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float dt) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

}  // namespace apex
