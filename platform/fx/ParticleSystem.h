#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace apex {

struct Particle {
    Vec3 position{0};    ///< m, world (or the emitter's frame when not worldSpace)
    Vec3 velocity{0};    ///< m/s
    Vec4 color{1};       // as born; the drawn alpha fades with age when fadeOut
    float size = 0.2f;   ///< m, side of the quad
    float age = 0;       ///< s
    float lifetime = 1;  ///< s
};

// Emits particles from its object, `emissionRate` per second while `emitting`, each living
// `startLifetime` seconds, born with `startColor`, `startSize` and `startSpeed` along the
// object's forward axis, spread over a cone of `spread` degrees. It simulates every frame in
// scaled game time, headless as in a window; the renderer draws the particles as quads facing
// the camera. Emitters on child objects follow their parents (a wheel's dust, an exhaust's
// flame); with `worldSpace` the particles stay where they were born and the emitter moves on,
// without it they move along with the emitter. The same seed and frames give the same particles.
class ParticleSystem : public Component {
    APEX_COMPONENT(ParticleSystem)
  public:
    float emissionRate = 10;  ///< particles/s
    Vec4 startColor{1, 1, 1, 1};
    float startLifetime = 1;  ///< s
    bool emitting = true;
    float startSpeed = 1;       ///< m/s
    float startSize = 0.2f;     ///< m
    float spread = 20;          ///< degrees, half-angle of the cone they leave in
    float gravityModifier = 0;  // times the world's 9.81 m/s², downwards
    float growth = 0;           ///< m/s, how fast a particle's size grows
    bool fadeOut = true;        // alpha falls to 0 over the lifetime
    bool worldSpace = true;
    bool additive = false;  // drawn adding light (flames) instead of covering (dust)
    int maxParticles = 500;
    int seed = 1;

    void Fields(FieldVisitor& f) override;

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return int(particles_.size()); }
    // A particle's position in the world, whatever the simulation space.
    Vec3 WorldPosition(const Particle& p) const;
    // Its colour as drawn now (alpha faded with age).
    Vec4 ColorOf(const Particle& p) const;

    // Moves the simulation on by dt seconds (the frame does this; tools and tests may too).
    void Simulate(float dt);
    void Emit(int count);
    void Clear();

  protected:
    void OnFrame() override;

  private:
    std::vector<Particle> particles_;
    double owed_ = 0;  // particles due but not yet born (a fraction)
    Random random_;
    bool seeded_ = false;
};

}  // namespace apex
