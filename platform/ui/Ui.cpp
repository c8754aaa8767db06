#include "platform/ui/Ui.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

namespace apex {

namespace {

constexpr float kVirtualWidth = 1280, kVirtualHeight = 800;
constexpr float kPlaceholderAlpha = 0.5f;
constexpr float kFieldPadding = 24;  // virtual units between a field's border and its text

// One live element of this frame, whichever kind it is.
struct Element {
    Component* c = nullptr;
    UiLabel* label = nullptr;
    UiButton* button = nullptr;
    UiToggle* toggle = nullptr;
    UiInputField* field = nullptr;
    Rect rect;
    int depth = 0;

    bool clickable() const { return (button && button->interactable) || toggle || field; }
};

// The element's rectangle and depth as they are now; its kind was found before.
void AsElement(const Element& known, Element& e) {
    e = known;
    if (e.label) {
        e.rect = e.label->rect;
        e.depth = e.label->depth;
    } else if (e.button) {
        e.rect = e.button->rect;
        e.depth = e.button->depth;
    } else if (e.toggle) {
        e.rect = e.toggle->rect;
        e.depth = e.toggle->depth;
    } else if (e.field) {
        e.rect = e.field->rect;
        e.depth = e.field->depth;
    }
    e.rect = FollowObject(e.c->transform(), e.rect);
}

bool AsElement(Component* c, Element& e) {
    Element kind;
    kind.c = c;
    if (!(kind.label = dynamic_cast<UiLabel*>(c)) && !(kind.button = dynamic_cast<UiButton*>(c)) &&
        !(kind.toggle = dynamic_cast<UiToggle*>(c)) &&
        !(kind.field = dynamic_cast<UiInputField*>(c)))
        return false;
    AsElement(kind, e);
    return true;
}

// A press of the mouse's button 0 or of a finger, in virtual-screen units.
struct Press {
    bool mouse = false;
    int finger = 0;
    Vec2 at{0};
    // The clickable element under it as it began; nullptr: none, or we never saw it begin.
    const Component* target = nullptr;
};

const Element* TopmostAt(const std::vector<Element>& live, Vec2 p) {
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (it->clickable() && it->rect.Contains(p)) return &*it;
    return nullptr;
}

const Element* Find(const std::vector<Element>& live, const Component* c) {
    for (const Element& e : live)
        if (e.c == c) return &e;
    return nullptr;
}

void Type(UiInputField& field, const InputState& in) {
    const auto full = [&] {
        return field.characterLimit > 0 && int(field.text.size()) >= field.characterLimit;
    };
    // Keys come without their order within a frame; one at a time is what people type.
    if (in.GetKeyDown("backspace") && !field.text.empty()) field.text.pop_back();
    const bool shift = in.GetKey("left shift") || in.GetKey("right shift");
    char name[2] = {0, 0};
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        name[0] = ch;
        if (in.GetKeyDown(name) && !full()) field.text += shift ? char(ch - 'a' + 'A') : ch;
    }
    for (char ch = '0'; ch <= '9'; ++ch) {
        name[0] = ch;
        if (in.GetKeyDown(name) && !full()) field.text += ch;
    }
    if (in.GetKeyDown("space") && !full()) field.text += ' ';
    if (in.GetKeyDown("return")) field.focused = false;
}

}  // namespace

Rect FollowObject(const Transform& t, const Rect& r) {
    const Vec3 p = t.position();
    return {r.x + p.x, r.y - p.y, r.width, r.height};
}

struct UiSystem::Impl {
    Engine& engine;
    std::vector<Press> presses;  // held, from earlier frames
    bool worldChanged = false;   // objects went or a scene came while handlers ran
    // Looks for elements whose style is left empty: captions centred, field text on the left.
    GuiStyle caption{"UiCaption"};
    GuiStyle fieldText{"UiFieldText"};
    // Placeholder looks by the style they dim, and label looks by style and colour; kept so the
    // display list can point at them.
    std::map<const GuiStyle*, std::unique_ptr<GuiStyle>> dimmed;
    // Every UI element of the world, in object order; looked for again only when objects or
    // components came or went, not every frame.
    std::vector<Element> all;
    uint64_t allVersion = ~uint64_t(0);
    std::map<std::pair<const GuiStyle*, std::array<float, 4>>, std::unique_ptr<GuiStyle>> tinted;

