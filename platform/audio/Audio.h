#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {

class AssetRegistry;

// Sound samples: mono 16-bit PCM. Content files: .wav
class AudioClip : public Asset {
    APEX_ASSET(AudioClip)
  public:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
        : Asset(std::move(name)), sampleRate(sampleRate), samples(std::move(samples)) {}
    int sampleRate;
    std::vector<int16_t> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0; }
    uint32_t alBuffer = 0;  // owned by the audio system
};

// A sound emitter on an object.
class AudioSource : public Component {
    APEX_COMPONENT(AudioSource)
  public:
    AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    void Fields(FieldVisitor& f) override {
        f("clip", clip);
        f("volume", volume);
        f("pitch", pitch);
        f("loop", loop);
        f("mute", mute);
        f("playOnAwake", playOnAwake);
    }

    void Play();
    void Stop();
    void Pause();
    // Overlaps whatever plays; a new one does not cut an earlier one.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);
    bool isPlaying() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    uint32_t alSource_ = 0;
    bool playing_ = false;  // headless bookkeeping when there is no device
    double startedAt_ = 0;
};

// The engine's audio: OpenAL Soft on a real device, or on its loopback device (silent,
// deterministic) when headless or when there is no sound card. Pausing holds every source.
class AudioSystem : public Subsystem {
  public:
    static AudioSystem& Of(Engine& e) { return *e.Get<AudioSystem>(); }
    // headless: loopback device. Without any device the game runs silently and says so once.
    static AudioSystem& Install(Engine& e, bool headless);

    void SetPaused(bool paused);  // the global audio pause
    bool paused() const;
    float listenerVolume = 1;

    // What was started, for tests: one entry per Play or PlayOneShot.
    struct Played {
        std::string object;
        std::string clip;
        bool oneShot;
        float volume;
        float pitch;
        double time;  ///< s, unscaled
    };
    const std::vector<Played>& History() const;
    bool hasDevice() const;

    void EndFrame(Engine&) override;  // pitch/volume/mute to the device; loopback rendering

    AudioSystem();
    ~AudioSystem() override;

  private:
    friend class AudioSource;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void RegisterAudioAssets(AssetRegistry& assets);

}  // namespace apex
