#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

// The bike shop's showroom: which bike's texture the model wears and whose panel is shown.
// Steps forward only, wrapping from the last bike to the first.
class CBRManager : public apex::Component {
    APEX_COMPONENT(CBRManager)
  public:
    apex::GameObject* CBR_Mat = nullptr;       ///< the showroom bike (its renderer or picture)
    std::vector<apex::Texture*> CBR_Tex;       ///< by bike index
    std::vector<apex::GameObject*> CBR_Specs;  ///< each bike's panel, by index
    int BikeToSelect = 0;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void fwd();

  protected:
    void OnStart() override;
};
