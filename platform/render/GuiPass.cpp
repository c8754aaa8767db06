/*
 * Turns the frame's screen pictures and GUI items into one ImGui background draw list, then
 * replays that list with its own shaders and GL state. Draw is the path of a frame: pictures go in
 * by depth, GUI items over them, ImGui::Render closes the list and Submit issues the draw calls.
 * While the list is filled, AddPicture notes in shownAt_ how large a texture appears, and
 * SamplerFor reads those notes during Submit, so filling has to be finished first. Init must come
 * before Draw. Both work in a private ImGui context and put the previous one back. Blending works
 * on premultiplied colour throughout.
 */
#include "platform/render/GuiPass.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ScreenPicture.h"

namespace apex::gl {

namespace {

// Sizes rasterised into the atlas; anything between is scaled from the nearest.
constexpr float kRegularSizes[] = {14, 20, 28, 40, 56, 80};
constexpr float kBoldSizes[] = {14, 20, 28, 40, 56, 80, 112, 160};
// A style's fontSize 0 and unstyled items.
constexpr float kDefaultFontSize = 16;
// Big sizes only hold ASCII: the countdown and the lap counter need no more, and the atlas
// stays small enough to upload in a blink.
constexpr float kLatin1Below = 60;
// Pairs of first and last code point, ended by 0. ImGui keeps the pointer and reads it when the
// atlas is built, after AddFontFromFileTTF has returned, so these arrays must have static
// lifetime.
const ImWchar kAscii[] = {0x0020, 0x007E, 0};
const ImWchar kLatin1[] = {0x0020, 0x00FF, 0};

// Markers in the draw list: DrawTexture with alphaBlend off paints without blending.
void BlendOff(const ImDrawList*, const ImDrawCmd*) {}
// Both bodies are empty because Submit recognises the markers by address and switches blending
// itself. A callback also ends the current draw command, so an unblended picture is not batched
// with a blended neighbour of the same texture.
void BlendOn(const ImDrawList*, const ImDrawCmd*) {}

// Positions arrive in target pixels. ImGui's vertex colours carry straight alpha, so they are
// multiplied here to suit the blend function: white at alpha 0.5 leaves as 0.5 in all four
// channels.
const char* const kGuiVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Every texture here is premultiplied; the font atlas holds coverage in red only, spread to
// every channel here (WebGL2 has no texture swizzle).
const char* const kGuiFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = (uCoverage > 0.5 ? t.rrrr : t) * vColor;
}
)";

// Pictures whose vertices all have one colour: the tint comes as a uniform, premultiplied.
// A fragment shader that only reads a texture and multiplies it by uniforms is one llvmpipe
// draws by its fast path when the quad is an upright rectangle; the general one above costs
// several times as much per pixel.
const char* const kPictureVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Gives the same result as the general shader when the vertices agree on a colour, provided uTint
// is already multiplied by its alpha; Submit does that with Premultiplied.
const char* const kPictureFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uTint;
}
)";

// White pictures: nothing but the texture read, which llvmpipe copies (stretched, blended)
// without running a shader at all when the sampler takes the nearest texel.
const char* const kCopyFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv);
}
)";

// The one colour of the command's vertices, or false when they differ.
bool OneColour(const ImDrawList& list, const ImDrawCmd& cmd, ImU32& colour) {
    // Indices count from the command's own VtxOffset, so both offsets are applied. The command
    // must have at least one index, as the first is read unconditionally; Submit skips empty
    // commands before calling this.
    const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
    const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
    colour = vtx[idx[0]].col;
    // ImGui may have batched several pictures of one texture into the command. A white quad and a
    // grey one make 12 indices and end here with false, which sends them to the general shader.
    for (unsigned i = 1; i < cmd.ElemCount; ++i)
        if (vtx[idx[i]].col != colour) return false;
    return true;
}

// The same multiplication kGuiVertex does per vertex, done once for the tint uniform. White with
// an alpha byte of 128 becomes about 0.502 in each channel.
Vec4 Premultiplied(ImU32 c) {
    const ImVec4 f = ImGui::ColorConvertU32ToFloat4(c);
    return {f.x * f.w, f.y * f.w, f.z * f.w, f.w};
}

