/*
 * Turns three cue messages into one-shot plays on the AudioSource of the same object. The clips
 * come from the fields; click and buy play at volume 1.0, the crash cue at 0.3.
 */
#pragma once
#include "game/common/Messages.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

// The interface sound cues, on the main camera. One-shots overlap each other and the
// camera's own clip.
class PlayFX : public apex::Component {
    APEX_COMPONENT(PlayFX)
  public:
    apex::AudioClip* click = nullptr;
    apex::AudioClip* buy = nullptr;
    apex::AudioClip* crash = nullptr;

    void Fields(apex::FieldVisitor& f) override {
        f("click", click);
        f("buy", buy);
        f("crash", crash);
    }
    void Messages(apex::MessageTable& m) override {
        m(msg::Click, &PlayFX::Click);
        m(msg::Buy, &PlayFX::Buy);
        m(msg::Crash, &PlayFX::Crash);
    }

    void Click() { Play(click, 1.0f); }
    void Buy() { Play(buy, 1.0f); }
    void Crash() { Play(crash, 0.3f); }

  private:
    // The source is looked up at each play, not kept, so an object without one stays silent.
    void Play(apex::AudioClip* clip, float volume) {
        if (auto* source = gameObject().GetComponent<apex::AudioSource>())
            source->PlayOneShot(clip, volume);
    }
};
