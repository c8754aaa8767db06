#include "platform/gui/Gui.h"

#include <algorithm>
#include <map>

#include "platform/input/Input.h"

namespace apex {

namespace {

// InputState's own size before a window reports one; used when no input is provided.
constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 720;

// One press being followed: a finger or mouse button 0. Points are screen pixels, top-left.
struct Pointer {
    bool mouse = false;
    int finger = 0;
    Vec2 start{0};
    Vec2 at{0};
    bool knownStart = true;  // false: it was already down when we first saw it
    bool released = false;   // ended this frame: a click can happen now, then it is dropped
    bool used = false;       // a button took this release: one press clicks one button
};

Rect Bounds(const Mat4& m, const Rect& r) {
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    Vec2 lo(0), hi(0);
    for (int i = 0; i < 4; ++i) {
        const Vec4 p = m * Vec4(corners[i], 0, 1);
        const Vec2 q(p.x, p.y);
        lo = i == 0 ? q : glm::min(lo, q);
        hi = i == 0 ? q : glm::max(hi, q);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A shape of width / height `aspect` fitted inside `s`.
Rect FitShape(const Rect& s, float aspect) {
    if (!(aspect > 0) || s.width <= 0 || s.height <= 0) return s;
    if (aspect > s.width / s.height) {
        const float h = s.width / aspect;
        return {s.x, s.y + (s.height - h) / 2, s.width, h};
    }
    const float w = s.height * aspect;
    return {s.x + (s.width - w) / 2, s.y, w, s.height};
}

// `t` fitted inside `s` with its own shape; `s` itself for no picture.
Rect Fit(const Rect& s, const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0 || s.width <= 0 || s.height <= 0) return s;
    const float texAspect = float(t->width) / float(t->height);
    if (texAspect > s.width / s.height) {
        const float h = s.width / texAspect;
        return {s.x, s.y + (s.height - h) / 2, s.width, h};
    }
    const float w = s.height * texAspect;
    return {s.x + (s.width - w) / 2, s.y, w, s.height};
}
GuiItem MakeItem(GuiItem::Kind kind, const Mat4& m, const Rect& r, std::string_view text,
                 const GuiStyle* style) {
    GuiItem item;
    item.kind = kind;
    item.rect = Bounds(m, r);
    item.virtualRect = r;
    item.text = text;
    item.style = style;
    return item;
}

}  // namespace

struct Gui::Impl {
    Engine* engine = nullptr;
    bool hooked = false;  // provided to and added to `engine` by Create
    Mat4 matrix{1};
    std::vector<GuiItem> items;
    std::vector<Pointer> pointers;
    int64_t backTakenFrame = -1;

    const InputState* input() const { return engine ? engine->Get<InputState>() : nullptr; }

