/*
 * Steps the saved render scale and keeps the button's caption in line with it. OnEnable reads the
 * stored choice again each time, so a value changed meanwhile is picked up; OnClick moves on from
 * `percent`, saves the result, sends the click cue and refreshes the caption.
 */
#include "game/frontend/RenderQuality.h"

#include <string>

#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/UiMessages.h"
#include "platform/app/Settings.h"
#include "platform/store/SavedStore.h"

namespace {
constexpr int kChoices[] = {0, 100, 75, 50};
}

void RenderQuality::Fields(apex::FieldVisitor& f) {
    f("button", button);
    f.state("percent", percent);
}

void RenderQuality::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &RenderQuality::OnClick);
}

void RenderQuality::OnEnable() {
    auto* store = engine().Get<apex::SavedStore>();
    percent = store ? store->GetInt(apex::kRenderScaleKey) : 0;
    Show();
}

void RenderQuality::OnClick() {
    // A stored value outside the list, say 60, leaves the index at 0, so the click goes to 100.
    // From 50, index 3, (3 + 1) % 4 wraps round to 0, automatic.
    size_t at = 0;
    for (size_t i = 0; i < std::size(kChoices); ++i)
        if (kChoices[i] == percent) at = i;
    percent = kChoices[(at + 1) % std::size(kChoices)];
    if (auto* store = engine().Get<apex::SavedStore>())
        store->SetInt(apex::kRenderScaleKey, percent);
    SendToMainCamera(engine(), msg::Click);
    Show();
}

void RenderQuality::Show() {
    if (!button) return;
    button->caption =
        "GRAPHICS: " + (percent > 0 ? std::to_string(percent) + "%" : std::string("AUTO"));
}
