/*
 * Registers the effect components and runs the particle simulation. Each frame OnFrame passes the
 * frame's time to Simulate, which ages and moves the living particles, removes the expired ones
 * and then has Emit add those that have come due. WorldPosition and ColorOf derive what is drawn
 * from the stored particles without changing them.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Registry.h"

namespace apex {

void RegisterFxComponents(ComponentRegistry& components) {
    components.Add<Light>();
    components.Add<ParticleSystem>();
}

float Light::Glow() const {
    if (!isActiveAndEnabled()) return 0;
    return std::clamp(intensity, 0.0f, 1.0f);
}

void ParticleSystem::Fields(FieldVisitor& f) {
    f("emissionRate", emissionRate);
    f("startColor", startColor);
    f("startLifetime", startLifetime);
    f("emitting", emitting);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("spread", spread);
    f("gravityModifier", gravityModifier);
    f("growth", growth);
    f("fadeOut", fadeOut);
    f("worldSpace", worldSpace);
    f("additive", additive);
    f("maxParticles", maxParticles);
    f("seed", seed);
}

void ParticleSystem::OnFrame() {
    Simulate(time().deltaTime());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    Vec4 c = p.color;
    // At age 0.25 of a lifetime of 1 the alpha is three quarters of what it was at birth. The
    // lifetime check avoids dividing by zero.
    if (fadeOut && p.lifetime > 0) c.w *= std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f);
    return c;
}

// The random sequence is not restarted, so later particles carry on from where it stood.
void ParticleSystem::Clear() {
    particles_.clear();
    owed_ = 0;
}

void ParticleSystem::Emit(int count) {
    // Later changes to seed have no effect on this system.
    if (!seeded_) random_.Seed(uint64_t(seed)), seeded_ = true;  // at the first, once set
    const Transform& t = transform();
    const float cone = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
    // Particles beyond maxParticles are dropped, not postponed: Simulate has already taken them
    // off owed_.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone about the forward axis, even over the cap's area.
        const float cosA = 1 - random_.Range(0.0f, 1.0f) * (1 - std::cos(cone));
        // The max keeps a rounding error from putting a negative number under the root.
        const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        const float around = random_.Range(0.0f, 2 * 3.14159265f);
        const Vec3 local(sinA * std::cos(around), sinA * std::sin(around), cosA);
        Particle p;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = startLifetime;
        if (worldSpace) {
            p.position = t.position();
            p.velocity = t.TransformDirection(local) * startSpeed;
        } else {
            // Position stays at 0, the emitter's origin; WorldPosition applies the object's
            // transform when read.
            p.velocity = local * startSpeed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // The old age and move on; the dead go, in birth order kept.
    const Vec3 fall(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + growth * dt);
    }
    // Removal comes before Emit, so the dead make room under maxParticles and newborns start at
    // age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting || emissionRate <= 0 || startLifetime <= 0) {
        // Drops the fraction, so nothing left over is born when emission starts again.
        owed_ = 0;
        return;
    }
    owed_ += double(emissionRate) * dt;
    // At 10 per second and a dt of 0.25, 2.5 are owed: 2 are born and 0.5 carries over, so the
    // next step bears 3. The tiny addition lets a sum that rounding left just under a whole number
    // count as whole.
    const int born = int(std::floor(owed_ + 1e-9));
    owed_ -= born;
    Emit(born);
}

}  // namespace apex