// Points the vertex arrays at the list's vertices from this one on: WebGL2 has no base vertex.
void PointAttributes(size_t firstVertex) {
    // A byte offset into the bound vertex buffer: with ImGui's default 20-byte vertex, first
    // vertex 100 starts at byte 2000. The pointers record the buffer bound to GL_ARRAY_BUFFER and
    // live in the bound vertex array, so vbo_ and vao_ must both be bound.
    const size_t base = firstVertex * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    // GL_TRUE maps the colour bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

// ImGui carries the GL name through its draw commands as an opaque id; Submit casts it back the
// same way.
ImTextureID Id(GLuint name) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name));
}

// Channels are clamped to 0..1 and stored in 8 bits, so a tint above 1 cannot brighten a picture.
ImU32 Color(const Vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

Rect Scaled(const Rect& r, Vec2 s) {
    return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
}

// How much the GUI matrix enlarged the item: text grows with it, as the rects do.
float MatrixScale(const GuiItem& item) {
    // An item laid out as 100 x 50 and shown as 200 x 75 gives 2 and 1.5; the smaller wins, so
    // text does not outgrow the tighter axis. An axis without size counts as 0 and leaves the
    // choice to the other; with neither usable the scale is 1.
    const float sx = item.virtualRect.width > 0 ? item.rect.width / item.virtualRect.width : 0;
    const float sy = item.virtualRect.height > 0 ? item.rect.height / item.virtualRect.height : 0;
    if (sx > 0 && sy > 0) return std::min(sx, sy);
    if (sx > 0 || sy > 0) return std::max(sx, sy);
    return 1;
}

// Narrows the quad p0..p1, which shows uv0..uv1 of a texture, to where `content` lies in it.
// False when none of it does.
bool TrimToContent(const Rect& content, Vec2& p0, Vec2& p1, Vec2& uv0, Vec2& uv1) {
    const Vec2 lo(content.x, content.y), hi(content.x + content.width, content.y + content.height);
    // The axes are cut independently. With content at 0.25..0.75 and a quad from 0 to 200 showing
    // uv 0..1, t runs 0.25..0.75, so the quad shrinks to 50..150 and its uv to 0.25..0.75: the
    // visible pixels stay where they were.
    for (int k = 0; k < 2; ++k) {
        const float a = uv0[k], b = uv1[k];
        // The whole side shows one texture coordinate; there is no span to divide by, so this axis
        // stays uncut.
        if (a == b) continue;
        // Clamped reads repeat the edge texels past 0 and 1: content at an edge goes on.
        const float l = lo[k] <= 0 ? -FLT_MAX : lo[k], h = hi[k] >= 1 ? FLT_MAX : hi[k];
        // t is the position along the quad at which the content begins and ends. The open ends of
        // FLT_MAX may overflow to infinity here; the clamps below bring them back to 0 or 1.
        float t0 = (l - a) / (b - a), t1 = (h - a) / (b - a);
        // A mirrored picture has uv running backwards: from 1 to 0, content at 0.25 and 0.5 gives
        // t 0.75 and 0.5, which must be put in order.
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        // Written as a negation so that NaN also counts as nothing to show. The x axis may already
        // have been narrowed when y fails here, so the caller must drop the quad on false.
        if (!(t0 < t1)) return false;
        // Both old ends are kept because the new p1 is still computed from the old p0.
        const float q0 = p0[k], q1 = p1[k];
        p0[k] = q0 + (q1 - q0) * t0;
        p1[k] = q0 + (q1 - q0) * t1;
        uv0[k] = a + (b - a) * t0;
        uv1[k] = a + (b - a) * t1;
    }
    return true;
}

// 0 left/top, 0.5 centre, 1 right/bottom.
Vec2 AnchorOf(TextAnchor a) {
    // Relies on the enum running row by row, three to a row: value 4 is column 1 of row 1 and
    // gives (0.5, 0.5).
    const int i = int(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

}  // namespace

// Needs a current GL context. Faces are added before the atlas is built, and the pixels are
// uploaded before ImGui's copy is dropped.
void GuiPass::Init(const char* regularFont, const char* boldFont) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    io.BackendRendererName = "apex_render";
    // Lets ImGui go past 65536 vertices in a list with 16-bit indices by giving commands a vertex
    // offset. Submit has to honour that offset, which it does by moving the attribute pointers.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;

    auto load = [&](const char* file, const float* sizes, size_t n, std::vector<Face>& out) {
        // A missing file leaves the list empty; the fallbacks after the two loads fill it.
        if (!file || !std::filesystem::exists(file)) return;
        for (size_t i = 0; i < n; ++i) {
            ImFontConfig cfg;
            // Oversampling only pays for small text; big glyphs are sharp as they are.
            cfg.OversampleH = sizes[i] < 30 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            const ImWchar* ranges = sizes[i] < kLatin1Below ? kLatin1 : kAscii;
            // The atlas owns the font; Face holds a bare pointer that is good until the context is
            // destroyed.
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(file, sizes[i], &cfg, ranges))
                out.push_back({sizes[i], f});
        }
    };
    load(regularFont, kRegularSizes, std::size(kRegularSizes), regular_);
    load(boldFont, kBoldSizes, std::size(kBoldSizes), bold_);
    if (regular_.empty() && bold_.empty()) {
        ImFont* f = io.Fonts->AddFontDefault();
        regular_.push_back({f->FontSize, f});
    }
    // From here on neither list is empty, which FontFor relies on when it takes the first face.
    // With one file missing, both weights draw from the other file.
    if (regular_.empty()) regular_ = bold_;
    if (bold_.empty()) bold_ = regular_;

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Builds the atlas, one coverage byte per pixel. The memory belongs to the atlas and goes away
    // with ClearTexData below, so the upload must come in between.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Rows are packed without padding. Under GL's default alignment of 4, a width that is not a
    // multiple of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Text and ImGui's plain shapes now carry this name in their draw commands, which is how
    // Submit tells them from pictures.
    io.Fonts->SetTexID(Id(fontTexture_));
    io.Fonts->ClearTexData();

    program_ = Program("gui", kGuiVertex, kGuiFragment);
    pictureProgram_ = Program("gui picture", kPictureVertex, kPictureFragment);
    copyProgram_ = Program("gui copy", kPictureVertex, kCopyFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the vertex array, so it is made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    PointAttributes(0);
    glBindVertexArray(0);
    ImGui::SetCurrentContext(previous);
}

// Needs the GL context still current. Destroying the ImGui context frees the atlas and its fonts,
// so the faces are cleared too, and zeroed names let a second call pass without deleting anything
// twice.
void GuiPass::Destroy() {
    if (context_) ImGui::DestroyContext(context_);
    context_ = nullptr;
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    fontTexture_ = vao_ = vbo_ = ibo_ = 0;
    program_ = {};
    pictureProgram_ = {};
    copyProgram_ = {};
    regular_.clear();
    bold_.clear();
}

// Sizes are compared by ratio, not difference. For 34 pixels, 28 and 40 are both 6 away, but 40 /
// 34 is about 1.18 and 34 / 28 about 1.21, so 40 is taken. `pixels` must be above 0 for the
// logarithm; on a tie the earlier face stays.
ImFont* GuiPass::FontFor(float pixels, bool bold) const {
    const std::vector<Face>& faces = bold ? bold_ : regular_;
    const Face* best = &faces.front();
    for (const Face& f : faces)
        if (std::abs(std::log(f.size / pixels)) < std::abs(std::log(best->size / pixels)))
            best = &f;
    return best->font;
}

void GuiPass::DrawText(ImDrawList& list, const Rect& r, std::string_view text,
                       const GuiStyle* style, float scale, TextAnchor fallback) {
    if (text.empty()) return;
    // The floor of one pixel keeps the size valid for FontFor's logarithm when the item is scaled
    // to nothing.
    const float size = std::max(
        (style && style->fontSize > 0 ? float(style->fontSize) : kDefaultFontSize) * scale, 1.0f);
    ImFont* font = FontFor(size, style && style->bold);
    const Vec2 anchor = AnchorOf(style ? style->alignment : fallback);
    const ImU32 color = Color(style ? style->textColor : Vec4(1));

    std::vector<std::string_view> lines;
    // Splits at newlines without copying. A trailing newline yields a last empty line, which still
    // takes up height when the block is anchored.
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Anchors the block as a whole: two lines of 20 in a rect 100 high, centred, start 30 below
    // its top. Text taller than the rect gives a negative offset and spills over both edges.
    float y = r.y + (r.height - size * float(lines.size())) * anchor.y;
    for (std::string_view line : lines) {
        // The views are not null-terminated, so both ends are passed to ImGui.
        const char* b = line.data();
        const char* e = b + line.size();
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
        const float x = r.x + (r.width - w) * anchor.x;
        // The pen is rounded to whole pixels to keep glyphs crisp, while y itself stays unrounded
        // so the error does not build up from line to line.
        list.AddText(font, size, ImVec2(std::round(x), std::round(y)), color, b, e);
        y += size;
    }
}

// Appends to the list without touching GL. The item's rect and the pointer are both in target
// pixels by the time they are compared.
void GuiPass::DrawItem(const GuiItem& item, GpuCache& cache, ImDrawList& list, Vec2 scale,
                       Vec2 pointer) {
    const Rect r = Scaled(item.rect, scale);
    const ImVec2 p0(r.x, r.y), p1(r.x + r.width, r.y + r.height);
    const float textScale = MatrixScale(item) * std::min(scale.x, scale.y);
    const GuiStyle* style = item.style;
    switch (item.kind) {
        case GuiItem::Kind::Texture: {
            if (!item.texture) return;
            const Rect& tc = item.texCoords;
            // The markers enclose the picture in the list even when AddPicture adds nothing, so
            // blending is back on for the next item.
            if (!item.alphaBlend) list.AddCallback(BlendOff, nullptr);
            // Unblended, clear texels paint too: then the whole rect is drawn.
            AddPicture(list, cache, item.texture, {p0.x, p0.y}, {p1.x, p1.y}, {tc.x, tc.y},
                       {tc.x + tc.width, tc.y + tc.height}, Color(item.tint), item.angle,
                       {r.x + r.width / 2, r.y + r.height / 2}, item.alphaBlend);
            if (!item.alphaBlend) list.AddCallback(BlendOn, nullptr);
            return;
        }
        case GuiItem::Kind::Label:
            if (style && style->normal)
                AddPicture(list, cache, style->normal, {p0.x, p0.y}, {p1.x, p1.y}, Vec2(0), Vec2(1),
                           IM_COL32_WHITE);
            DrawText(list, r, item.text, style, textScale, TextAnchor::UpperLeft);
            return;
        case GuiItem::Kind::Button:
        case GuiItem::Kind::RepeatButton: {
            if (!style) {
                // The default look: a dark rounded plate that lightens while held.
                const float round = 6 * textScale;
                list.AddRectFilled(
                    p0, p1, item.pressed ? IM_COL32(92, 98, 112, 230) : IM_COL32(38, 42, 52, 215),
                    round);
                list.AddRect(p0, p1, IM_COL32(255, 255, 255, 110), round, 0,
                             std::max(1.0f, textScale));
                DrawText(list, r, item.text, nullptr, textScale, TextAnchor::MiddleCenter);
                return;
            }
            // Pressed takes precedence over hover, and a missing active or hover picture falls
            // back to the normal one.
            const bool over = r.Contains(pointer);
            const Texture* back = style->normal;
            ImU32 tint = IM_COL32_WHITE;
            if (item.pressed && style->active)
                back = style->active;
            else if (item.pressed)
                tint = IM_COL32(200, 200, 200, 255);  // no pressed picture: darken the plate
            else if (over && style->hover)
                back = style->hover;
            if (back) {
                // The picture keeps its shape inside the button, as laid out by the GUI.
                const Rect ir = item.image.width > 0 ? Scaled(item.image, scale) : r;
                AddPicture(list, cache, back, {ir.x, ir.y}, {ir.x + ir.width, ir.y + ir.height},
                           Vec2(0), Vec2(1), tint);
            }
            DrawText(list, r, item.text, style, textScale, TextAnchor::MiddleCenter);
            return;
        }
    }
}

void GuiPass::DrawPictures(Engine& engine, GpuCache& cache, ImDrawList& list, Vec2 scale) {
    std::vector<ScreenPicture*> pictures;
    for (ScreenPicture* p : engine.FindObjectsOfType<ScreenPicture>())
        if (p->isActiveAndEnabled() && p->texture) pictures.push_back(p);
    // Lower depths are drawn first and end up underneath. The stable sort keeps pictures of equal
    // depth in the order the engine returned them.
    std::stable_sort(
        pictures.begin(), pictures.end(),
        [](const ScreenPicture* a, const ScreenPicture* b) { return a->depth < b->depth; });
    for (const ScreenPicture* p : pictures) {
        const Rect r = Scaled(p->ScreenRect(), scale);
        // Turned about its pivot, clockwise on the screen.
        AddPicture(list, cache, p->texture, {r.x, r.y}, {r.x + r.width, r.y + r.height}, Vec2(0),
                   Vec2(1), Color(p->color), p->ScreenAngle(), p->ScreenPivot() * scale);
    }
}

void GuiPass::AddPicture(ImDrawList& list, GpuCache& cache, const Texture* texture, Vec2 p0,
                         Vec2 p1, Vec2 uv0, Vec2 uv1, uint32_t tint, float angle, Vec2 pivot,
                         bool trim) {
    // Must precede ContentOf, which answers with the whole picture for a texture the cache does
    // not know yet.
    const GLuint name = cache.TextureOf(texture);
    if (trim && !TrimToContent(cache.ContentOf(texture), p0, p1, uv0, uv1)) return;
    // Pixels per texel along each axis; a turned picture counts as any size.
    if (texture && texture->width > 0 && texture->height > 0) {
        // Measured after trimming, which shrinks quad and uv alike and so leaves the ratio
        // unchanged. A stretch of 256 texels drawn over 128 pixels gives 0.5.
        const Vec2 texels =
            glm::abs(uv1 - uv0) * Vec2(float(texture->width), float(texture->height));
        const Vec2 pixels = glm::abs(p1 - p0);
        // No texel span means one texel line is stretched over the side, which counts as endlessly
        // magnified.
        const float sx = texels.x > 0 ? pixels.x / texels.x : FLT_MAX;
        const float sy = texels.y > 0 ? pixels.y / texels.y : FLT_MAX;
        // FLT_MAX for a turned picture rules out the nearest sampler in SamplerFor, while `least`
        // can still choose the flat one.
        const float least = std::min(sx, sy), most = angle == 0 ? std::max(sx, sy) : FLT_MAX;
        // Keyed by GL name, since that is what a draw command carries. Repeated uses of a texture
        // widen its range, so one small use decides the sampler for the others as well.
        auto it = std::find_if(shownAt_.begin(), shownAt_.end(),
                               [&](const Shown& e) { return e.texture == name; });
        if (it == shownAt_.end()) {
            shownAt_.push_back({name, least, most});
        } else {
            it->least = std::min(it->least, least);
            it->most = std::max(it->most, most);
        }
    }
    if (angle == 0) {
        list.AddImage(Id(name), ImVec2(p0.x, p0.y), ImVec2(p1.x, p1.y), ImVec2(uv0.x, uv0.y),
                      ImVec2(uv1.x, uv1.y), tint);
        return;
    }
    // With y pointing down, this rotation is clockwise on the screen: at 90 degrees a corner 10 to
    // the right of the pivot moves to 10 below it.
    const float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    const auto at = [&](float x, float y) {
        const Vec2 d(x - pivot.x, y - pivot.y);
        return ImVec2(pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c);
    };
    // Corners go round the quad in order, each with its own uv, as the two triangles ImGui builds
    // expect.
    list.AddImageQuad(Id(name), at(p0.x, p0.y), at(p1.x, p0.y), at(p1.x, p1.y), at(p0.x, p1.y),
                      ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv0.y), ImVec2(uv1.x, uv1.y),
                      ImVec2(uv0.x, uv1.y), tint);
}

