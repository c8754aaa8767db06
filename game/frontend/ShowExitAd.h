#pragma once
#include "platform/core/Engine.h"

// The quit button: offers the ad network's exit advertisement first, and quits when the
// network does not take over. The network calls "exit" on this object when it is done.
class ShowExitAd : public apex::Component {
    APEX_COMPONENT(ShowExitAd)
  public:
    bool isExit = false;

    void Fields(apex::FieldVisitor& f) override { f("isExit", isExit); }
    void Messages(apex::MessageTable& m) override;

    void OnClick();
    void exit();

  protected:
    void OnStart() override;
};
