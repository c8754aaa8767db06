#pragma once
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// One control of the settings panel: the music toggle, or the tilt or touch steering toggle.
// The music setting is saved before the music player hears of it; the steering choice is
// saved for the panel only (races take theirs from the main menu).
class SettingScript : public apex::Component {
    APEX_COMPONENT(SettingScript)
  public:
    bool isAudio = false;
    apex::UiToggle* AudioToggle = nullptr;
    int AudioValue = 0;  ///< 1 music on, 0 off
    bool isControls = false;
    bool isSensor = false;
    apex::UiToggle* SensoToggle = nullptr;
    bool isTouch = false;
    apex::UiToggle* TouchToggle = nullptr;
    bool isGraphics = false;
    apex::GameObject* MusicManager = nullptr;  ///< looked up when a music toggle is enabled

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();
    void ChangeMusic();

  protected:
    void OnEnable() override;

  private:
    void TellMusicPlayer(bool mute);
};
