#pragma once
// The frame's GUI display list and screen pictures, drawn through Dear ImGui's draw lists.
// Internal to platform/render.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/render/GlUtil.h"
#include "platform/render/GpuCache.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace apex {
struct RenderStats;
}

namespace apex::gl {

class GuiPass {
  public:
    // Fonts from these files; when one is missing ImGui's own font stands in.
    void Init(const char* regularFont, const char* boldFont);
    void Destroy();
    // Draws over the bound target of width x height. `scale` maps GUI pixels (the input
    // state's screen) to the target's, should the two ever disagree.
    void Draw(Engine& engine, GpuCache& cache, int width, int height, Vec2 scale,
              RenderStats& stats);

    // Pictures of one colour drawn by the plain picture shader (the default); off, by the
    // general one, for comparing pictures and costs.
    void SetPlainPictures(bool on) { plainPictures_ = on; }

    // The loaded font nearest to `pixels`; text is drawn at exactly `pixels` from it.
    ImFont* FontFor(float pixels, bool bold) const;

  private:
    struct Face {
        float size;
        ImFont* font;
    };
    // A picture over p0..p1 (uv0..uv1 of it), turned `angle` degrees clockwise about `pivot`,
    // drawn over only the part of the quad where the texture has something to show.
    void AddPicture(ImDrawList& list, GpuCache& cache, const Texture* texture, Vec2 p0, Vec2 p1,
                    Vec2 uv0, Vec2 uv1, uint32_t tint, float angle = 0, Vec2 pivot = Vec2(0),
                    bool trim = true);
    GLuint SamplerFor(GLuint texture, const GpuCache& cache) const;
    void DrawPictures(Engine& engine, GpuCache& cache, ImDrawList& list, Vec2 scale);
    void DrawItem(const GuiItem& item, GpuCache& cache, ImDrawList& list, Vec2 scale, Vec2 pointer);
    void DrawText(ImDrawList& list, const Rect& r, std::string_view text, const GuiStyle* style,
                  float scale, TextAnchor fallback);
    void Submit(const ImDrawData& data, int width, int height, GpuCache& cache, RenderStats& stats);

    ImGuiContext* context_ = nullptr;
    std::vector<Face> regular_, bold_;
    GLuint fontTexture_ = 0;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    Program program_, pictureProgram_, copyProgram_;
    bool plainPictures_ = true;
    // This frame's textures and the least and most pixels a texel of them covers: those
    // shown at half size or more are read without mipmaps, which costs llvmpipe far less, and
    // those shown straight at about their own size by the nearest texel, cheaper still.
    struct Shown {
        GLuint texture;
        float least, most;
    };
    std::vector<Shown> shownAt_;
};

}  // namespace apex::gl