    explicit Impl(Engine& e) : engine(e) {
        caption.alignment = TextAnchor::MiddleCenter;
        fieldText.alignment = TextAnchor::MiddleLeft;
    }

    // The live elements of now, in drawing order; rebuilt in place, so a frame allocates
    // nothing once the list has its room.
    std::vector<Element>& Collect();
    std::vector<Element> live;
    // The presses that ended this frame; the list keeps its room from frame to frame.
    const std::vector<Press>& Track(const InputState& in, const std::vector<Element>& live);
    std::vector<Press> ended;
    void Click(const InputState& in, std::vector<Element>& live);
    void Draw(Gui& gui, const std::vector<Element>& live);
    const GuiStyle* Dimmed(const GuiStyle* style);
    const GuiStyle* Tinted(const GuiStyle* style, const Vec4& color);
};

std::vector<Element>& UiSystem::Impl::Collect() {
    if (allVersion != engine.structureVersion()) {
        all.clear();
        for (GameObject* o : engine.AllObjects())
            for (const auto& owned : o->components()) {
                Element e;
                if (AsElement(owned.get(), e)) all.push_back(e);
            }
        allVersion = engine.structureVersion();
    }
    live.clear();
    for (const Element& known : all) {
        Element e;
        AsElement(known, e);
        if (e.c->isActiveAndEnabled())
            live.push_back(e);
        else if (e.field)
            e.field->focused = false;  // keys must never edit what nobody sees
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const Element& a, const Element& b) { return a.depth < b.depth; });
    return live;
}

const std::vector<Press>& UiSystem::Impl::Track(const InputState& in,
                                                const std::vector<Element>& live) {
    ended.clear();
    const float w = float(std::max(in.screenWidth(), 1));
    const float h = float(std::max(in.screenHeight(), 1));
    const auto toVirtual = [&](glm::vec2 p) {
        return Vec2(p.x * kVirtualWidth / w, (h - p.y) * kVirtualHeight / h);
    };
    const auto held = [&](bool mouse, int finger) -> Press* {
        for (Press& p : presses)
            if (p.mouse == mouse && (mouse || p.finger == finger)) return &p;
        return nullptr;
    };
    const auto drop = [&](Press* p) {
        if (p) std::erase_if(presses, [p](const Press& q) { return &q == p; });
    };
    const auto begin = [&](bool mouse, int finger, Vec2 at) {
        drop(held(mouse, finger));  // a press we never saw end
        const Element* under = TopmostAt(live, at);
        presses.push_back({mouse, finger, at, under ? under->c : nullptr});
    };
    const auto follow = [&](bool mouse, int finger, Vec2 at) -> Press& {
        Press* p = held(mouse, finger);
        if (!p) {
            presses.push_back({mouse, finger, at, nullptr});
            p = &presses.back();
        }
        p->at = at;
        return *p;
    };
    const auto end = [&](Press& p) {
        ended.push_back(p);
        drop(&p);
    };

    // What a held press began on may have left the screen since: then it clicks nothing.
    for (Press& p : presses)
        if (p.target && !Find(live, p.target)) p.target = nullptr;
    // Fingers gone from the list ended unseen or were canceled: no click.
    std::erase_if(presses, [&](const Press& p) {
        return !p.mouse && std::none_of(in.touches().begin(), in.touches().end(),
                                        [&](const Touch& t) { return t.fingerId == p.finger; });
    });
    for (const Touch& t : in.touches()) {
        const Vec2 at = toVirtual(t.position);
        switch (t.phase) {
            case TouchPhase::Began:
                begin(false, t.fingerId, at);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                follow(false, t.fingerId, at);
                break;
            case TouchPhase::Ended:
                end(follow(false, t.fingerId, at));
                break;
            case TouchPhase::Canceled:
                drop(held(false, t.fingerId));
                break;
        }
    }

    // The mouse's button is a touch of its own already: one press, one click.
    if (in.mouseAsTouch()) {
        std::erase_if(presses, [](const Press& p) { return p.mouse; });
        return ended;
    }
    // A release and a fresh press can both land in one frame: the old press ends first.
    const Vec2 mouse = toVirtual(in.mousePosition());
    if (in.GetMouseButtonUp(0))
        if (Press* p = held(true, 0)) {
            p->at = mouse;
            end(*p);
        }
    if (in.GetMouseButtonDown(0))
        begin(true, 0, mouse);
    else if (in.GetMouseButton(0))
        follow(true, 0, mouse);
    else
        drop(held(true, 0));
    return ended;
}

