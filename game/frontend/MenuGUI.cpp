#include "game/frontend/MenuGUI.h"

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/MenuSupport.h"
#include "game/player/MotoBike_01.h"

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
    f("isCustom", isCustom);
    f("PlayerR", PlayerR);
    f("PlayerStyle", PlayerStyle);
    f("BikeR", BikeR);
    f("BikeStyle", BikeStyle);
    f("isMain", isMain);
    f("isControls", isControls);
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
    f("PlayServices", PlayServices);
    f("Leads", Leads);
    f("LeadsR", LeadsR);
    f("Achiv", Achiv);
    f("AchivR", AchivR);
}

void MenuGUI::OnStart() {
    PlayServices = engine().Find("PlayServices");
}

void MenuGUI::Click() {
    SendToMainCamera(engine(), msg::Click);
}

void MenuGUI::ToPlayServices(std::string_view message) {
    if (PlayServices) engine().Send(*PlayServices, message);
}

void MenuGUI::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    // Each page flag is tested after the one before has had its say, so a page opened by a
    // button is drawn in the same pass.
    if (isMain) {
        gui.DrawTexture(LogoR, Logo);
        if (gui.Button(QuickR, "", QuickStyle)) {
            Click();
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
            isMain = false;
        }
        if (gui.Button(ControlsR, "", ControlsStyle)) {
            Click();
            isMain = false;
            isControls = true;
        }
        if (gui.Button(ExitR, "", Exit)) {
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
    if (isCustom) {
        if (gui.Button(PlayerR, "", PlayerStyle)) {
            Click();
            LoadSceneNamed(engine(), "PlayerSelection");
        }
        if (gui.Button(BikeR, "", BikeStyle)) {
            Click();
            LoadSceneNamed(engine(), "Garage");
        }
        if (gui.Button(BackR, "", BackStyle)) {
            Click();
            isMain = true;
            isCustom = false;
        }
    }
    if (isControls) {
        if (gui.Button(PlayerR, "", SensorStyle)) {
            Click();
            MotoBike_01::Controls = "Sensor";
            isMain = true;
            isControls = false;
        }
        if (gui.Button(BikeR, "", TouchStyle)) {
            Click();
            MotoBike_01::Controls.clear();
            isMain = true;
            isControls = false;
        }
        if (gui.Button(BackR, "", BackStyle)) {
            Click();
            isMain = true;
            isControls = false;
        }
    }
}
