/*
 * Answers the ShowBanner message by appending its name to `received` and logging it.
 */
#include "game/frontend/AdManager.h"

void AdManager::Messages(apex::MessageTable& m) {
    m(msg::ShowBanner, &AdManager::ShowBanner);
}

void AdManager::ShowBanner() {
    received.emplace_back(msg::ShowBanner);
    log().Info("AdManager: ShowBanner");
}