void UiSystem::Impl::Click(const InputState& in, std::vector<Element>& live) {
    std::vector<Component*> clicks;
    bool blur = false;
    for (const Press& p : Track(in, live)) {
        const Element* on = TopmostAt(live, p.at);
        if (on && p.target == on->c) clicks.push_back(on->c);
        if (!on || p.target != on->c || !on->field) blur = true;  // a click elsewhere
    }
    if (blur)
        for (const Element& e : live)
            if (e.field) e.field->focused = false;
    // The back key presses the topmost back button shown, as a finger would.
    if (in.GetKeyDown("escape"))
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if (it->button && it->button->backKey && it->clickable()) {
                Gui* gui = engine.Get<Gui>();
                if ((!gui || gui->TakeBack()) &&
                    std::find(clicks.begin(), clicks.end(), it->c) == clicks.end())
                    clicks.push_back(it->c);
                break;
            }
    if (clicks.empty()) return;

    // In element order; at most one click per press.
    const auto order = [&](const Component* c) { return Find(live, c) - live.data(); };
    std::stable_sort(clicks.begin(), clicks.end(),
                     [&](Component* a, Component* b) { return order(a) < order(b); });
    worldChanged = false;
    for (size_t i = 0; i < clicks.size(); ++i) {
        // The previous handlers may have hidden, freed or moved anything.
        if (i > 0) live = Collect();
        const Element* e = Find(live, clicks[i]);
        if (!e || !e->clickable()) continue;
        if (e->toggle) e->toggle->isOn = !e->toggle->isOn;
        if (e->field) {
            for (const Element& other : live)
                if (other.field) other.field->focused = false;
            e->field->focused = true;
        }
        e->c->gameObject().Send("OnClick");
        // The scene is changing: the rest were meant for the old one.
        const auto* scenes = engine.Get<SceneManager>();
        if (worldChanged || (scenes && scenes->loadPending())) break;
    }
    live = Collect();
}

const GuiStyle* UiSystem::Impl::Dimmed(const GuiStyle* style) {
    std::unique_ptr<GuiStyle>& slot = dimmed[style];
    if (!slot) slot = std::make_unique<GuiStyle>(style->name() + " (placeholder)");
    // Copied every frame: the style may have been changed since.
    *slot = *style;
    slot->textColor.w *= kPlaceholderAlpha;
    return slot.get();
}

const GuiStyle* UiSystem::Impl::Tinted(const GuiStyle* style, const Vec4& color) {
    if (color == Vec4(1)) return style;
    static const GuiStyle plain{"UiLabel"};
    const GuiStyle* base = style ? style : &plain;
    std::unique_ptr<GuiStyle>& slot = tinted[{style, {color.x, color.y, color.z, color.w}}];
    if (!slot) slot = std::make_unique<GuiStyle>(base->name() + " (tinted)");
    *slot = *base;
    slot->textColor *= color;
    return slot.get();
}

