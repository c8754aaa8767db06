#include "game/frontend/SettingScript.h"

#include <string>

#include "game/common/Messages.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/UiMessages.h"
#include "platform/store/SavedStore.h"

void SettingScript::Fields(apex::FieldVisitor& f) {
    f("isAudio", isAudio);
    f("AudioToggle", AudioToggle);
    f.state("AudioValue", AudioValue);
    f("isControls", isControls);
    f("isSensor", isSensor);
    f("SensoToggle", SensoToggle);
    f("isTouch", isTouch);
    f("TouchToggle", TouchToggle);
    f("isGraphics", isGraphics);
    f.state("MusicManager", MusicManager);
}

void SettingScript::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &SettingScript::OnClick);
}

void SettingScript::OnEnable() {
    // The steering toggles show the choice in force, whichever screen made it.
    if (isControls) {
        const bool tilt = TiltChosen(engine());
        if (SensoToggle) SensoToggle->isOn = tilt;
        if (TouchToggle && TouchToggle != SensoToggle) TouchToggle->isOn = !tilt;
    }
    if (!isAudio) return;
    MusicManager = engine().Find("MusicManager");
    auto* store = engine().Get<apex::SavedStore>();
    if (store && store->HasKey("Music")) {
        AudioValue = store->GetInt("Music");
    } else {
        if (store) store->SetInt("Music", 1);
        AudioValue = 1;
    }
    if (AudioToggle) AudioToggle->isOn = AudioValue == 1;
}

void SettingScript::OnClick() {
    if (isAudio) ChangeMusic();
    if (!isControls) return;
    // The two steering toggles act as one group: picking one clears the other. The choice is
    // the races' steering from now on, and at every later start.
    if (isSensor) {
        ChooseTilt(engine(), true);
        if (SensoToggle) SensoToggle->isOn = true;
        if (TouchToggle && TouchToggle != SensoToggle) TouchToggle->isOn = false;
    } else if (isTouch) {
        ChooseTilt(engine(), false);
        if (TouchToggle) TouchToggle->isOn = true;
        if (SensoToggle && SensoToggle != TouchToggle) SensoToggle->isOn = false;
    }
}

void SettingScript::ChangeMusic() {
    auto* store = engine().Get<apex::SavedStore>();
    // The toggle has flipped itself by the time a click arrives, so the state the music was in
    // is AudioValue, not the toggle: music that was on is muted, music that was off plays.
    if (AudioValue == 0) {
        if (store) store->SetInt("Music", 1);
        TellMusicPlayer(false);
        if (AudioToggle) AudioToggle->isOn = true;
        AudioValue = 1;
    } else if (AudioValue == 1) {
        AudioValue = 0;
        if (store) store->SetInt("Music", 0);
        TellMusicPlayer(true);
        if (AudioToggle) AudioToggle->isOn = false;
    } else {
        return;
    }
    log().Info(std::to_string(AudioValue));
}

void SettingScript::TellMusicPlayer(bool mute) {
    if (MusicManager)
        engine().Send(*MusicManager, msg::MusicValue, mute);
    else
        log().Warning(
            "SettingScript: no MusicManager in this scene; the music setting is only saved");
}
