#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

// The rider shop's showroom: one texture dresses both the rider's body and helmet; the
// rider's panel is shown. Steps forward only, wrapping from the last rider to the first.
class PlayerManager : public apex::Component {
    APEX_COMPONENT(PlayerManager)
  public:
    apex::GameObject* Player_Mat = nullptr;       ///< the showroom rider's body
    apex::GameObject* Player_Helmet = nullptr;    ///< the showroom helmet
    std::vector<apex::Texture*> Player_Tex;       ///< by rider index
    std::vector<apex::GameObject*> Player_Specs;  ///< each rider's panel, by index
    int PlayerToSelect = 0;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void fwd();

  protected:
    void OnStart() override;

  private:
    void Dress();
};
