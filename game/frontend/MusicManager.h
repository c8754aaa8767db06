#pragma once
#include "game/common/Messages.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/store/SavedStore.h"

// The background music on "MusicManager": muted from the saved "Music" setting (0 off) and
// on "MusicValue" (true mutes).
class MusicManager : public apex::Component {
    APEX_COMPONENT(MusicManager)
  public:
    bool isMute = false;
    int myVal = 1;  // the music state when nothing is saved yet

    void Fields(apex::FieldVisitor& f) override {
        f("isMute", isMute);
        f("myVal", myVal);
    }
    void Messages(apex::MessageTable& m) override { m(msg::MusicValue, &MusicManager::MusicValue); }

    // Only the sound follows; the saved setting is the settings panel's to write.
    void MusicValue(bool mute) {
        if (auto* source = gameObject().GetComponent<apex::AudioSource>()) source->mute = mute;
    }

  protected:
    void OnEnable() override {
        if (auto* store = engine().Get<apex::SavedStore>()) {
            if (store->HasKey("Music"))
                myVal = store->GetInt("Music");
            else
                store->SetInt("Music", myVal);
        }
        MusicValue(myVal == 0);
    }
};
