/*
 * Switches two lists of objects off and on at a click, then sends the click cue to the main
 * camera.
 */
#include "game/frontend/ScreenSwitch.h"

#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/UiMessages.h"

void ScreenSwitch::Fields(apex::FieldVisitor& f) {
    f("hide", hide);
    f("show", show);
}

void ScreenSwitch::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &ScreenSwitch::OnClick);
}

void ScreenSwitch::OnClick() {
    // This button may be among what it hides: it works from copies.
    const auto hidden = hide;
    const auto shown = show;
    // Hiding comes first, so an object in both lists ends up shown. Null entries are skipped.
    for (apex::GameObject* o : hidden)
        if (o) o->SetActive(false);
    for (apex::GameObject* o : shown)
        if (o) o->SetActive(true);
    SendToMainCamera(engine(), msg::Click);
}
