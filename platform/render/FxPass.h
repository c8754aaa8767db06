#pragma once
// Particles and light glows as quads facing the camera. Internal to platform/render.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GlUtil.h"

namespace apex {
struct RenderStats;
}

namespace apex::gl {

struct View;

class FxPass {
  public:
    void Init();
    void Destroy();
    // Draws over the scene just drawn, tested against its depth, writing none.
    void Draw(Engine& engine, const View& view, RenderStats& stats);

  private:
    struct Vertex {
        Vec3 position;
        Vec2 corner;  // -1..1 across the quad, for its round soft edge
        Vec4 color;
    };
    struct Quad {
        Vec3 centre;
        float half;  ///< m
        Vec4 color;
        float distance;
    };
    void Flush(const std::vector<Quad>& quads, const View& view, RenderStats& stats);

    Program program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace apex::gl
