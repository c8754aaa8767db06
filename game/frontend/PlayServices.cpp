/*
 * Answers leaderboard and achievement messages from local record tables and draws the result as an
 * overlay. Each request is first noted in `received` and logged; submissions and unlocks then
 * write to the saved store, while the two show requests make Show copy the records into `lines`.
 * OnGui draws from `lines` at each GUI pass until Close sets the overlay back to None. Without a
 * store nothing is kept, but the overlay still opens, with no times and every achievement locked.
 */
#include "game/frontend/PlayServices.h"

#include <algorithm>
#include <cstdio>

#include "game/common/GuiScale.h"
#include "game/common/Messages.h"
#include "platform/store/SavedStore.h"

namespace {

// The race clock's look, "mm:ss:tt", from whole milliseconds (no float rounding of tenths).
std::string TimeText(int ms) {
    // 83456 ms gives 1 minute, 83 % 60 = 23 seconds and 834 % 10 = 4 tenths, so "01:23:04": the
    // last field is one tenths digit padded to two places.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", ms / 60000, ms / 1000 % 60, ms / 100 % 10);
    return buf;
}

// The service keeps its rows beside the store's keys, in tables of its own.
constexpr char kTimes[] = "leaderboard";
// Both table names lead to saved data: after a rename, rows stored under the old name would no
// longer be found.
constexpr char kUnlocked[] = "achievements";

}  // namespace

void PlayServices::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("maxRows", maxRows);
    f("panel", panel);
    f("panelRect", panelRect);
    f("titleRect", titleRect);
    f("firstRowRect", firstRowRect);
    f("closeRect", closeRect);
    f("titleStyle", titleStyle);
    f("rowStyle", rowStyle);
    f("closeStyle", closeStyle);
}

void PlayServices::Messages(apex::MessageTable& m) {
    m(msg::SubmitScores, &PlayServices::SubmitScores);
    m(msg::UnlockStarter, &PlayServices::UnlockStarter);
    m(msg::ShowLeads, &PlayServices::ShowLeads);
    m(msg::ShowAchivs, &PlayServices::ShowAchivs);
    m(msg::UnlockGarage, &PlayServices::UnlockGarage);
    m(msg::UnlockTracker, &PlayServices::UnlockTracker);
}

void PlayServices::SubmitScores(int milliseconds) {
    received.push_back({std::string(msg::SubmitScores), milliseconds});
    log().Info("PlayServices: SubmitScores " + std::to_string(milliseconds));
    // No race takes no time: such a score is noted but not ranked.
    apex::SavedStore* store = Store();
    if (milliseconds <= 0 || !store) return;
    store->AddRecord(kTimes, "race", milliseconds);
}

// Show matches `name` against kAchievements by exact text, so a name spelled differently there
// would be stored yet still listed as locked.
void PlayServices::Unlock(const char* name) {
    // The first unlocking counts; later ones keep its time.
    if (apex::SavedStore* store = Store()) store->AddRecord(kUnlocked, name, 1, true);
}

// Used by the writing paths. BestTimes and Achievements are const and ask the engine themselves,
// so reading without a store gives an empty list and no warning.
apex::SavedStore* PlayServices::Store() {
    auto* store = engine().Get<apex::SavedStore>();
    if (!store && !warned_) {
        warned_ = true;
        log().Warning("PlayServices: no saved store; times and achievements are not kept");
    }
    return store;
}

void PlayServices::UnlockStarter() {
    Note(msg::UnlockStarter);
    Unlock("Starter");
}
void PlayServices::ShowLeads() {
    Note(msg::ShowLeads);
    Show(Overlay::Leaderboard);
}
void PlayServices::ShowAchivs() {
    Note(msg::ShowAchivs);
    Show(Overlay::Achievements);
}
void PlayServices::UnlockGarage() {
    Note(msg::UnlockGarage);
    Unlock("Garage");
}
void PlayServices::UnlockTracker() {
    Note(msg::UnlockTracker);
    Unlock("Tracker");
}

// For requests without an argument; they are noted with score 0.
void PlayServices::Note(std::string_view message) {
    received.push_back({std::string(message), 0});
    log().Info("PlayServices: " + std::string(message));
}

// A negative limit is raised to 0 before it reaches the store.
std::vector<int> PlayServices::BestTimes(int limit) const {
    std::vector<int> out;
    if (auto* store = engine().Get<apex::SavedStore>())
        for (const auto& r : store->Records(kTimes, std::max(0, limit), true))
            out.push_back(int(r.value));
    return out;
}

std::vector<PlayServices::Achievement> PlayServices::Achievements() const {
    std::vector<Achievement> out;
    if (auto* store = engine().Get<apex::SavedStore>())
        for (const auto& r : store->Records(kUnlocked)) out.push_back({r.name, r.at});
    return out;
}

// The rows are read once, when the overlay opens.
void PlayServices::Show(Overlay which) {
    overlay = which;
    // Both overlays share `lines`, so the rows of the one shown before must go first.
    lines.clear();
    if (which == Overlay::Leaderboard) {
        const std::vector<int> times = BestTimes(maxRows);
        for (size_t i = 0; i < times.size(); ++i)
            lines.push_back(std::to_string(i + 1) + ".  " + TimeText(times[i]));
        if (lines.empty()) lines.push_back("No times yet");
    } else {
        // Rows follow the order of kAchievements, not of unlocking, so each achievement has a
        // fixed place and the locked ones are listed too.
        const std::vector<Achievement> got = Achievements();
        for (const char* name : kAchievements) {
            auto it = std::find_if(got.begin(), got.end(),
                                   [&](const Achievement& a) { return a.name == name; });
            lines.push_back(std::string(name) +
                            (it == got.end() ? "  -  locked" : "  -  unlocked " + it->at));
        }
    }
}

void PlayServices::OnGui() {
    // A closed overlay leaves before TakeBack, so it does not take the back key.
    if (overlay == Overlay::None) return;
    auto* gui = engine().Get<apex::Gui>();
    if (!gui) return;
    // The rects are in units of native_width by native_height, so the scale must be set before
    // anything is drawn.
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    if (panel) gui->DrawTexture(panelRect, panel, apex::ScaleMode::StretchToFill);
    gui->Label(titleRect, overlay == Overlay::Leaderboard ? "LEADERBOARD" : "ACHIEVEMENTS",
               titleStyle);
    apex::Rect row = firstRowRect;
    // With the default values the rows start at y 180 and step by 40: ten of them end at 580,
    // above the close button at 620. A larger maxRows or row height needs closeRect moved.
    for (const std::string& line : lines) {
        gui->Label(row, line, rowStyle);
        row.y += row.height;
    }
    if (gui->Button(closeRect, "CLOSE", closeStyle) || gui->TakeBack()) Close();
}
