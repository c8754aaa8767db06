#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Leans the drawn motorbike and its rider into a bend as a real one would, by the bend's
// sideways pull (speed times turn rate against gravity), while the body itself stays upright
// on its roll lock: only the drawn `parts` (frame, tank, rider...) turn, about the line where
// the tyres meet the road, so the wheels stay on the ground.
class BikeLean : public apex::Component {
    APEX_COMPONENT(BikeLean)
  public:
    std::vector<apex::Transform*> parts;  // children of the bike that lean
    float maxLean = 40;                   ///< degrees
    float response = 6;                   ///< 1/s, how fast the lean follows the bend

    float lean = 0;  ///< degrees, + to the right

    void Fields(apex::FieldVisitor& f) override {
        f("parts", parts);
        f("maxLean", maxLean);
        f("response", response);
        f.state("lean", lean);
    }

  protected:
    void OnStart() override;
    void OnLateFrame() override;

  private:
    struct Rest {
        apex::Vec3 position;
        apex::Quat rotation;
    };
    std::vector<Rest> rest_;
};
