#include "game/frontend/PlayServices.h"

#include "game/common/Messages.h"

void PlayServices::Messages(apex::MessageTable& m) {
    m(msg::SubmitScores, &PlayServices::SubmitScores);
    m(msg::UnlockStarter, &PlayServices::UnlockStarter);
    m(msg::ShowLeads, &PlayServices::ShowLeads);
    m(msg::ShowAchivs, &PlayServices::ShowAchivs);
    m(msg::UnlockGarage, &PlayServices::UnlockGarage);
    m(msg::UnlockTracker, &PlayServices::UnlockTracker);
}

void PlayServices::SubmitScores(int milliseconds) {
    received.push_back({std::string(msg::SubmitScores), milliseconds});
    log().Info("PlayServices: SubmitScores " + std::to_string(milliseconds));
}

void PlayServices::UnlockStarter() {
    Note(msg::UnlockStarter);
}
void PlayServices::ShowLeads() {
    Note(msg::ShowLeads);
}
void PlayServices::ShowAchivs() {
    Note(msg::ShowAchivs);
}
void PlayServices::UnlockGarage() {
    Note(msg::UnlockGarage);
}
void PlayServices::UnlockTracker() {
    Note(msg::UnlockTracker);
}

void PlayServices::Note(std::string_view message) {
    received.push_back({std::string(message), 0});
    log().Info("PlayServices: " + std::string(message));
}
