#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

namespace apex {

class AssetRegistry;
class InputState;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

// How a label or button looks. Content file: NAME.style.json
//   {"normal": "TexName", "hover": "...", "active": "...", "textColor": [1,1,1,1],
//    "fontSize": 32, "alignment": "MiddleCenter", "bold": false}
class GuiStyle : public Asset {
    APEX_ASSET(GuiStyle)
  public:
    using Asset::Asset;
    Texture* normal = nullptr;  // background, stretched over the rectangle
    Texture* hover = nullptr;
    Texture* active = nullptr;  // while pressed
    Vec4 textColor{1, 1, 1, 1};
    int fontSize = 0;  // 0: the skin's default
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
};

// A set of styles. Content file: NAME.skin.json
//   {"label": "StyleName", "button": "StyleName", "customStyles": ["S0", "S1", ...]}
class GuiSkin : public Asset {
    APEX_ASSET(GuiSkin)
  public:
    using Asset::Asset;
    GuiStyle* label = nullptr;
    GuiStyle* button = nullptr;
    std::vector<GuiStyle*> customStyles;
    // Custom style i; nullptr (default look) when there is no such style.
    GuiStyle* custom(int i) const {
        return i >= 0 && i < int(customStyles.size()) ? customStyles[i] : nullptr;
    }
};

// One thing a GUI pass drew, in screen pixels (after the GUI matrix), top-left origin.
struct GuiItem {
    enum class Kind { Label, Button, RepeatButton, Texture };
    Kind kind;
    Rect rect;         // screen pixels
    Rect virtualRect;  // as the component gave it, before the matrix
    std::string text;
    const GuiStyle* style = nullptr;
    const Texture* texture = nullptr;
    ScaleMode scaleMode = ScaleMode::ScaleToFit;
    Rect texCoords{0, 0, 1, 1};  // texture: the part shown, in 0..1 (ScaleAndCrop cuts it)
    bool alphaBlend = true;
    bool pressed = false;           // button: held down in this pass
    const Component* by = nullptr;  // the component whose pass drew it
    Vec4 tint{1, 1, 1, 1};          // picture: multiplies its colours
    float angle = 0;                ///< degrees; picture: turned clockwise about its centre
    Rect image;  // button: its style's picture, in the shape it has on the layout, fitted in rect
};

// The immediate-mode GUI. Components call it from OnGui; each frame's passes build one display
// list, kept until the next frame so tests (and the renderer) can read what was drawn where.
// Pictures keep their shape on any screen: a ScaleToFit picture is fitted inside its rectangle
// with the texture's shape, a button's style picture with the shape the button has on the
// layout (the virtual screen at its own shape). What a component then draws inside such a picture
// (rows of a table, a lock on a card) is placed in the picture as fitted, so it stays where
// it was laid out on the picture whatever the screen's shape.
// Clicks come from the pointer and touch events of the frame: a button is clicked when a press
// that began inside it is released inside it in this frame. One press clicks one button: the
// first drawn under it. A press still down when a scene loads clicks nothing on the new one.
class Gui : public Subsystem {
  public:
    static Gui& Of(Engine& e) {
        Gui* g = e.Get<Gui>();
        APEX_ASSERT_MSG(g, "this engine has no Gui");
        return *g;
    }
    // A Gui provided to and added to `e`; destroying it takes it out of the engine again.
    // Keep it in whatever owns the engine, declared after it.
    static std::unique_ptr<Gui> Create(Engine& e);
    // Creates the engine's Gui, provides it and adds it; a second call for the same engine does
    // nothing. The Gui is kept in a table by engine and freed when another engine at the same
    // address installs one, or at exit. Owners that can hold it should prefer Create.
    static void Install(Engine& e);

    // The GUI matrix maps the rectangles given below to screen pixels.
    void SetMatrix(const Mat4& m);
    void ScaleMatrix(float sx, float sy) { SetMatrix(glm::scale(Mat4(1), Vec3(sx, sy, 1))); }
    const Mat4& matrix() const;

    void Label(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    bool Button(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    bool RepeatButton(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    // `tint` multiplies the picture's colours (and alpha).
    void DrawTexture(const Rect& r, const Texture* t, ScaleMode mode = ScaleMode::ScaleToFit,
                     bool alphaBlend = true, const Vec4& tint = Vec4(1));
    // A picture fitted in `r` as DrawTexture does, then turned clockwise on the screen about
    // its centre (a needle over a dial of the same shape).
    void DrawTextureTurned(const Rect& r, const Texture* t, float degrees,
                           const Vec4& tint = Vec4(1));

    // The back key ("escape": the phone's back button, a pad's B or Back): true for the first
    // caller in a frame in which it went down, false for every later one, so one press goes
    // back one step. Screens ask in their back button's place; the UI asks for its buttons
    // marked backKey.
    bool TakeBack();

    // Screen size in pixels (from the input state).
    int screenWidth() const;
    int screenHeight() const;

    // What the last finished frame drew, in drawing order.
    const std::vector<GuiItem>& DisplayList() const;
    // Finds items by text (exact) for tests; nullptr when none.
    const GuiItem* FindText(std::string_view text) const;

    // Subsystem
    void BeginGui(Engine&) override;
    void EndGui(Engine&) override;
    void SceneLoaded(Engine&) override;

  private:
    struct Impl;
    Impl* impl_ = nullptr;

  public:
    Gui();
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;
};

// Registers the GUI's content kinds with the asset registry: .png textures (stb_image),
// .style.json styles and .skin.json skins.
void RegisterGuiAssets(AssetRegistry& assets);

}  // namespace apex