void GuiPass::Draw(Engine& engine, GpuCache& cache, int width, int height, Vec2 scale,
                   RenderStats& stats) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui derives the background list's clip rect from this size, and that becomes the scissor
    // in Submit.
    io.DisplaySize = ImVec2(float(width), float(height));
    // NewFrame wants a positive time step; a fixed one does, since no ImGui widgets are run here.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Last frame's sizes must go before the first picture is added, or they would still influence
    // the samplers.
    shownAt_.clear();

    DrawPictures(engine, cache, list, scale);
    // Without an input state the pointer rests just outside the target's top left corner.
    Vec2 pointer(-1);
    // Mouse y counts up from the bottom, the rects down from the top: on a screen 720 high, y 700
    // becomes 20 before scaling.
    if (const InputState* in = engine.Get<InputState>())
        pointer =
            Vec2(in->mousePosition().x, float(in->screenHeight()) - in->mousePosition().y) * scale;
    if (Gui* gui = engine.Get<Gui>()) {
        for (const GuiItem& item : gui->DisplayList()) DrawItem(item, cache, list, scale, pointer);
        stats.guiItems = int(gui->DisplayList().size());
    }

    // Finishes the list, so nothing may be added after it. The draw data stays valid until the
    // next NewFrame, and Submit uses it at once.
    ImGui::Render();
    Submit(*ImGui::GetDrawData(), width, height, cache, stats);
    ImGui::SetCurrentContext(previous);
}

