/*
 * OnStart turns off collisions for the ghost layer, then OnFrame polls RaceOver and moves the bike
 * to that layer once. The switch is one way: nothing here restores the old layer.
 */
#include "game/race/FinishedRider.h"

#include "game/player/PlayerBike.h"
#include "game/race/EnemyLapGet.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;

void FinishedRider::Fields(FieldVisitor& f) {
    f("finishLap", finishLap);
    f("ghostLayer", ghostLayer);
    f.state("finished", finished);
}

void FinishedRider::OnStart() {
    bikeLayer_ = gameObject().layer();
    // A layer equal to the bike's own would turn off collisions between all bikes still racing.
    if (ghostLayer < 0 || ghostLayer > 31 || ghostLayer == bikeLayer_) {
        log().Error("FinishedRider on \"" + gameObject().name() + "\": ghostLayer " +
                    std::to_string(ghostLayer) + " must be 0-31 and not the bike's own");
        SetEnabled(false);
        return;
    }
    if (PhysicsWorld* world = engine().Get<PhysicsWorld>()) {
        // Two pairs are needed: finished against racing bikes, and finished bikes against each
        // other.
        world->SetLayerCollision(ghostLayer, bikeLayer_, false);
        world->SetLayerCollision(ghostLayer, ghostLayer, false);
    }
}

bool FinishedRider::RaceOver() const {
    // The player's controller is asked first; laps decide only for a bike without one.
    if (const auto* p = gameObject().GetComponent<PlayerBike>()) return p->auto_;
    if (const auto* lap = gameObject().GetComponent<EnemyLapGet>()) return lap->mylaps >= finishLap;
    return false;
}

void FinishedRider::OnFrame() {
    if (finished || !RaceOver()) return;
    finished = true;
    Ghost();
}

void FinishedRider::Ghost() {
    // The body and its wheels: a wheel's ray on the bikes' layer would still stand on a bike.
    std::vector<Transform*> open{&transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        // Parts on other layers keep theirs, but their children are still visited.
        if (t->gameObject().layer() == bikeLayer_) t->gameObject().SetLayer(ghostLayer);
        for (Transform* c : t->children()) open.push_back(c);
    }
}
