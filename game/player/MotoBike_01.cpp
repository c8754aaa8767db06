#include "game/player/MotoBike_01.h"

#include "game/common/GuiScale.h"
#include "game/race/myPosition.h"
#include "platform/core/ClassWide.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/ScreenPicture.h"

static apex::ClassWide<float> regMySpeed{"MotoBike_01.mySpeed", MotoBike_01::mySpeed};
static apex::ClassWide<std::string> regControls{"MotoBike_01.Controls", MotoBike_01::Controls};

using namespace apex;

void MotoBike_01::Fields(FieldVisitor& f) {
    f("UpR", UpR);
    f("ResetStyle", ResetStyle);
    f("myback", myback);
    f("myfarword", myfarword);
    f("myleft", myleft);
    f("myright", myright);
    f("myPunch", myPunch);
    f("waypointContainer", waypointContainer);
    f("waypoints", waypoints);
    f("currentWaypoint", currentWaypoint);
    f("wayPoint", wayPoint);
    f("native_width", native_width);
    f("native_height", native_height);
    f("mototrInput", mototrInput);
    f("SteerInput", SteerInput);
    f("PauseTex", PauseTex);
    f("PauseR", PauseR);
    RidingFields(f);
}

void MotoBike_01::OnStart() {
    // The steering saved on the controls or settings screen rides this race.
    if (auto* store = engine().Get<SavedStore>())
        if (store->HasKey("Controls"))
            Controls = store->GetString("Controls") == "Sensor" ? "Sensor" : "";
    PlayerBike::OnStart();
}

void MotoBike_01::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    if (myPosition::isDone) return;
    gui->DrawTexture(PauseR, PauseTex, ScaleMode::ScaleToFit, true);
    if (gui->Button(UpR, "", ResetStyle)) Reset();
}
