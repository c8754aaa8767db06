#pragma once
// The 3D picture: shadow map, lit meshes, sky and haze. Internal to platform/render.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/FxPass.h"
#include "platform/render/GlUtil.h"
#include "platform/render/GpuCache.h"
#include "platform/render/MeshMerge.h"

namespace apex {
class Camera;
class MeshRenderer;
struct RenderStats;
}  // namespace apex

namespace apex::gl {

// What the main camera sees, for the passes.
struct View {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    float nearClip = 0.3f, farClip = 1000;
};

// The camera's view with the engine's axes (x right, y up, z forward) at this aspect.
View ViewOf(const Camera& camera, float aspect);

class ScenePass {
  public:
    // Texels of 12.5 cm still give a bike a shadow of its shape; a bigger map costs a software
    // rasteriser more to clear and fill than the whole lit scene at half scale.
    static constexpr int kShadowSize = 512;
    // The side of the square around the camera that gets shadows, in m.
    static constexpr float kShadowArea = 64;

    void Init();
    void Destroy();
    // Draws into the bound target (of width x height); clears it first.
    void Draw(Engine& engine, GpuCache& cache, const Camera& camera, int width, int height,
              RenderStats& stats);
    // Parts that keep their places among one another are drawn as merged meshes (the
    // default); off, every mesh renderer is its own draw.
    void SetMerging(bool on) { merging_ = on; }

  private:
    using Item = DrawItem;
    // A mesh program and the places of the uniforms set per item.
    struct MeshProgram {
        Program program;
        GLint model = -1, normal = -1, color = -1, lit = -1;
        void Init(const std::string& name, const std::string& vertex, const std::string& fragment);
    };
    Mat4 DrawShadows(const View& view, const Vec3& toLight, RenderStats& stats);

    // Sun, sky and haze; with local lights, for what they reach; with colours per vertex,
    // for merged meshes (the others pay for no colour per pixel).
    static constexpr int kWithLights = 1, kWithColors = 2, kMeshPrograms = 4;
    MeshProgram mesh_[kMeshPrograms];
    Program shadow_, sky_;
    Program skybox_;  // the sky picture over the gradient
    FxPass fx_;
    FullScreen fullScreen_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    std::vector<Item> items_;
    MeshMerger merger_;
    bool merging_ = true;
};

}  // namespace apex::gl
