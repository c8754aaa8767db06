/*
 * Draws the showroom's frame in the GUI pass and turns presses into messages or a scene change.
 * OnStart copies the balance and experience from the store, and OnGui draws those copies. The
 * arrows go through Step(), which forwards their message to `bikeManager`, where the switching is
 * done.
 */
#include "game/frontend/GarageGUI.h"

#include <string>

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/MenuSupport.h"
#include "platform/core/ClassWide.h"
#include "platform/store/SavedStore.h"

// `myCredits` is static and shared by all garages, so it is registered here by name, apart from
// the per-object members listed in Fields().
static apex::ClassWide<int> regMyCredits{"GarageGUI.myCredits", GarageGUI::myCredits};

void GarageGUI::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("R_ArrowR", R_ArrowR);
    f("L_ArrowR", L_ArrowR);
    f("L_Arrow", L_Arrow);
    f("R_Arrow", R_Arrow);
    f("CreditR", CreditR);
    f("Credit", Credit);
    f("XPr", XPr);
    f("XP", XP);
    f("myXPr", myXPr);
    f("mySkin", mySkin);
    f("myCreditsR", myCreditsR);
    f.state("TotalXP", TotalXP);
    f("bikeManager", bikeManager);
    f("BackR", BackR);
    f("BackStyle", BackStyle);
    f("LogoR", LogoR);
    f("Logo", Logo);
}

void GarageGUI::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    TotalXP = store ? store->GetInt("XP") : 0;
    // Assigned even without a store, so a balance left in the static by an earlier garage gives
    // way to 0.
    myCredits = store ? store->GetInt("Credits") : 0;
}

// A missing manager is logged with the object's name and the message, since the arrow would
// otherwise click and change nothing without a trace.
void GarageGUI::Step(std::string_view message) {
    if (bikeManager)
        engine().Send(*bikeManager, message);
    else
        log().Error("GarageGUI on \"" + gameObject().name() + "\": no bikeManager for \"" +
                    std::string(message) + "\"");
}

void GarageGUI::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    gui.DrawTexture(LogoR, Logo);
    gui.DrawTexture(CreditR, Credit);
    gui.Label(myCreditsR, "$ " + std::to_string(myCredits), SkinStyle(mySkin, 8));
    gui.DrawTexture(XPr, XP);
    gui.Label(myXPr, std::to_string(TotalXP), SkinStyle(mySkin, 8));
    if (gui.Button(R_ArrowR, "", R_Arrow)) {
        SendToMainCamera(engine(), msg::Click);
        Step(msg::fwd);
    }
    if (gui.Button(L_ArrowR, "", L_Arrow)) {
        SendToMainCamera(engine(), msg::Click);
        Step(msg::Back);
    }
    // The button comes first so that it is drawn in each pass. When it is pressed, the short
    // circuit skips TakeBackKey() and the back key is not taken here.
    if (gui.Button(BackR, "", BackStyle) || TakeBackKey(engine())) {
        SendToMainCamera(engine(), msg::Click);
        LoadSceneNamed(engine(), "Menu");
    }
}
