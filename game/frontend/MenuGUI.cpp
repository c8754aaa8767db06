/*
 * Draws the menu and handles its presses in the same OnGui pass, with three flags choosing the
 * page. Buttons change the flags, ask for a scene or send a message to the PlayServices object
 * found at start. The order of the page tests matters: main, then custom, then controls. Going
 * forward therefore shows the new page at once, while going back shows the main page from the next
 * pass. An open overlay stops all of this before any button is reached.
 */
#include "game/frontend/MenuGUI.h"

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/PlayServices.h"
#include "game/player/MotoBike_01.h"
#include "platform/store/SavedStore.h"

void MenuGUI::Fields(apex::FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("QuickR", QuickR);
    f("QuickStyle", QuickStyle);
    f("CareerR", CareerR);
    f("CareerStyle", CareerStyle);
    f("CustomR", CustomR);
    f("CustomStyle", CustomStyle);
    f("ControlsR", ControlsR);
    f("ControlsStyle", ControlsStyle);
    f.state("isCustom", isCustom);
    f("PlayerR", PlayerR);
    f("PlayerStyle", PlayerStyle);
    f("BikeR", BikeR);
    f("BikeStyle", BikeStyle);
    f.state("isMain", isMain);
    f.state("isControls", isControls);
    f("SensorStyle", SensorStyle);
    f("TouchStyle", TouchStyle);
    f("BackR", BackR);
    f("BackStyle", BackStyle);
    f("isCareer", isCareer);
    f("TrackR", TrackR);
    f("Track1Style", Track1Style);
    f("ExitR", ExitR);
    f("Exit", Exit);
    f("LogoR", LogoR);
    f("Logo", Logo);
    f.state("PlayServices", PlayServices);
    f("Leads", Leads);
    f("LeadsR", LeadsR);
    f("Achiv", Achiv);
    f("AchivR", AchivR);
    f("Credit", Credit);
    f("CreditR", CreditR);
    f("myCreditsR", myCreditsR);
    f("XP", XP);
    f("XPr", XPr);
    f("myXPr", myXPr);
    f("InfoStyle", InfoStyle);
    f("PlayerHint", PlayerHint);
    f("PlayerHintR", PlayerHintR);
    f("BikeHint", BikeHint);
    f("BikeHintR", BikeHintR);
    f("HintStyle", HintStyle);
    f("Tick", Tick);
    f.state("myCredits", myCredits);
    f.state("TotalXP", TotalXP);
}

void MenuGUI::OnStart() {
    // Found once here; OverlayOpen and ToPlayServices both accept a null result.
    PlayServices = engine().Find("PlayServices");
    if (auto* store = engine().Get<apex::SavedStore>()) {
        // Read once, so the main page shows the credits and XP as they stood when the menu
        // started.
        myCredits = store->GetInt("Credits");
        TotalXP = store->GetInt("XP");
    }
}

bool MenuGUI::OverlayOpen() const {
    // The member PlayServices hides the class of the same name, hence the leading `::`. A missing
    // object or component counts as a closed overlay.
    const auto* ps = PlayServices ? PlayServices->GetComponent<::PlayServices>() : nullptr;
    return ps && ps->overlay != ::PlayServices::Overlay::None;
}

void MenuGUI::Click() {
    SendToMainCamera(engine(), msg::Click);
}

void MenuGUI::ToPlayServices(std::string_view message) {
    // Without the object the button still clicks, but nothing opens.
    if (PlayServices) engine().Send(*PlayServices, message);
}