    void Track(const InputState& in);
    Pointer* Live(bool mouse, int finger) {
        for (Pointer& p : pointers)
            if (!p.released && p.mouse == mouse && (mouse || p.finger == finger)) return &p;
        return nullptr;
    }
    Pointer& Follow(bool mouse, int finger, Vec2 at, bool began) {
        Pointer* p = Live(mouse, finger);
        if (p && began) {
            // A press we never saw end (the source lost it): start over.
            std::erase_if(pointers, [p](const Pointer& q) { return &q == p; });
            p = nullptr;
        }
        if (!p) {
            pointers.push_back({mouse, finger, at, at, began, false});
            p = &pointers.back();
        }
        p->at = at;
        return *p;
    }
    void Add(GuiItem item) {
        item.by = engine ? engine->guiCaller() : nullptr;
        if (item.by && item.kind == GuiItem::Kind::Texture &&
            item.scaleMode == ScaleMode::ScaleToFit && item.texture)
            pictures.push_back({&item.by->gameObject(), item.virtualRect, items.size()});
        items.push_back(std::move(item));
    }
    // The items Place may lay others on, in drawing order.
    struct Picture {
        const GameObject* by;
        Rect virtualRect;
        size_t index;
    };
    std::vector<Picture> pictures;
    // A text too long for the string's own room takes a buffer last frame's items left, so a
    // HUD that shows the same long lines every frame allocates nothing.
    GuiItem MakeTextItem(GuiItem::Kind kind, const Rect& r, std::string_view text,
                         const GuiStyle* style) {
        GuiItem item = MakeItem(kind, matrix, r, {}, style);
        if (text.size() > item.text.capacity() && !spareTexts.empty()) {
            item.text = std::move(spareTexts.back());
            spareTexts.pop_back();
        }
        item.text.assign(text);
        return item;
    }
    std::vector<std::string> spareTexts;
    // An item inside a fitted picture its object drew before keeps its place on the picture:
    // where it sat on the picture as fitted on the 1280 x 800 layout, it sits on the picture as
    // fitted on this screen. On a screen of the layout's shape nothing moves. The object, not
    // the component: a HUD's captions come from one component, its boxes from another.
    void Place(GuiItem& item) const;
    bool BeganInside(const Pointer& p, const Rect& screen) const {
        return p.knownStart && screen.Contains(p.start) && screen.Contains(p.at);
    }
};

void Gui::Impl::Place(GuiItem& item) const {
    const Component* by = engine ? engine->guiCaller() : nullptr;
    if (!by) return;
    const Rect& v = item.virtualRect;
    const GameObject* owner = &by->gameObject();
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        const Rect& pv = it->virtualRect;
        if (it->by != owner || v.x < pv.x || v.y < pv.y || v.x + v.width > pv.x + pv.width ||
            v.y + v.height > pv.y + pv.height)
            continue;
        const GuiItem& pic = items[it->index];
        const Rect laid = Fit(pv, pic.texture);
        if (laid.width <= 0 || pic.rect.width <= 0) return;
        const float k = pic.rect.width / laid.width;
        item.rect = {pic.rect.x + (v.x - laid.x) * k, pic.rect.y + (v.y - laid.y) * k, v.width * k,
                     v.height * k};
        return;
    }
}

void Gui::Impl::Track(const InputState& in) {
    std::erase_if(pointers, [](const Pointer& p) { return p.released; });
    const float h = float(in.screenHeight());
    auto flip = [h](glm::vec2 p) { return Vec2(p.x, h - p.y); };

    // Touches gone from the list ended without our seeing it (or were canceled): no click.
    std::erase_if(pointers, [&](const Pointer& p) {
        if (p.mouse) return false;
        return std::none_of(in.touches().begin(), in.touches().end(),
                            [&](const Touch& t) { return t.fingerId == p.finger; });
    });
    for (const Touch& t : in.touches()) {
        const Vec2 at = flip(t.position);
        switch (t.phase) {
            case TouchPhase::Began:
                Follow(false, t.fingerId, at, true);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Follow(false, t.fingerId, at, false);
                break;
            case TouchPhase::Ended:
                Follow(false, t.fingerId, at, false).released = true;
                break;
            case TouchPhase::Canceled:
                if (Pointer* p = Live(false, t.fingerId))
                    std::erase_if(pointers, [p](const Pointer& q) { return &q == p; });
                break;
        }
    }

    // The mouse's button is a touch of its own already: following both would make one press
    // two.
    if (in.mouseAsTouch()) {
        std::erase_if(pointers, [](const Pointer& p) { return p.mouse; });
        return;
    }
    // A release and a fresh press can both land in one frame: end the old press first.
    const Vec2 mouse = flip(in.mousePosition());
    if (in.GetMouseButtonUp(0))
        if (Pointer* p = Live(true, 0)) {
            p->at = mouse;
            p->released = true;
        }
    if (in.GetMouseButtonDown(0))
        Follow(true, 0, mouse, true);
    else if (in.GetMouseButton(0))
        Follow(true, 0, mouse, false);
    else if (Pointer* p = Live(true, 0))
        std::erase_if(pointers, [p](const Pointer& q) { return &q == p; });
}

Gui::Gui() : impl_(new Impl) {}

Gui::~Gui() {
    if (impl_->hooked) {
        impl_->engine->RemoveSubsystem(this);
        if (impl_->engine->Get<Gui>() == this) impl_->engine->Provide<Gui>(nullptr);
    }
    delete impl_;
}

std::unique_ptr<Gui> Gui::Create(Engine& e) {
    auto gui = std::make_unique<Gui>();
    gui->impl_->engine = &e;
    gui->impl_->hooked = true;
    e.Provide<Gui>(gui.get());
    e.AddSubsystem(gui.get());
    return gui;
}

void Gui::Install(Engine& e) {
    // Frees the Guis still held at exit without touching their engines, which may be gone.
    struct Table {
        std::map<const Engine*, std::unique_ptr<Gui>> byEngine;
        ~Table() {
            for (auto& [engine, gui] : byEngine) gui->impl_->hooked = false;
        }
    };
    static Table table;
    std::unique_ptr<Gui>& slot = table.byEngine[&e];
    if (slot) {
        // Only a live engine lists its Gui; a new engine at a dead one's address never saw it.
        const auto& subs = e.subsystems();
        if (std::find(subs.begin(), subs.end(), slot.get()) != subs.end() &&
            e.Get<Gui>() == slot.get())
            return;
    }
    slot.reset();
    slot = Create(e);
}

void Gui::SetMatrix(const Mat4& m) {
    impl_->matrix = m;
}

const Mat4& Gui::matrix() const {
    return impl_->matrix;
}

void Gui::Label(const Rect& r, std::string_view text, const GuiStyle* style) {
    GuiItem item = impl_->MakeTextItem(GuiItem::Kind::Label, r, text, style);
    impl_->Place(item);
    impl_->Add(std::move(item));
}

bool Gui::Button(const Rect& r, std::string_view text, const GuiStyle* style) {
    GuiItem item = impl_->MakeTextItem(GuiItem::Kind::Button, r, text, style);
    impl_->Place(item);
    // The style's picture keeps the shape it has on the 1280 x 800 layout.
    item.image = r.height > 0 ? FitShape(item.rect, r.width / r.height) : item.rect;
    bool clicked = false;
    for (Pointer& p : impl_->pointers) {
        if (!impl_->BeganInside(p, item.rect)) continue;
        if (!p.released) {
            item.pressed = true;
        } else if (!p.used) {
            // The first button drawn under the release takes it, as a press works one button;
            // one drawn later in the same place (a page that just opened) does not.
            p.used = true;
            clicked = true;
        }
    }
    impl_->Add(std::move(item));
    return clicked;
}

bool Gui::RepeatButton(const Rect& r, std::string_view text, const GuiStyle* style) {
    GuiItem item = impl_->MakeTextItem(GuiItem::Kind::RepeatButton, r, text, style);
    impl_->Place(item);
    item.image = r.height > 0 ? FitShape(item.rect, r.width / r.height) : item.rect;
    for (const Pointer& p : impl_->pointers)
        if (!p.released && impl_->BeganInside(p, item.rect)) item.pressed = true;
    const bool held = item.pressed;
    impl_->Add(std::move(item));
    return held;
}

void Gui::DrawTexture(const Rect& r, const Texture* t, ScaleMode mode, bool alphaBlend,
                      const Vec4& tint) {
    GuiItem item = MakeItem(GuiItem::Kind::Texture, impl_->matrix, r, {}, nullptr);
    item.texture = t;
    item.tint = tint;
    item.scaleMode = mode;
    item.alphaBlend = alphaBlend;
    impl_->Place(item);
    // Fitting happens on screen, so a non-uniform matrix does not squash the picture.
    const Rect s = item.rect;
    if (t && t->width > 0 && t->height > 0 && s.width > 0 && s.height > 0) {
        const float texAspect = float(t->width) / float(t->height);
        const float rectAspect = s.width / s.height;
        if (mode == ScaleMode::ScaleToFit) {
            item.rect = Fit(s, t);
        } else if (mode == ScaleMode::ScaleAndCrop) {
            if (texAspect > rectAspect) {
                const float u = rectAspect / texAspect;
                item.texCoords = {(1 - u) / 2, 0, u, 1};
            } else {
                const float v = texAspect / rectAspect;
                item.texCoords = {0, (1 - v) / 2, 1, v};
            }
        }
    }
    impl_->Add(std::move(item));
}

void Gui::DrawTextureTurned(const Rect& r, const Texture* t, float degrees, const Vec4& tint) {
    DrawTexture(r, t, ScaleMode::ScaleToFit, true, tint);
    impl_->items.back().angle = degrees;
}

bool Gui::TakeBack() {
    const InputState* in = impl_->input();
    if (!in || !in->GetKeyDown("escape") || !impl_->engine) return false;
    const int64_t frame = impl_->engine->time().frameCount();
    if (impl_->backTakenFrame == frame) return false;
    impl_->backTakenFrame = frame;
    return true;
}

int Gui::screenWidth() const {
    const InputState* in = impl_->input();
    return in ? in->screenWidth() : kDefaultScreenWidth;
}

int Gui::screenHeight() const {
    const InputState* in = impl_->input();
    return in ? in->screenHeight() : kDefaultScreenHeight;
}

const std::vector<GuiItem>& Gui::DisplayList() const {
    return impl_->items;
}

const GuiItem* Gui::FindText(std::string_view text) const {
    for (const GuiItem& item : impl_->items)
        if (item.text == text) return &item;
    return nullptr;
}

void Gui::BeginGui(Engine& e) {
    if (!impl_->hooked) impl_->engine = &e;
    impl_->matrix = Mat4(1);
    for (GuiItem& item : impl_->items)
        if (item.text.capacity() > std::string().capacity())
            impl_->spareTexts.push_back(std::move(item.text));
    impl_->items.clear();
    impl_->pictures.clear();
    if (const InputState* in = impl_->input())
        impl_->Track(*in);
    else
        impl_->pointers.clear();
}

void Gui::SceneLoaded(Engine&) {
    // A finger that was down when the scene changed belongs to the old screen: lifting it must
    // not press whatever the new one has under it.
    for (Pointer& p : impl_->pointers) p.knownStart = false;
}

void Gui::EndGui(Engine&) {
    // Nothing to close: the list stays as drawn for the renderer and tests until BeginGui.
}

}  // namespace apex
