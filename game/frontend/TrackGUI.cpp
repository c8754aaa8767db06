/*
 * When the panel starts it works out from the stored XP and the lock key whether its track is
 * open, and keeps the answer in locked and show. Each GUI pass draws from those two flags without
 * reading the store again. Selecting an open track copies the prize tables to myPosition and then
 * loads the race scene.
 */
#include "game/frontend/TrackGUI.h"

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/MenuSupport.h"
#include "game/race/myPosition.h"
#include "platform/store/SavedStore.h"

namespace {
// Only the upper end is checked, so k must not be negative. With two entries, k = 2 gives 0.
int EntryOr0(const std::vector<int>& v, int k) {
    return k < int(v.size()) ? v[k] : 0;
}
}  // namespace

void TrackGUI::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("TrackName", TrackName);
    f("myXP", myXP);
    f.state("TotalXP", TotalXP);
    f("locked", locked);
    f("show", show);
    f("TrackR", TrackR);
    f("Track", Track);
    f("LabelR1", LabelR1);
    f("LabelR2", LabelR2);
    f("LabelR3", LabelR3);
    f("LabelR4", LabelR4);
    f("LockR", LockR);
    f("Lock", Lock);
    f("PrizeR", PrizeR);
    f("PrizeTex", PrizeTex);
    f("Money", Money);
    f("XP", XP);
    f("mySkin", mySkin);
    f("SelectR", SelectR);
    f("SelectStyle", SelectStyle);
    f("LoadTrack", LoadTrack);
    f.state("PlayService", PlayService);
}

std::string TrackGUI::PrizeLine(int k) const {
    return "$ " + std::to_string(EntryOr0(Money, k)) + "  XP: " + std::to_string(EntryOr0(XP, k));
}

void TrackGUI::OnStart() {
    PlayService = engine().Find("PlayServices");
    if (Money.size() < 3 || XP.size() < 3)
        log().Error("TrackGUI on \"" + gameObject().name() +
                    "\": Money and XP need an entry for each of 1st, 2nd and 3rd");
    auto* store = engine().Get<apex::SavedStore>();
    if (!store) return;
    // Returning here keeps a name that fails the check from being used as a key, and the panel
    // stays locked.
    if (!UsableLockKey(*this, TrackName)) {
        locked = show = true;
        return;
    }
    // Written before the key is read back below, so the free track opens even when the XP is short
    // of myXP.
    if (TrackName == kFreeTrack) store->SetString(TrackName, lockstate::Unlocked);
    TotalXP = store->GetInt("XP");
    // Reaching the mark exactly is enough: with myXP 500, a total of 500 unlocks and 499 does not.
    if (TotalXP >= myXP) {
        store->SetString(TrackName, lockstate::Unlocked);
        if (PlayService) engine().Send(*PlayService, msg::UnlockTracker);
        locked = show = false;
    }
    // The key has the last word, so a track bought through TrackLocked under the same name opens
    // here without the XP. If no value is read, both flags stay as they are.
    if (const auto unlocked = ReadLockKey(*store, TrackName)) locked = show = !*unlocked;
}

void TrackGUI::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    gui.DrawTexture(TrackR, Track);
    gui.DrawTexture(PrizeR, PrizeTex);
    const apex::GuiStyle* text = SkinStyle(mySkin, 9);
    const apex::Rect* lines[3] = {&LabelR1, &LabelR2, &LabelR3};
    for (int k = 0; k < 3; ++k) gui.Label(*lines[k], PrizeLine(k), text);
    if (show) {
        gui.DrawTexture(LockR, Lock);
        gui.Label(LabelR4, "To Unlock: \n" + std::to_string(myXP) + " XP Needed", text);
        return;
    }
    // Button is called before locked is tested, so it is still drawn when locked is set without
    // show.
    if (gui.Button(SelectR, "", SelectStyle) && !locked) {
        SendToMainCamera(engine(), msg::Click);
        myPosition::myXp = XP;
        myPosition::myMoney = Money;
        LoadSceneNamed(engine(), LoadTrack);
    }
}
