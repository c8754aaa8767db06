#pragma once
#include <cstdint>

namespace apex {

// The one seeded random source of a run (--seed). A fixed algorithm, not <random>'s
// distributions, so the same seed gives the same numbers with any standard library.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) {
        state_ = seed ^ 0x9E3779B97F4A7C15ull;
        if (state_ == 0) state_ = 1;
    }
    uint64_t Next() {  // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [min, max], both included.
    float Range(float min, float max) {
        const double u = double(Next() >> 11) / double((1ull << 53) - 1);
        return float(min + (max - min) * u);
    }
    // Uniform integer in [min, max), as games expect of an integer range.
    int Range(int min, int max) {
        if (max <= min) return min;
        return min + int(Next() % uint64_t(max - min));
    }
    float value() { return Range(0.0f, 1.0f); }

  private:
    uint64_t state_;
};

}  // namespace apex
