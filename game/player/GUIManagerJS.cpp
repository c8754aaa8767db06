#include "game/player/GUIManagerJS.h"

#include "platform/core/ClassWide.h"

using namespace apex;

static ClassWide<GUIManagerJS*> regInstance{"GUIManagerJS.myInstance", GUIManagerJS::myInstance};
static ClassWide<int> regInstances{"GUIManagerJS.instances", GUIManagerJS::instances};

void GUIManagerJS::Fields(FieldVisitor& f) {
    f("canClick", canClick);
}

void GUIManagerJS::OnStart() {
    instances += 1;
    if (instances > 1) {
        log().Info("Warning: There are more than one GUIManager at the level");
        return;
    }
    myInstance = this;
}

// A manager that is gone is no manager: Instance() must not hand it out.
void GUIManagerJS::OnDestroy() {
    if (myInstance == this) myInstance = nullptr;
}

GUIManagerJS* GUIManagerJS::Instance(Engine& engine) {
    if (!myInstance) myInstance = engine.FindObjectOfType<GUIManagerJS>();
    return myInstance;
}

void GUIManagerJS::ButtonDown(Transform& button) {
    if (canClick) button.SetLocalScale(button.localScale() * 0.8f);
}

void GUIManagerJS::ButtonUp(Transform& button) {
    if (canClick) button.SetLocalScale(button.localScale() * 1.25f);
}
