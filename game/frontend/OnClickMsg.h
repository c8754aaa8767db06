#pragma once
#include <string>

#include "platform/core/Engine.h"

// A button that sends the message `msg`, without argument, to `mySpecs`: how the shops' step
// and buy buttons and the pause button reach their components.
class OnClickMsg : public apex::Component {
    APEX_COMPONENT(OnClickMsg)
  public:
    apex::GameObject* mySpecs = nullptr;
    std::string msg;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();
};
