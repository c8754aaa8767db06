#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "tests/support/InputFeed.h"

namespace apex {
inline void PrintTo(const Rect& r, std::ostream* o) {
    *o << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace apex

namespace apex::test {

// Counts the "OnClick"s its object gets, and what a toggle beside it read at the time.
class ClickProbe : public Component {
    APEX_COMPONENT(ClickProbe)
  public:
    int clicks = 0;
    std::vector<bool> toggleSeen;
    std::function<void()> onClick;

    void Messages(MessageTable& m) override { m("OnClick", &ClickProbe::OnClick); }
    void OnClick() {
        ++clicks;
        if (auto* t = gameObject().GetComponent<UiToggle>()) toggleSeen.push_back(t->isOn);
        if (onClick) onClick();
    }
};

// Draws in the components' GUI pass, which comes after the UI's.
class Panel : public Component {
    APEX_COMPONENT(Panel)
  public:
    std::function<void(Gui&)> draw;

  protected:
    void OnGui() override {
        if (draw) draw(Gui::Of(engine()));
    }
};

// A pointer event at a point of the virtual 1280 x 800 screen (top-left origin); the rig turns
// it into the pixels of its screen, bottom-left origin, as devices give them.
struct Ev {
    enum Kind { Down, Move, Up, Cancel, MouseDown, MouseMove, MouseUp } kind;
    Vec2 at{0};
    int finger = 0;
};

// Input, a Gui and the UI on one engine, made in the order the app makes them. Members are
// declared so the modules leave the engine before it goes and the feed outlives it.
struct UiRig {
    InputState input;
    InputFeed feed{input};
    Engine engine;
    std::unique_ptr<Gui> gui;
    std::unique_ptr<UiSystem> ui;

    explicit UiRig(int width = 1280, int height = 800) {
        input.SetScreenSize(width, height);
        engine.Provide<InputState>(&input);
        engine.AddSubsystem(&feed);
        gui = Gui::Create(engine);
        ui = UiSystem::Create(engine);
    }

    glm::vec2 Pixels(Vec2 v) const {
        const float w = float(input.screenWidth()), h = float(input.screenHeight());
        return {v.x * w / 1280, h - v.y * h / 800};
    }

    void Frame(std::function<void(InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(1.0 / 60.0);
    }
    void Frame(const std::vector<Ev>& events) {
        Frame([this, events](InputState& in) {
            for (const Ev& e : events) Apply(e, in);
        });
    }
    // Each key tapped in its own frame ("+name" holds it down, "-name" lets it go).
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys)
            Frame([k](InputState& in) {
                if (k.size() > 1 && k[0] == '+')
                    in.KeyDown(k.substr(1));
                else if (k.size() > 1 && k[0] == '-')
                    in.KeyUp(k.substr(1));
                else {
                    in.KeyDown(k);
                    in.KeyUp(k);
                }
            });
    }
    // A mouse click at a virtual point, over two frames as a real one takes.
    void Click(Vec2 at) {
        Frame(std::vector<Ev>{{Ev::MouseDown, at}});
        Frame(std::vector<Ev>{{Ev::MouseUp, at}});
    }

    template <class T>
    T& Add(const std::string& object, Rect rect, int depth = 0) {
        GameObject* o = engine.Find(object);
        if (!o) o = &engine.CreateObject(object);
        T& t = o->AddComponent<T>();
        t.rect = rect;
        t.depth = depth;
        return t;
    }

  private:
    void Apply(const Ev& e, InputState& in) const {
        const glm::vec2 p = Pixels(e.at);
        switch (e.kind) {
            case Ev::Down:
                in.TouchBegin(e.finger, p);
                break;
            case Ev::Move:
                in.TouchMove(e.finger, p);
                break;
            case Ev::Up:
                in.TouchMove(e.finger, p);
                in.TouchEnd(e.finger);
                break;
            case Ev::Cancel:
                in.TouchCancel(e.finger);
                break;
            case Ev::MouseDown:
                in.MouseMove(p);
                in.MouseDown(0, p);
                break;
            case Ev::MouseMove:
                in.MouseMove(p);
                break;
            case Ev::MouseUp:
                in.MouseMove(p);
                in.MouseUp(0, p);
                break;
        }
    }
};

}  // namespace apex::test
