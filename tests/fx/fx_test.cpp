/*
 * Runs particle systems and lights through whole engine frames of a sixtieth of a second and
 * compares the counts, positions, velocities and glow that result. Each particle test builds a
 * fresh Rig, sets the public emitter fields, runs a number of frames and then reads the particles,
 * so the settings must be in place before the first Run. The particle list is read as oldest
 * first, newest last.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"

using namespace apex;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The engine is declared first because the other members are references to objects it creates, in
// this order.
struct Rig {
    Engine engine;
    GameObject& bike = engine.CreateObject("Bike");
    GameObject& exhaust = engine.CreateObject("Exhaust", &bike);
    ParticleSystem& fx = exhaust.AddComponent<ParticleSystem>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
};

}  // namespace

TEST(Particles, EmissionRateAndLifetimeDecideHowManyLive) {
    struct Case {
        float rate, lifetime;
        int frames, alive;
    };
    // Each run lasts one or two seconds, so the count is rate times the shorter of lifetime and
    // running time: 60 x 0.25 is 15, while 10 a second for only one second gives 10 despite the 5
    // s lifetime. The last case would reach 1000 and is held at 500.
    for (const Case c : {Case{10, 5, 60, 10}, Case{10, 0.5f, 120, 5}, Case{60, 0.25f, 60, 15},
                         Case{0, 1, 60, 0}, Case{1000, 2, 60, 500}}) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.lifetime << " s");
        Rig r;
        r.fx.emissionRate = c.rate;
        r.fx.startLifetime = c.lifetime;
        r.Run(c.frames);
        EXPECT_EQ(r.fx.particleCount(), c.alive) << "500 is maxParticles";
    }
}

TEST(Particles, StopEmittingAndTheLastOnesDieOut) {
    Rig r;
    r.fx.emissionRate = 30;
    r.fx.startLifetime = 0.5f;
    r.fx.startColor = {1, 0.5f, 0, 1};
    r.Run(60);
    ASSERT_GT(r.fx.particleCount(), 10);
    const Particle& first = r.fx.particles().front();
    EXPECT_EQ(first.color, Vec4(1, 0.5f, 0, 1));
    EXPECT_LT(r.fx.ColorOf(first).w, 0.2f) << "the oldest has nearly faded";
    r.fx.emitting = false;
    // 29 frames are 0.483 s, just under the 0.5 s lifetime, so the youngest particles remain; two
    // more make 0.517 s and outlive them.
    r.Run(29);
    EXPECT_GT(r.fx.particleCount(), 0);
    r.Run(2);
    EXPECT_EQ(r.fx.particleCount(), 0);
}

TEST(Particles, TheSameSeedAndFramesGiveTheSameParticles) {
    auto run = [](int seed) {
        Rig r;
        r.fx.seed = seed;
        r.fx.spread = 40;
        r.fx.startSpeed = 3;
        r.fx.gravityModifier = 0.5f;
        r.Run(90);
        std::vector<Vec3> out;
        for (const Particle& p : r.fx.particles()) out.push_back(p.position);
        return out;
    };
    const auto a = run(1), b = run(1), c = run(2);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    // The seed changes directions but not how many particles are born, so the sizes still match.
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(a.front(), c.front()) << "another seed, other directions";
}

TEST(Particles, AParentedEmitterFollowsItsParent) {
    for (const bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "the emitter's space");
        Rig r;
        r.exhaust.transform().SetLocalPosition({0, 0.5f, -1});
        r.fx.worldSpace = worldSpace;
        r.fx.startSpeed = 0;
        r.fx.emissionRate = 60;
        r.Run(1);
        ASSERT_EQ(r.fx.particleCount(), 1);
        EXPECT_LT(glm::length(r.fx.WorldPosition(r.fx.particles()[0]) - Vec3(0, 0.5f, -1)), 1e-5f);
        // Only the parent moves: world-space particles keep x = 0, local ones are carried to x =
        // 10.
        r.bike.transform().SetPosition({10, 0, 0});
        r.Run(1);
        const Vec3 newest = r.fx.WorldPosition(r.fx.particles().back());
        EXPECT_LT(glm::length(newest - Vec3(10, 0.5f, -1)), 1e-5f) << "born where the emitter is";
        const Vec3 oldest = r.fx.WorldPosition(r.fx.particles().front());
        EXPECT_NEAR(oldest.x, worldSpace ? 0.0f : 10.0f, 1e-5f);
    }
}

TEST(Particles, TheyLeaveInsideTheConeAtTheirSpeed) {
    Rig r;
    r.exhaust.transform().SetEulerAngles({0, 90, 0});  // facing +x
    r.fx.spread = 10;
    r.fx.startSpeed = 4;
    // 600 a second gives 10 particles in the single frame run below.
    r.fx.emissionRate = 600;
    r.Run(1);
    ASSERT_EQ(r.fx.particleCount(), 10);
    for (const Particle& p : r.fx.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
        // Velocity x over speed 4 is the cosine of the angle to the +x axis; the extra 0.01 degree
        // absorbs rounding.
        EXPECT_GT(p.velocity.x / 4, std::cos(10.01f * kDeg2Rad));
    }
}

TEST(Lights, GlowFollowsIntensityAndTheSwitch) {
    Engine engine;
    Light& l = engine.CreateObject("BrakeLight").AddComponent<Light>();
    // Glow is the intensity held within 0 to 1, so 8 gives 1 and -1 gives 0.
    for (const auto& [intensity, glow] :
         std::vector<std::pair<float, float>>{{0, 0}, {0.5f, 0.5f}, {8, 1}, {-1, 0}}) {
        l.intensity = intensity;
        EXPECT_EQ(l.Glow(), glow) << intensity;
    }
    // The loop ended on -1, which glows 0 anyway; a bright value is needed to show that switching
    // off has an effect.
    l.intensity = 8;
    l.SetEnabled(false);
    EXPECT_EQ(l.Glow(), 0);
}
