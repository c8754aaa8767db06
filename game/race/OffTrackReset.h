#pragma once
#include "platform/core/Engine.h"

namespace apex {
class PhysicsWheel;
class RigidBody;
}  // namespace apex

// Puts a motorbike back at the last waypoint it passed when it has been off the road, upside
// down or stuck for a while, as a marshal would: the same place the reset button uses, with the
// bike at rest and the chase camera cut to it. Only while its rider is riding, so the countdown
// and a player sitting still on the road are left alone.
class OffTrackReset : public apex::Component {
    APEX_COMPONENT(OffTrackReset)
  public:
    apex::GameObject* road = nullptr;  // the surface that counts as on the track, with its children
    float offRoadSeconds = 3;          ///< s with no wheel on the road
    float stuckSeconds = 4;            ///< s under stuckSpeed with the throttle open
    float stuckSpeed = 1.5f;           ///< m/s
    float upsideDownAngle = 100;       ///< degrees from upright
    float upsideDownSeconds = 1.5f;    ///< s
    apex::PhysicsWheel* WheelF = nullptr;
    apex::PhysicsWheel* WheelR = nullptr;

    float offRoadFor = 0;
    float stuckFor = 0;
    float upsideDownFor = 0;
    int putBacks = 0;

    void Fields(apex::FieldVisitor& f) override;

    // Back at the last waypoint, at rest, the camera with it.
    void PutBack();

  protected:
    void OnPhysicsStep() override;

  private:
    bool OnRoad() const;
    bool Riding(float& throttle) const;
};
