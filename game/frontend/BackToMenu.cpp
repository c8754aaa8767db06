/*
 * Watches the escape key each frame and draws a button in the GUI pass. Both end in Leave(), which
 * sends the click cue, resumes the game and loads `scene`.
 */
#include "game/frontend/BackToMenu.h"

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/MenuSupport.h"
#include "platform/input/Input.h"

using namespace apex;

void BackToMenu::Fields(FieldVisitor& f) {
    f("scene", scene);
    f("buttonR", buttonR);
    f("buttonStyle", buttonStyle);
    f("label", label);
}

void BackToMenu::Leave() {
    // One load per way out, however many presses the frame held.
    if (leaving_) return;
    // Not cleared again in this class, so once a load has been asked for, later presses of key or
    // button do nothing.
    leaving_ = true;
    SendToMainCamera(engine(), msg::Click);
    ResumeGame(engine());
    LoadSceneNamed(engine(), scene);
}

void BackToMenu::OnFrame() {
    if (const InputState* in = engine().Get<InputState>())
        if (in->GetKeyDown("escape")) Leave();
}

void BackToMenu::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    ScaleGuiToVirtualScreen(*gui, 1280, 800);
    if (gui->Button(buttonR, label, buttonStyle)) Leave();
}
