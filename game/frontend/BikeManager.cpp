/*
 * Turns the fwd and Back messages into steps through a list of objects. Both go through StepShown,
 * a free function that works on whatever list and index it is given.
 */
#include "game/frontend/BikeManager.h"

#include "game/common/Messages.h"

void BikeManager::Fields(apex::FieldVisitor& f) {
    f("BikeInUse", BikeInUse);
    f.state("BikeToSelect", BikeToSelect);
    f("setElement", setElement);
    f("switchCar", switchCar);
}

void BikeManager::Messages(apex::MessageTable& m) {
    m(msg::fwd, &BikeManager::fwd);
    m(msg::Back, &BikeManager::Back);
}

void BikeManager::fwd() {
    StepShown(BikeInUse, BikeToSelect, +1);
}

void BikeManager::Back() {
    StepShown(BikeInUse, BikeToSelect, -1);
}

void StepShown(std::vector<apex::GameObject*>& entries, int& shown, int step) {
    const int count = int(entries.size());
    if (count == 0) return;
    const bool inRange = shown >= 0 && shown < count;
    // A null entry is not activated or hidden but still takes up a step.
    if (inRange && entries[shown]) entries[shown]->SetActive(false);
    // With three entries, 2 steps forward to 0 and 0 steps back to 2. An index out of range
    // becomes 0 in either direction, with nothing hidden first.
    if (!inRange)
        shown = 0;
    else if (step > 0)
        shown = shown < count - 1 ? shown + 1 : 0;
    else
        shown = shown > 0 ? shown - 1 : count - 1;
    if (entries[shown]) entries[shown]->SetActive(true);
}
