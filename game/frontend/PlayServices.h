#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

namespace apex {
class SavedStore;
}

// Stands in for the leaderboard and achievements service on "PlayServices", offline: it notes
// and logs every request, keeps the submitted times and the unlocked achievements in record
// tables of the saved store (not as keys), and shows them on "ShowLeads" and "ShowAchivs"
// in an overlay with a close button.
class PlayServices : public apex::Component {
    APEX_COMPONENT(PlayServices)
  public:
    struct Request {
        std::string message;
        int score = 0;  ///< ms, "SubmitScores" only
        bool operator==(const Request&) const = default;
    };
    struct Achievement {
        std::string name;  ///< "Starter", "Garage", "Tracker"
        std::string at;    ///< when first unlocked, UTC "YYYY-MM-DDTHH:MM:SSZ"
    };
    enum class Overlay { None, Leaderboard, Achievements };

    float native_width = 1280;
    float native_height = 800;
    int maxRows = 10;
    apex::Texture* panel = nullptr;
    apex::Rect panelRect{340, 80, 600, 640};
    apex::Rect titleRect{340, 100, 600, 70};
    apex::Rect firstRowRect{380, 180, 520, 40};
    apex::Rect closeRect{540, 620, 200, 70};
    apex::GuiStyle* titleStyle = nullptr;
    apex::GuiStyle* rowStyle = nullptr;
    apex::GuiStyle* closeStyle = nullptr;

    std::vector<Request> received;
    Overlay overlay = Overlay::None;
    std::vector<std::string> lines;  ///< the overlay's rows

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void SubmitScores(int milliseconds);
    void UnlockStarter();
    void ShowLeads();
    void ShowAchivs();
    void UnlockGarage();
    void UnlockTracker();
    void Close() { overlay = Overlay::None; }

    // What the tables hold: the best times first, and the achievements in unlocking order.
    std::vector<int> BestTimes(int limit) const;
    std::vector<Achievement> Achievements() const;

    static constexpr const char* kAchievements[] = {"Starter", "Garage", "Tracker"};

  protected:
    void OnGui() override;

  private:
    void Note(std::string_view message);
    void Unlock(const char* name);
    void Show(Overlay which);
    apex::SavedStore* Store();  // warns once when there is none

    bool warned_ = false;
};
