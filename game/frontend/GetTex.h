#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

// Race scenes: dresses the player's motorbike (its own renderer) or rider (helmet and body) in
// the textures chosen in the shops.
class GetTex : public apex::Component {
    APEX_COMPONENT(GetTex)
  public:
    std::vector<apex::Texture*> Tex;  ///< by bike index
    int index = 0;
    bool isBike = false;
    apex::GameObject* Helmet = nullptr;
    std::vector<apex::Texture*> HelmetTex;  ///< by rider index
    apex::GameObject* Body = nullptr;
    std::vector<apex::Texture*> BodyTex;  ///< by rider index

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
};
