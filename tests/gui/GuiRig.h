#pragma once
#include <functional>
#include <memory>
#include <ostream>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "tests/support/InputFeed.h"

namespace apex {
// Readable rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* o) {
    *o << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace apex

namespace apex::test {

// Draws whatever the test asks for in its GUI pass.
class Panel : public Component {
    APEX_COMPONENT(Panel)
  public:
    std::function<void(Gui&)> draw;

  protected:
    void OnGui() override {
        if (draw) draw(Gui::Of(engine()));
    }
};

// An engine with input, a Gui and one panel. Members are declared so the Gui leaves the engine
// before the engine goes, and the feed outlives it.
struct GuiRig {
    InputState input;
    InputFeed feed{input};
    Engine engine;
    std::unique_ptr<Gui> gui;
    Panel* panel = nullptr;

    explicit GuiRig(int width = 1280, int height = 800) {
        input.SetScreenSize(width, height);
        engine.Provide<InputState>(&input);
        engine.AddSubsystem(&feed);
        gui = Gui::Create(engine);
        panel = &engine.CreateObject("Panel").AddComponent<Panel>();
    }
    void Frame(std::function<void(InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(1.0 / 60.0);
    }
};

}  // namespace apex::test
