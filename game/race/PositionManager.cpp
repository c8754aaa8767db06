#include "game/race/PositionManager.h"

using namespace apex;

void PositionManager::Fields(FieldVisitor& f) {
    f.state("prevPos", prevPos);
    f.state("currPos", currPos);
    f.state("dist", dist);
    f.state("Player", Player);
}

// The first measurement starts from the player's bike, as the odometer was made to.
void PositionManager::LookUpPlayer() {
    Player = engine().Find("MotoPlayer");
    // Without a player's bike the odometer starts where its own object stands.
    prevPos = Player ? Player->transform().position() : transform().position();
}

void PositionManager::OnCreate() {
    LookUpPlayer();
}

// Objects of a scene come to life one by one: "MotoPlayer" may only be found now.
void PositionManager::OnStart() {
    if (!Player && !measured_) LookUpPlayer();
}

void PositionManager::GetTotalDistance() {
    measured_ = true;
    currPos = transform().position();
    dist += glm::length(currPos - prevPos);
    prevPos = currPos;
}
