#pragma once
#include "platform/core/Engine.h"

// An odometer: adds up how far its object has moved, frame by frame.
class PositionManager : public apex::Component {
    APEX_COMPONENT(PositionManager)
  public:
    apex::Vec3 prevPos{0};
    apex::Vec3 currPos{0};
    float dist = 0;                      ///< m travelled
    apex::GameObject* Player = nullptr;  // "MotoPlayer"

    void Fields(apex::FieldVisitor& f) override;

    // One odometer step.
    void GetTotalDistance();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override { GetTotalDistance(); }

  private:
    void LookUpPlayer();
    bool measured_ = false;
};
