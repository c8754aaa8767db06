#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

// Race scenes: gives a computer rider (helmet and body) or motorbike a random look.
class GetRandomTex : public apex::Component {
    APEX_COMPONENT(GetRandomTex)
  public:
    std::vector<apex::Texture*> Tex;
    apex::GameObject* MainMat = nullptr;
    bool isPlayer = false;
    apex::GameObject* Helmet = nullptr;
    std::vector<apex::Texture*> HelmetTex;
    apex::GameObject* Body = nullptr;
    std::vector<apex::Texture*> BodyTex;
    int index = 0;  ///< the rider look drawn

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
};
