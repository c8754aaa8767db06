#pragma once
// The automatic render scale, apart from GL so that made-up frame times can drive it.
// Internal to platform/render.
#include <algorithm>
#include <cmath>

namespace apex::gl {

class AutoScale {
  public:
    static constexpr float kStep = 0.125f;
    static constexpr int kStretch = 30;           // frames averaged for one decision
    static constexpr int kTooSlowStretches = 20;  // before a scale found too slow is tried again
    static constexpr double kStallMs = 250;       // loading, a dragged window: says nothing

    AutoScale(float start, float floor) : scale_(start), floor_(floor) {}

    // Frames paced by the display's refresh cannot show the time they have to spare, only that
    // they miss it: then a stretch slower than 57 a second steps down. Unpaced frames step down
    // already when they leave less than a tenth of margin under 60.
    void SetPaced(bool paced) { paced_ = paced; }

    // The time since the last frame; gives the scale for the next one.
    float Frame(double intervalMs) {
        if (intervalMs < kStallMs) {
            sum_ += intervalMs;
            ++frames_;
        }
        if (frames_ < kStretch) return scale_;
        const double mean = sum_ / frames_;
        sum_ = 0;
        frames_ = 0;
        if (tooSlowFor_ > 0 && --tooSlowFor_ == 0) tooSlow_ = 2;
        const double slowMs = paced_ ? 1000.0 / 57 : 1000.0 / 66;
        if (mean > slowMs && scale_ > floor_) {
            tooSlow_ = scale_;
            tooSlowFor_ = kTooSlowStretches;
            scale_ = std::max(scale_ - kStep, floor_);
        } else if (mean < 1000.0 / 80 && scale_ < 1) {
            // Back onto the steps from a floor between them.
            const float up = std::min((std::floor(scale_ / kStep + 1e-3f) + 1) * kStep, 1.0f);
            if (up < tooSlow_) scale_ = up;
        }
        return scale_;
    }

    // A scale the player chose; automatic steps go on from it, with a fresh stretch.
    void Hold(float scale) {
        scale_ = scale;
        sum_ = 0;
        frames_ = 0;
    }
    float scale() const { return scale_; }

  private:
    float scale_, floor_;
    bool paced_ = true;
    double sum_ = 0;
    int frames_ = 0;
    float tooSlow_ = 2;
    int tooSlowFor_ = 0;  // stretches left
};

}  // namespace apex::gl
