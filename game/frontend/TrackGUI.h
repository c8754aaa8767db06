#pragma once
#include <string>
#include <vector>

#include "game/frontend/MenuSupport.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// One track's panel in "TrackSelection": picture and prize table, and either the XP the track
// still needs or a select button that hands the prize table to the race and loads the track.
// The track unlocks for good once the stored "XP" reaches `myXP` when the panel starts;
// "Track1" is free.
class TrackGUI : public apex::Component {
    APEX_COMPONENT(TrackGUI)
  public:
    static constexpr const char* kFreeTrack = "Track1";

    float native_width = 1280;
    float native_height = 800;
    std::string TrackName;
    int myXP = 0;
    int TotalXP = 0;
    bool locked = false;
    bool show = false;
    apex::Rect TrackR;
    apex::Texture* Track = nullptr;
    apex::Rect LabelR1, LabelR2, LabelR3;  // prize lines for 1st, 2nd, 3rd
    apex::Rect LabelR4;                    // "To Unlock"
    apex::Rect LockR;
    apex::Texture* Lock = nullptr;
    apex::Rect PrizeR;
    apex::Texture* PrizeTex = nullptr;
    std::vector<int> Money;           // credits for 1st, 2nd, 3rd
    std::vector<int> XP;              // experience for 1st, 2nd, 3rd
    apex::GuiSkin* mySkin = nullptr;  // custom style 9 draws every text
    apex::Rect SelectR;
    apex::GuiStyle* SelectStyle = nullptr;
    std::string LoadTrack;  // the race scene
    apex::GameObject* PlayService = nullptr;

    void Fields(apex::FieldVisitor& f) override;

    // The prize line for finishing place k (0 for 1st); a missing entry reads 0.
    std::string PrizeLine(int k) const;

  protected:
    void OnStart() override;
    void OnGui() override;

  private:
};
