/*
 * Checks the stored scene name at start, then either counts frames up to the scene change or stays
 * on a refusal page. OnStart makes that decision once, in `refused`; OnFrame and OnGui both branch
 * on it. The bar shows counted frames, not real loading work.
 */
#include "game/frontend/LoadingScreen.h"

#include <algorithm>

#include "game/common/GuiScale.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"

namespace {

// Counted in bytes, before the "..." is added, so a shown name has at most 43.
constexpr size_t kShownNameLength = 40;

// A stored text goes on the screen: short, and without control characters.
std::string Printable(const std::string& text) {
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass the
    // < 0x20 test and turn into '?'.
    for (char c : text.substr(0, kShownNameLength))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > kShownNameLength) out += "...";
    return out;
}

}  // namespace

void LoadingScreen::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("frames", frames);
    f("background", background);
    f("barBack", barBack);
    f("barFill", barFill);
    f("labelRect", labelRect);
    f("barRect", barRect);
    f("messageRect", messageRect);
    f("backRect", backRect);
    f("labelStyle", labelStyle);
    f("messageStyle", messageStyle);
    f("buttonStyle", buttonStyle);
    f("loadingText", loadingText);
    f("backText", backText);
}

void LoadingScreen::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    target = store ? store->GetString("NextLevel") : std::string();
    auto* scenes = engine().Get<apex::SceneManager>();
    // The build list is the only way to a scene file: nothing stored can name a path.
    const bool known = scenes && scenes->IndexOf(target) >= 0;
    // Loading this same scene would start the screen again with the same stored name, round and
    // round.
    const bool self = scenes && target == scenes->currentName();
    if (target.empty()) {
        refused = true;
        message = "No level was chosen to load.";
    } else if (!known || self) {
        refused = true;
        message = "Cannot load \"" + Printable(target) + "\": it is not a level of this game.";
    }
    // The log gets the shortened text too, so a stored line break cannot split the entry.
    if (refused) log().Warning("LoadingScreen: refused NextLevel \"" + Printable(target) + "\"");
}

void LoadingScreen::OnFrame() {
    if (refused || asked_) return;
    ++shown_;
    // With 30 frames the first gives 1/30 and the thirtieth exactly 1. A count of zero or less
    // finishes on the first frame instead of dividing by it.
    progress = frames > 0 ? std::min(1.0f, float(shown_) / float(frames)) : 1.0f;
    if (progress < 1.0f) return;
    // Keeps later frames from asking for the scene a second time.
    asked_ = true;
    if (auto* scenes = engine().Get<apex::SceneManager>()) scenes->LoadScene(target);
}

void LoadingScreen::BackToMenu() {
    auto* scenes = engine().Get<apex::SceneManager>();
    if (!scenes) return;
    // A build list without "Menu" falls back to its first scene.
    if (scenes->IndexOf("Menu") >= 0)
        scenes->LoadScene("Menu");
    else
        scenes->LoadScene(0);
}

void LoadingScreen::OnGui() {
    auto* gui = engine().Get<apex::Gui>();
    if (!gui) return;
    // Must come before the drawing, as the rectangles below are in native_width by native_height
    // units.
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    if (background)
        gui->DrawTexture({0, 0, native_width, native_height}, background,
                         apex::ScaleMode::ScaleAndCrop);
    if (refused) {
        gui->Label(messageRect, message, messageStyle);
        if (gui->Button(backRect, backText, buttonStyle)) BackToMenu();
        return;
    }
    gui->Label(labelRect, loadingText, labelStyle);
    if (barBack) gui->DrawTexture(barRect, barBack, apex::ScaleMode::StretchToFill);
    if (barFill && progress > 0)
        gui->DrawTexture({barRect.x, barRect.y, barRect.width * progress, barRect.height}, barFill,
                         apex::ScaleMode::StretchToFill);
    // Adding 0.5 rounds to the nearest percent: 20 of 30 frames is 66.67 and shows as 67%.
    gui->Label(barRect, std::to_string(int(progress * 100 + 0.5f)) + "%", labelStyle);
}
