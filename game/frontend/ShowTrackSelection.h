#pragma once
#include <vector>

#include "platform/core/Engine.h"

// A UI-toolkit button that sends the menu's main contents away ("ReverseAnim": they run their
// slide-in back and hide) and shows the track selection.
class ShowTrackSelection : public apex::Component {
    APEX_COMPONENT(ShowTrackSelection)
  public:
    std::vector<apex::GameObject*> myMainContents;
    std::vector<apex::GameObject*> TrackSelection;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();
};
