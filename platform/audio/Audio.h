#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

namespace apex {

class AssetRegistry;
class AudioSystem;
class ComponentRegistry;
struct AudioVoice;

// Sound samples: mono 16-bit PCM. Content files: .wav
class AudioClip : public Asset {
    APEX_ASSET(AudioClip)
  public:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
        : Asset(std::move(name)), sampleRate(sampleRate), samples(std::move(samples)) {}
    ~AudioClip() override;  // frees its buffers on every audio system still running
    int sampleRate;
    std::vector<int16_t> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0; }
    // Each audio system keeps its own device buffer of the clip, out of sight here.
};

// A sound emitter on an object. Sounds are not placed in space: every source plays at full
// volume whatever its position. Disabling the source stops it.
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

    void Play();  // from the start, also after Pause
    void Stop();  // the clip and this source's one-shots
    void Pause();
    void UnPause();
    // Overlaps whatever plays; a new one does not cut an earlier one.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);
    // The clip or one of its one-shots is sounding; also while the global pause holds them.
    bool isPlaying() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    AudioSystem* Attach();
    AudioSystem* system_ = nullptr;
    AudioVoice* voice_ = nullptr;  // owned by the system
    bool awoken_ = false;
};

// The ears of a view. Sounds are not placed in space, so it only marks which camera listens;
// a scene keeps one enabled at a time.
class AudioListener : public Component {
    APEX_COMPONENT(AudioListener)
};

// The engine's audio: OpenAL Soft on a real device, or on its loopback device (silent,
// deterministic) when headless or when there is no sound card. Pausing holds every source.
class AudioSystem : public Subsystem {
  public:
    static AudioSystem& Of(Engine& e) {
        AudioSystem* a = e.Get<AudioSystem>();
        APEX_ASSERT_MSG(a, "this engine has no AudioSystem");
        return *a;
    }
    // Makes the engine's audio, provides it and adds it to the frame. The caller keeps it and
    // destroys it before the engine; it leaves the engine as it goes.
    // headless: loopback device. Without any device the game runs silently and says so once;
    // `silent` asks for that without trying any device (a mute switch, tests).
    static std::unique_ptr<AudioSystem> Create(Engine& e, bool headless, bool silent = false);
    // A headless run that nobody listens to: no device and no mix, and nothing to say about it.
    // Sources, their state and what played are kept exactly as with a device.
    static std::unique_ptr<AudioSystem> CreateUnheard(Engine& e);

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
    bool hasDevice() const;  // a sound card or the loopback device
    bool loopback() const;
    // The loudest sample of the mix rendered in the last frame, 0..1 (loopback only).
    float outputPeak() const;

    void EndFrame(Engine&) override;  // pitch/volume/mute to the device; loopback rendering

    ~AudioSystem() override;

  private:
    friend class AudioSource;
    friend class AudioClip;
    AudioSystem(Engine& e, bool headless, bool silent, bool quiet = false);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a PCM16 .wav file (stereo is mixed down to mono); throws std::runtime_error naming the
// file and the fault.
std::unique_ptr<AudioClip> LoadWav(const std::string& name, const std::filesystem::path& file);
// Writes mono PCM16; false when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, int sampleRate,
              const std::vector<int16_t>& samples);

void RegisterAudioAssets(AssetRegistry& assets);
void RegisterAudioComponents(ComponentRegistry& components);

}  // namespace apex
