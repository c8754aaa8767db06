#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/core/Texture.h"

namespace apex {

// Draws a mesh at its object's place. The material is the colour, an optional texture
// (repeated by the mesh's uvs) and whether the sun lights it.
class MeshRenderer : public Component {
    APEX_COMPONENT(MeshRenderer)
  public:
    Mesh* mesh = nullptr;
    Texture* texture = nullptr;
    Vec4 color{1, 1, 1, 1};
    bool lit = true;
    bool castShadows = true;

    void Fields(FieldVisitor& f) override {
        f("mesh", mesh);
        f("texture", texture);
        f("color", color);
        f("lit", lit);
        f("castShadows", castShadows);
    }
};

// The sun: a directional light along its object's forward axis, with the sky's ambient light.
class DirectionalLight : public Component {
    APEX_COMPONENT(DirectionalLight)
  public:
    Vec4 color{1, 0.96f, 0.9f, 1};
    float intensity = 1.1f;
    Vec4 ambient{0.42f, 0.46f, 0.55f, 1};
    bool shadows = true;

    void Fields(FieldVisitor& f) override {
        f("color", color);
        f("intensity", intensity);
        f("ambient", ambient);
        f("shadows", shadows);
    }
};

}  // namespace apex
