/*
 * Draws three random factors once at start and multiplies them into the AI bike's torque, its
 * wheels' friction stiffness and the rigid body's mass.
 */
#include "game/ai/RiderTuning.h"

#include "game/ai/AI_Bike.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

void RiderTuning::OnStart() {
    Random& r = engine().random();
    // A band of 0.05 gives a factor between 0.95 and 1.05. The order of the three draws matters:
    // swapping them changes what a given seed produces.
    torqueFactor = 1 + r.Range(-torqueBand, torqueBand);
    massFactor = 1 + r.Range(-massBand, massBand);
    gripFactor = 1 + r.Range(-gripBand, gripBand);
    if (auto* ai = gameObject().GetComponent<AI_Bike>()) {
        ai->Torque *= torqueFactor;
        for (PhysicsWheel* w : {ai->WheelF, ai->WheelR})
            if (w) {
                WheelSettings& s = w->EditSettings();
                s.forwardFriction.stiffness *= gripFactor;
                s.sidewaysFriction.stiffness *= gripFactor;
            }
    }
    if (auto* body = gameObject().GetComponent<RigidBody>())
        body->EditSettings().mass *= massFactor;
}
