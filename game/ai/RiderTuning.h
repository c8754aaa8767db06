#pragma once
#include "platform/core/Engine.h"

// Gives one computer rider's motorbike its day: when the race starts, its motor torque, mass
// and tyre grip are each moved by up to a band around the scene's values, drawn from the run's
// one random source, so the same seed gives the same race and another seed another order.
class RiderTuning : public apex::Component {
    APEX_COMPONENT(RiderTuning)
  public:
    float torqueBand = 0.05f;  // fraction either way
    float massBand = 0.04f;
    float gripBand = 0.04f;

    // What the draw gave, as factors on the scene's values.
    float torqueFactor = 1;
    float massFactor = 1;
    float gripFactor = 1;

    void Fields(apex::FieldVisitor& f) override {
        f("torqueBand", torqueBand);
        f("massBand", massBand);
        f("gripBand", gripBand);
        f.state("torqueFactor", torqueFactor);
        f.state("massFactor", massFactor);
        f.state("gripFactor", gripFactor);
    }

  protected:
    void OnStart() override;
};
