#pragma once
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"
#include "platform/gui/Gui.h"  // the style fields need GuiStyle complete

namespace apex {

// The retained UI: elements that live on objects and are drawn every frame in a 1280 x 800
// virtual screen stretched over the real one (top-left origin, like the GUI). An element on an
// inactive object, or disabled, is neither drawn nor clicked. Drawing goes into the GUI's
// display list, so the window shows it and tests can read it.
//
// Clicks: a press that begins and ends on the same button, toggle or input field (the topmost
// by depth) sends the named message "OnClick" to the components of that object; a toggle flips
// its ticked state first. A component answers with m("OnClick", &MyPanel::OnClick).
// Larger depth draws on top; at equal depth the later-made element does. Labels and buttons
// that are not interactable take no clicks: a press goes to what lies below them.

// Every element, and every ScreenPicture, stands at its rect moved by its object's position in
// the world, read in virtual-screen units with y up: a clip or a parent that moves the object
// slides what it shows, and clicks follow. Objects at the origin stand exactly at their rect.
Rect FollowObject(const Transform& t, const Rect& r);

// A text on the screen; read and set `text` freely.
class UiLabel : public Component {
    APEX_COMPONENT(UiLabel)
  public:
    std::string text;
    Rect rect;                  // virtual-screen units
    GuiStyle* style = nullptr;  // font size, colour, alignment
    int depth = 0;
    Vec4 color{1, 1, 1, 1};  // multiplies the style's text colour

    void Fields(FieldVisitor& f) override {
        f("text", text);
        f("rect", rect);
        f("style", style);
        f("depth", depth);
        f("color", color);
    }
};

// A clickable picture with an optional caption. It darkens while a press that began on it
// is held over it.
class UiButton : public Component {
    APEX_COMPONENT(UiButton)
  public:
    Rect rect;
    Texture* image = nullptr;  // drawn stretched over rect, or fitted with preserveAspect
    std::string caption;
    GuiStyle* style = nullptr;  // caption's look
    Vec4 color{1, 1, 1, 1};
    int depth = 0;
    bool interactable = true;
    bool preserveAspect = false;  // round icons stay round on any screen shape
    bool backKey = false;         // the back key clicks it (the topmost shown such button)

    void Fields(FieldVisitor& f) override {
        f("rect", rect);
        f("image", image);
        f("caption", caption);
        f("style", style);
        f("color", color);
        f("depth", depth);
        f("interactable", interactable);
        f("preserveAspect", preserveAspect);
        f("backKey", backKey);
    }
};

// A tick box: `isOn` flips on a click, before the object's "OnClick" handlers run. The
// background, the checkmark and the caption are all drawn over rect.
class UiToggle : public Component {
    APEX_COMPONENT(UiToggle)
  public:
    bool isOn = true;
    Rect rect;
    Texture* background = nullptr;
    Texture* checkmark = nullptr;  // drawn while isOn
    std::string caption;
    GuiStyle* style = nullptr;
    int depth = 0;

    void Fields(FieldVisitor& f) override {
        f("isOn", isOn);
        f("rect", rect);
        f("background", background);
        f("checkmark", checkmark);
        f("caption", caption);
        f("style", style);
        f("depth", depth);
    }
};

// A one-line text input. A click focuses it; typed keys then edit `text` (letters, digits,
// space, backspace) up to characterLimit (0 or less: no limit); "return" or a click elsewhere
// ends the editing, and so does hiding it. The placeholder shows, dimmed, while text is empty
// and the field is not focused; while focused the text shows with a caret "|" after it.
class UiInputField : public Component {
    APEX_COMPONENT(UiInputField)
  public:
    std::string text;
    std::string placeholder = "Enter name...";
    int characterLimit = 16;
    Rect rect;
    Texture* background = nullptr;
    GuiStyle* style = nullptr;
    int depth = 0;
    bool focused = false;

    void Fields(FieldVisitor& f) override {
        f("text", text);
        f("placeholder", placeholder);
        f("characterLimit", characterLimit);
        f("rect", rect);
        f("background", background);
        f("style", style);
        f("depth", depth);
    }
};

// Routes clicks and typing and draws the elements each frame. Create one per engine (the app
// does), after its Gui, so the Gui has started the frame's display list when this draws into
// it; keep it in whatever owns the engine, declared after it.
class UiSystem : public Subsystem {
  public:
    // Provided to and added to `engine`; destroying it takes it out again.
    static std::unique_ptr<UiSystem> Create(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void BeginGui(Engine&) override;  // clicks of this frame, typing, then drawing
    // A press that began on something gone no longer clicks; a handler that loads a scene
    // ends the frame's clicks.
    void ObjectDestroyed(GameObject& object) override;
    void SceneLoaded(Engine&) override;
    struct Impl;

  private:
    explicit UiSystem(Engine& engine);
    std::unique_ptr<Impl> impl_;
};

}  // namespace apex
