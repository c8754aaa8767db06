#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Shows one of `BikeInUse` at a time and steps through them on "fwd" and "Back", wrapping at
// both ends. The scene starts with entry 0 active and the others hidden.
class BikeManager : public apex::Component {
    APEX_COMPONENT(BikeManager)
  public:
    std::vector<apex::GameObject*> BikeInUse;
    int BikeToSelect = 0;
    int setElement = 0;
    bool switchCar = false;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void fwd();
    void Back();

  protected:
    void OnStart() override { BikeToSelect = 0; }
};

// Hides the shown entry, steps `shown` by +1 or -1 with wrap-around and shows the new entry.
// An empty list has nothing to show; an index the scene set out of range starts over at 0.
void StepShown(std::vector<apex::GameObject*>& entries, int& shown, int step);
