/*
 * Casts a ray to each side of myPoint every frame and passes the outcome to the BikeControl on the
 * same object. The left ray can set or release the brake, the right one can only release it. No
 * state of its own decides anything: the brake stays as the last call left it.
 */
#include "game/ai/AutoBrake.h"

#include "game/player/BikeControl.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;

void AutoBrake::Fields(FieldVisitor& f) {
    f("myPoint", myPoint);
    f("RayRange", RayRange);
    f.state("directionLeft", directionLeft);
    f.state("directionRight", directionRight);
}

void AutoBrake::OnFrame() {
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    if (!myPoint || !world) return;
    auto* bike = gameObject().GetComponent<BikeControl>();
    const Vec3 from = myPoint->position();
    // A hit without a game object counts as no enemy, so it releases the brake.
    const auto enemy = [](const RaycastHit& h) {
        return h.gameObject && h.gameObject->CompareTag("EnemyBike");
    };

    directionLeft = -myPoint->right() * RayRange;
    // No hit leaves the brake as the last hit decided.
    if (auto hit = world->Raycast(from, directionLeft, RayRange)) {
        if (enemy(*hit)) {
            if (bike) bike->BikeBrake(true);
            log().Info("Checked");
        } else if (bike) {
            bike->BikeBrake(false);
        }
    }
    directionRight = myPoint->right() * RayRange;
    // Cast second, so a release here overrides a brake the left ray set in the same frame.
    if (auto hit = world->Raycast(from, directionRight, RayRange)) {
        if (enemy(*hit))
            log().Info("Checked");
        else if (bike)
            bike->BikeBrake(false);
    }
}