void UiSystem::Impl::Draw(Gui& gui, const std::vector<Element>& live) {
    const auto stretch = [&](const Rect& r, const Texture* t, const Vec4& tint = Vec4(1),
                             bool fit = false) {
        if (t)
            gui.DrawTexture(r, t, fit ? ScaleMode::ScaleToFit : ScaleMode::StretchToFill, true,
                            tint);
    };
    // Held presses over the button they began on show it pressed.
    const auto pressed = [&](const Element& e) {
        return std::any_of(presses.begin(), presses.end(), [&](const Press& p) {
            return p.target == e.c && e.rect.Contains(p.at);
        });
    };
    const auto captionOf = [&](const Rect& r, const std::string& text, const GuiStyle* style) {
        if (!text.empty()) gui.Label(r, text, style ? style : &caption);
    };
    gui.ScaleMatrix(float(gui.screenWidth()) / kVirtualWidth,
                    float(gui.screenHeight()) / kVirtualHeight);
    for (const Element& e : live) {
        if (e.label) {
            gui.Label(e.rect, e.label->text, Tinted(e.label->style, e.label->color));
        } else if (e.button) {
            Vec4 tint = e.button->color;
            if (e.button->interactable && pressed(e)) tint *= Vec4(0.72f, 0.72f, 0.72f, 1.0f);
            stretch(e.rect, e.button->image, tint, e.button->preserveAspect);
            captionOf(e.rect, e.button->caption, e.button->style);
        } else if (e.toggle) {
            stretch(e.rect, e.toggle->background);
            if (e.toggle->isOn) stretch(e.rect, e.toggle->checkmark);
            captionOf(e.rect, e.toggle->caption, e.toggle->style);
        } else if (e.field) {
            const UiInputField& f = *e.field;
            const GuiStyle* style = f.style ? f.style : &fieldText;
            stretch(e.rect, f.background);
            // The text keeps clear of the field's border.
            const float pad = std::min(kFieldPadding, e.rect.width / 4);
            const Rect in{e.rect.x + pad, e.rect.y, std::max(0.0f, e.rect.width - 2 * pad),
                          e.rect.height};
            if (f.focused)
                gui.Label(in, f.text + "|", style);
            else if (f.text.empty())
                gui.Label(in, f.placeholder, Dimmed(style));
            else
                gui.Label(in, f.text, style);
        }
    }
    gui.SetMatrix(Mat4(1));
}

UiSystem::UiSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

std::unique_ptr<UiSystem> UiSystem::Create(Engine& engine) {
    std::unique_ptr<UiSystem> ui(new UiSystem(engine));
    engine.Provide<UiSystem>(ui.get());
    engine.AddSubsystem(ui.get());
    return ui;
}

UiSystem::~UiSystem() {
    Engine& e = impl_->engine;
    e.RemoveSubsystem(this);
    if (e.Get<UiSystem>() == this) e.Provide<UiSystem>(nullptr);
}

void UiSystem::BeginGui(Engine&) {
    std::vector<Element>& live = impl_->Collect();
    if (const InputState* in = impl_->engine.Get<InputState>()) {
        impl_->Click(*in, live);
        for (const Element& e : live)
            if (e.field && e.field->focused) Type(*e.field, *in);
    } else {
        impl_->presses.clear();
    }
    if (Gui* gui = impl_->engine.Get<Gui>()) impl_->Draw(*gui, live);
}

void UiSystem::ObjectDestroyed(GameObject& object) {
    impl_->worldChanged = true;
    for (Press& p : impl_->presses)
        for (const auto& c : object.components())
            if (p.target == c.get()) p.target = nullptr;
}

void UiSystem::SceneLoaded(Engine&) {
    impl_->worldChanged = true;
    // Presses that began in the old scene click nothing in the new one.
    for (Press& p : impl_->presses) p.target = nullptr;
}

}  // namespace apex
