/*
 * Each frame the touches are reduced to one pressed state, which Apply passes to the input system
 * with this component as its source. Disabling the component sends a release.
 */
#include "game/player/AxisButton.h"

#include "platform/input/Input.h"
#include "platform/ui/ScreenPicture.h"

using namespace apex;

void AxisButton::Fields(FieldVisitor& f) {
    f("button", button);
    f("axis", axis);
    f("value", value);
    f("virtualButton", virtualButton);
    f.state("pressed", pressed);
}

void AxisButton::Apply(bool on) {
    pressed = on;
    InputState* in = engine().Get<InputState>();
    if (!in) return;
    // The release is sent too: with value -1 the axis gets -1 while held and 0 afterwards.
    if (!axis.empty()) in->SetScreenAxis(axis, this, on ? value : 0);
    if (!virtualButton.empty()) in->SetScreenButton(virtualButton, this, on);
}

void AxisButton::OnFrame() {
    const InputState* in = engine().Get<InputState>();
    // Stays false without a picture or when it is hidden, so a button hidden under a finger lets
    // go at the next frame.
    bool on = false;
    if (in && button && button->gameObject().activeInHierarchy())
        for (const Touch& t : in->touches())
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
                button->HitTest(t.position))
                on = true;
    Apply(on);
}

void AxisButton::OnDisable() {
    // A button switched off lets go.
    Apply(false);
}