void MenuGUI::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    // Every rectangle below is in native_width by native_height units, so the scaling has to be
    // set before the first draw.
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    // The leaderboard and achievements are a panel over the menu: nothing under it takes a
    // press or the back key while it is open.
    if (OverlayOpen()) {
        // Only the logo stays visible; returning here is what keeps the page's buttons and back
        // key from being tested.
        gui.DrawTexture(LogoR, Logo);
        return;
    }
    // Each page flag is tested after the one before has had its say, so a page opened by a
    // button is drawn in the same pass.
    if (isMain) {
        gui.DrawTexture(LogoR, Logo);
        if (Credit) gui.DrawTexture(CreditR, Credit);
        gui.Label(myCreditsR, "$ " + std::to_string(myCredits), InfoStyle);
        if (XP) gui.DrawTexture(XPr, XP);
        gui.Label(myXPr, std::to_string(TotalXP) + " XP", InfoStyle);
        if (gui.Button(QuickR, "", QuickStyle)) {
            Click();
            // Leaves no page flag set, so until the new scene takes over later passes draw no page
            // and take no second press.
            isMain = false;
            LoadSceneNamed(engine(), "TrackSelection");
        }
        if (gui.Button(CareerR, "", CareerStyle)) {
            Click();
            LoadSceneNamed(engine(), "TrackSelection");
        }
        if (gui.Button(CustomR, "", CustomStyle)) {
            Click();
            isCustom = true;
            // The rest of this block still runs in this pass, because isMain was tested before the
            // press.
            isMain = false;
        }
        if (gui.Button(ControlsR, "", ControlsStyle)) {
            Click();
            isMain = false;
            isControls = true;
        }
        // Back from the main page leaves the game, as the phone's back button does.
        if (gui.Button(ExitR, "", Exit) || TakeBackKey(engine())) {
            Click();
            engine().Quit();
        }
        if (gui.Button(LeadsR, "", Leads)) {
            Click();
            ToPlayServices(msg::ShowLeads);
        }
        if (gui.Button(AchivR, "", Achiv)) {
            Click();
            ToPlayServices(msg::ShowAchivs);
        }
    }
    // Both buttons leave the page flags alone, so this page goes on being drawn until the shop's
    // scene replaces it.
    if (isCustom) {
        if (!PlayerHint.empty()) gui.Label(PlayerHintR, PlayerHint, HintStyle);
        if (!BikeHint.empty()) gui.Label(BikeHintR, BikeHint, HintStyle);
        if (gui.Button(PlayerR, "", PlayerStyle)) {
            Click();
            LoadSceneNamed(engine(), "PlayerSelection");
        }
        if (gui.Button(BikeR, "", BikeStyle)) {
            Click();
            LoadSceneNamed(engine(), "Garage");
        }
        if (gui.Button(BackR, "", BackStyle) || TakeBackKey(engine())) {
            Click();
            // The main page's test is already past in this pass, so the back key that closes this
            // page does not also reach the exit test above.
            isMain = true;
            isCustom = false;
        }
    }
    if (isControls) {
        // The choice in force is ticked; it is the settings screen's choice too, and saved.
        const bool tilt = TiltChosen(engine());
        if (gui.Button(PlayerR, "", SensorStyle)) {
            Click();
            // Choosing a steering also closes the page. ChooseTilt saves it at once, so there is
            // no separate confirm step, and BACK leaves the choice as it was.
            ChooseTilt(engine(), true);
            isMain = true;
            isControls = false;
        }
        if (gui.Button(BikeR, "", TouchStyle)) {
            Click();
            ChooseTilt(engine(), false);
            isMain = true;
            isControls = false;
        }
        // isControls is tested again because a press just above may have closed the page; `tilt`
        // was read before that press and would mark the old choice.
        if (Tick && isControls) {
            const apex::Rect& on = tilt ? PlayerR : BikeR;
            // The mark is a square of 70% of the button's height, centred on it vertically. A
            // button 100 high gets a 70 by 70 mark, 16 to its right and 15 below its top.
            const float s = on.height * 0.7f;
            gui.DrawTexture({on.x + on.width + 16, on.y + (on.height - s) / 2, s, s}, Tick);
        }
        if (gui.Button(BackR, "", BackStyle) || TakeBackKey(engine())) {
            // Same order as on the custom page: the main page returns in the next pass, out of
            // reach of this key press.
            Click();
            isMain = true;
            isControls = false;
        }
    }
}
