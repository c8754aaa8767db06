#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

// Stands in for the leaderboard and achievements plug-in on "PlayServices": notes every
// request, with its score for "SubmitScores", and logs one line for each.
class PlayServices : public apex::Component {
    APEX_COMPONENT(PlayServices)
  public:
    struct Request {
        std::string message;
        int score = 0;  ///< ms, "SubmitScores" only
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> received;

    void Messages(apex::MessageTable& m) override;

    void SubmitScores(int milliseconds);
    void UnlockStarter();
    void ShowLeads();
    void ShowAchivs();
    void UnlockGarage();
    void UnlockTracker();

  private:
    void Note(std::string_view message);
};
