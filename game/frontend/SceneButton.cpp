/*
 * Loads a scene from a drawn button or an optional key, both ending in Go. Go sends the click cue
 * and resumes the game before it asks for the scene.
 */
#include "game/frontend/SceneButton.h"

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/MenuSupport.h"
#include "platform/input/Input.h"

using namespace apex;

void SceneButton::Fields(FieldVisitor& f) {
    f("scene", scene);
    f("buttonR", buttonR);
    f("buttonStyle", buttonStyle);
    f("label", label);
    f("key", key);
}

void SceneButton::Go() {
    // One load, however many presses the frame held.
    if (going_) return;
    // Nothing sets this back, so one component starts at most one load in its lifetime.
    going_ = true;
    SendToMainCamera(engine(), msg::Click);
    ResumeGame(engine());
    LoadSceneNamed(engine(), scene);
}

void SceneButton::OnFrame() {
    if (key.empty()) return;
    if (const InputState* in = engine().Get<InputState>())
        if (in->GetKeyDown(key)) Go();
}

void SceneButton::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    // buttonR is given in this 1280 x 800 space, so the scale has to be set before the button is
    // drawn.
    ScaleGuiToVirtualScreen(*gui, 1280, 800);
    if (gui->Button(buttonR, label, buttonStyle)) Go();
}