// A texture shown at 1.0 and also at 0.4 has a least of 0.4 and gets the mipmapped sampler for
// both uses; shown at 2 alone, it gets the flat one. Textures without a note, such as the white
// one for a null picture, take the mipmapped sampler.
GLuint GuiPass::SamplerFor(GLuint texture, const GpuCache& cache) const {
    for (const Shown& s : shownAt_)
        if (s.texture == texture) {
            if (s.least >= 0.9f && s.most <= 1.1f) return cache.NearestClampSampler();
            return s.least >= 0.5f ? cache.FlatClampSampler() : cache.ClampSampler();
        }
    return cache.ClampSampler();
}

void GuiPass::Submit(const ImDrawData& data, int width, int height, GpuCache& cache,
                     RenderStats& stats) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The source is added whole because its colour already includes alpha; GL_SRC_ALPHA here would
    // darken soft edges by applying it twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    // Top-left origin, y down, as the display list has it.
    const Mat4 projection = glm::ortho(0.0f, float(width), float(height), 0.0f);
    // Uniform values stay with their program, so these are set once here and survive the switches
    // in the loop.
    for (const Program* p : {&copyProgram_, &pictureProgram_, &program_}) {
        p->Use();
        Set(p->Loc("uProjection"), projection);
        Set(p->Loc("uTexture"), 0);
    }
    pictureProgram_.Use();
    const GLint tintLoc = pictureProgram_.Loc("uTint");
    // `tint`, `coverage` and `current` mirror what GL holds, so unchanged state is not sent again.
    // The starting values must match the calls around them, which is why program_ is the last one
    // put in use.
    ImU32 tint = IM_COL32_WHITE;
    Set(tintLoc, Vec4(1));
    program_.Use();
    const GLint coverageLoc = program_.Loc("uCoverage");
    bool coverage = false;
    Set(coverageLoc, 0.0f);
    const Program* current = &program_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // Mirrors where the attributes point. A new list brings new buffer contents, so both start
        // again at vertex 0, after vbo_ is bound.
        unsigned firstVertex = 0;
        PointAttributes(0);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback == BlendOff) {
                glDisable(GL_BLEND);
                continue;
            }
            if (cmd.UserCallback == BlendOn) {
                glEnable(GL_BLEND);
                continue;
            }
            if (cmd.UserCallback) {
                // ImGui's reset request is a marker value, not a real function, and must not be
                // called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const ImVec4& c = cmd.ClipRect;
            // A negative width or height would be a GL error in glScissor, and OneColour needs at
            // least one index.
            if (c.z <= c.x || c.w <= c.y || cmd.ElemCount == 0) continue;
            // GL's scissor counts from the bottom: in a target 720 high, a clip from y 100 to 300
            // starts at 420 and is 200 high.
            glScissor(int(c.x), int(float(height) - c.w), int(c.z - c.x), int(c.w - c.y));
            const GLuint tex = GLuint(reinterpret_cast<intptr_t>(cmd.TextureId));
            glBindTexture(GL_TEXTURE_2D, tex);
            // A sampler object overrides the texture's own parameters. Unbinding it for the atlas
            // brings back the linear filtering set in Init, which suits a texture without mipmaps.
            glBindSampler(0, tex == fontTexture_ ? 0 : SamplerFor(tex, cache));
            ImU32 colour = 0;
            // The atlas is excluded because its red channel has to be spread to all channels,
            // which the general shader alone does.
            const bool plain =
                plainPictures_ && tex != fontTexture_ && OneColour(*list, cmd, colour);
            const Program* wanted = !plain                     ? &program_
                                    : colour == IM_COL32_WHITE ? &copyProgram_
                                                               : &pictureProgram_;
            if (wanted != current) {
                current = wanted;
                current->Use();
            }
            // Runs after the program switch, as uniforms go to the program in use. The old tint
            // survives while other programs draw, so it is compared with the colour last sent.
            if (current == &pictureProgram_ && colour != tint) {
                tint = colour;
                Set(tintLoc, Premultiplied(tint));
            }
            // Flips when drawing moves between the atlas and pictures under the general shader.
            if (current == &program_ && (tex == fontTexture_) != coverage) {
                coverage = !coverage;
                Set(coverageLoc, coverage ? 1.0f : 0.0f);
            }
            if (cmd.VtxOffset != firstVertex) {
                firstVertex = cmd.VtxOffset;
                PointAttributes(firstVertex);
            }
            // IdxOffset counts indices while GL wants bytes: offset 300 with 16-bit indices is
            // byte 600.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                           reinterpret_cast<void*>(intptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))));
            ++stats.drawCalls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // A sampler left on unit 0 would override the filtering of whatever texture is bound there
    // next.
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

}  // namespace apex::gl
