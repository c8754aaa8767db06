/*
 * Plays clips through OpenAL for the scene's audio sources, and reads and writes 16-bit PCM .wav
 * files. A source that attaches to a system gets one main voice there, while one-shots borrow
 * voices from a fixed pool shared by the sources. Calls on a source change voice state and the AL
 * source at once; EndFrame then pushes current volume, pitch and loop settings and, on the
 * loopback device, mixes the frame's share of sound. Without a device the same states run on a
 * countdown of clip seconds. Systems, sources and clips point at one another, so whichever goes
 * first has to unhook itself from the others.
 */
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include "platform/scene/Registry.h"

namespace apex {

// One playing sound: a source's clip, or a one-shot from the shared pool.
struct AudioVoice {
    // Paused is set by a source's own Pause and outlasts the global pause; Held voices are the
    // ones SetPaused(false) sets going again.
    enum class State { Stopped, Playing, Paused, Held };  // Held: by the global pause
    ALuint al = 0;
    AudioSource* owner = nullptr;
    const AudioClip* clip = nullptr;
    State state = State::Stopped;
    bool oneShot = false;
    float volumeScale = 1;
    double left = 0;      // without a device: clip seconds still to play
    uint64_t serial = 0;  // start order; a full pool reuses the oldest one-shot
};

namespace {

// The loopback mix is only listened to by tests, so a low rate keeps headless races cheap.
constexpr int kMixRate = 11025;
// With sixteen one-shots busy, the seventeenth cuts off the one that started first.
constexpr int kOneShots = 16;
constexpr int kMixChunk = 4096;  // frames per render call

// Clips outlive or predecease audio systems in any order; each side tells the other.
std::vector<AudioSystem*>& LiveSystems() {
    // Built on first use, so a clip destroyed before any system exists simply finds an empty list.
    static std::vector<AudioSystem*> live;
    return live;
}

// OpenAL needs a pitch above zero, and the countdown without a device needs one to make progress:
// a pitch of 0 or -1 becomes 0.01.
float PitchOf(const AudioSource& s) {
    return std::clamp(s.pitch, 0.01f, 8.0f);
}

// OpenAL refuses a negative gain, hence the floor at 0. There is no ceiling: volume 0.5 with scale
// 3 gives 1.5.
float GainOf(const AudioSource& s, float scale) {
    return s.mute ? 0.0f : std::max(0.0f, s.volume * scale);
}

// No sound card is no fault: the game says so in one line of its own. OpenAL Soft and the
// ALSA library it loads would otherwise print their failed probes to the console as errors.
#ifndef __EMSCRIPTEN__  // a browser has Web Audio underneath, and no dlopen
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietAudioLibraries() {
    // Read when OpenAL first opens a device; a value the user set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__
    // libasound keeps its error handler process-wide; it stays loaded for OpenAL to use.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Looked up by name at run time, so this code needs no link against libasound and carries on
    // where the library is absent.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&SilentAlsa);
#endif
}

}  // namespace

struct AudioSystem::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double carry = 0;  // part of a sample frame not rendered yet
    std::vector<int16_t> mix;
    float peak = 0;
    bool paused = false;
    std::vector<AudioSource*> sources;
    // Held by pointer because a source keeps the address of its voice while this vector grows and
    // shrinks.
    std::vector<std::unique_ptr<AudioVoice>> mains;
    // Sized once in the constructor; the references FreeShot hands out rely on it not growing
    // afterwards.
    std::vector<AudioVoice> shots;
    // One AL buffer per clip, made at its first start on a device and shared by the voices that
    // play it. The clip's destructor or the system's frees it.
    std::unordered_map<const AudioClip*, ALuint> buffers;
    std::vector<Played> history;
    uint64_t serial = 0;

    // Several systems may live at once (tests); AL calls go to the current context.
    void Bind() {
        // Does nothing without a context, so callers need not test for one first.
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // On failure device and context are both null again, which lets the constructor go on without
    // a device.
    bool OpenLoopback() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !render) return false;
        device = open(nullptr);
        if (!device) return false;
        // The format must agree with what Render expects in `mix`: interleaved stereo, 16 bits per
        // sample. The list ends with 0.
        const ALCint attrs[] = {ALC_FREQUENCY,
                                kMixRate,
                                ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_SHORT_SOFT,
                                0};
        context = alcCreateContext(device, attrs);
        if (!context) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        loopback = true;
        mix.resize(size_t(kMixChunk) * 2);
        return true;
    }

    // Leaves either both device and context set or neither, so later code can test the device
    // alone.
    bool OpenDevice() {
        QuietAudioLibraries();
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        if (context) return true;
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }

    // The caller must have bound this system's context. The size is in bytes, two per mono sample:
    // 11025 samples make 22050 bytes.
    ALuint BufferOf(AudioClip& c) {
        auto it = buffers.find(&c);
        if (it != buffers.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, c.samples.data(), ALsizei(c.samples.size() * 2),
                     c.sampleRate);
        buffers[&c] = b;
        return b;
    }

    // Copies the owner's live settings to the AL source. Start calls it before playing and
    // EndFrame calls it again, so a volume changed mid-sound is heard. One-shots ignore the
    // owner's loop flag; looping would keep their pool voice busy.
    void Props(AudioVoice& v) {
        if (!v.al || !v.owner) return;
        alSourcef(v.al, AL_GAIN, GainOf(*v.owner, v.volumeScale));
        alSourcef(v.al, AL_PITCH, PitchOf(*v.owner));
        alSourcei(v.al, AL_LOOPING, !v.oneShot && v.owner->loop ? AL_TRUE : AL_FALSE);
    }

    bool Looping(const AudioVoice& v) const { return !v.oneShot && v.owner && v.owner->loop; }

    // Catches up with the device: a voice that has played out is stopped.
    bool Sounding(AudioVoice& v) {
        // A sound held by the global pause still counts as playing, so isPlaying does not flip
        // when the game pauses.
        if (v.state == AudioVoice::State::Held) return true;
        if (v.state != AudioVoice::State::Playing) return false;
        if (device) {
            Bind();
            ALint st = AL_STOPPED;
            alGetSourcei(v.al, AL_SOURCE_STATE, &st);
            // The end of a sound is noticed here, when somebody asks, rather than through a
            // callback. A looping AL source does not reach this state by itself.
            if (st == AL_STOPPED) v.state = AudioVoice::State::Stopped;
        } else if (v.left <= 0 && !Looping(v)) {
            v.state = AudioVoice::State::Stopped;
        }
        return v.state == AudioVoice::State::Playing;
    }

    // Begins the clip from its start on this voice, replacing what the voice played before. The
    // owner must already be set, since Props takes gain and pitch from it.
    void Start(AudioVoice& v, AudioClip& c, float volumeScale) {
        v.clip = &c;
        v.volumeScale = volumeScale;
        v.serial = ++serial;
        v.left = c.length();
        if (c.samples.empty()) {
            v.state = AudioVoice::State::Stopped;
            return;
        }
        // A sound started during the global pause waits as Held and is first heard when the pause
        // ends.
        v.state = paused ? AudioVoice::State::Held : AudioVoice::State::Playing;
        if (!device) return;
        Bind();
        if (!v.al) {
            alGenSources(1, &v.al);
            // Relative to the listener and left at the default position, the source sits on the
            // listener itself, so distance and direction do not alter the sound.
            alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);
        }
        // OpenAL refuses to change the buffer of a source that is playing or paused, so the stop
        // has to come first.
        alSourceStop(v.al);
        alSourcei(v.al, AL_BUFFER, ALint(BufferOf(c)));
        Props(v);
        alSourcePlay(v.al);
        if (paused) alSourcePause(v.al);
    }

    void Stop(AudioVoice& v) {
        if (v.al) {
            Bind();
            alSourceStop(v.al);
        }
        v.state = AudioVoice::State::Stopped;
    }

    // Sounding comes first so that a voice that has just played out becomes Stopped. Marked Paused
    // instead, it would play again from the start on Resume. A Held voice is already paused in
    // OpenAL, so only its state changes.
    void Pause(AudioVoice& v, AudioVoice::State as) {
        if (!Sounding(v)) return;
        if (v.al && v.state == AudioVoice::State::Playing) {
            Bind();
            alSourcePause(v.al);
        }
        v.state = as;
    }

    // Un-pausing a source during the global pause only moves the voice to Held; SetPaused(false)
    // starts it later. On a paused AL source, alSourcePlay continues from where it stopped.
    void Resume(AudioVoice& v) {
        if (paused) {
            v.state = AudioVoice::State::Held;
            return;
        }
        if (v.al) {
            Bind();
            alSourcePlay(v.al);
        }
        v.state = AudioVoice::State::Playing;
    }

    // A paused voice is not free, because its source may still resume it. If no voice is free, the
    // one with the lowest serial is stopped and reused, even if it is paused or held. The caller
    // sets the new owner.
    AudioVoice& FreeShot() {
        AudioVoice* oldest = &shots.front();
        for (AudioVoice& v : shots) {
            if (!Sounding(v) && v.state != AudioVoice::State::Paused) return v;
            if (v.serial < oldest->serial) oldest = &v;
        }
        Stop(*oldest);
        return *oldest;
    }

    // Covers the shared pool only; callers handle the main voice themselves. A pool voice keeps
    // its owner after it ends, so `f` may be given stopped voices too.
    template <class F>
    void ForVoicesOf(const AudioSource& s, F&& f) {
        for (AudioVoice& v : shots)
            if (v.owner == &s) f(v);
    }

    // Advances the loopback device by the given time and records the loudest sample. The fraction
    // of a sample frame is carried over so that rounding does not add up: at 1/60 s a frame is
    // worth 183.75, so four frames render 183, 184, 184 and 184, which is 735 in all.
    void Render(double seconds) {
        peak = 0;
        if (!loopback) return;
        carry += seconds * kMixRate;
        auto frames = int64_t(carry);
        carry -= double(frames);
        Bind();
        int maxSample = 0;
        while (frames > 0) {
            // `mix` holds kMixChunk stereo frames, so longer spans go in pieces: 10000 becomes
            // 4096, 4096 and 1808.
            const int n = int(std::min<int64_t>(frames, kMixChunk));
            render(device, mix.data(), n);
            // Widened to int before abs, since 32768 does not fit in 16 bits.
            for (int i = 0; i < n * 2; ++i) maxSample = std::max(maxSample, std::abs(int(mix[i])));
            frames -= n;
        }
        peak = float(maxSample) / 32767.0f;
    }

    // Clearing `al` makes a second call harmless and has Props skip the voice.
    void FreeVoice(AudioVoice& v) {
        if (v.al) {
            Bind();
            alSourceStop(v.al);
            alDeleteSources(1, &v.al);
            v.al = 0;
        }
        v.state = AudioVoice::State::Stopped;
    }
};

// --- the clip ---

AudioClip::~AudioClip() {
    // Each system that played the clip on a device has a buffer of its own for it, so all live
    // systems are visited.
    for (AudioSystem* s : LiveSystems()) {
        AudioSystem::Impl& m = *s->impl_;
        auto it = m.buffers.find(this);
        if (it == m.buffers.end()) continue;
        m.Bind();
        // A buffer still attached to a source cannot be freed.
        auto detach = [&](AudioVoice& v) {
            if (v.clip != this) return;
            m.Stop(v);
            if (v.al) alSourcei(v.al, AL_BUFFER, 0);
            v.clip = nullptr;
        };
        for (auto& v : m.mains) detach(*v);
        for (auto& v : m.shots) detach(v);
        alDeleteBuffers(1, &it->second);
        m.buffers.erase(it);
    }
}

// --- the system ---

AudioSystem::AudioSystem(Engine& e, bool headless, bool silent, bool quiet)
    : impl_(std::make_unique<Impl>(e)) {
    // Tries the sound card first unless headless, then the loopback device. `silent` skips both,
    // and `quiet` also drops the warning about having no device.
    Impl& m = *impl_;
    bool open = !silent && !headless && m.OpenDevice();
    if (!open && !silent) {
        open = m.OpenLoopback();
        if (open && !headless) e.log().Info("audio: no sound card; mixing on the loopback device");
    }
    if (!open && !quiet) e.log().Warning("audio: no device; running silent");
    m.shots.resize(kOneShots);
    for (AudioVoice& v : m.shots) v.oneShot = true;
    LiveSystems().push_back(this);
}

// The caller owns the system, while the engine is given a plain pointer as service and subsystem.
// The destructor withdraws both, so the engine must outlive the system.
std::unique_ptr<AudioSystem> AudioSystem::Create(Engine& e, bool headless, bool silent) {
    std::unique_ptr<AudioSystem> s(new AudioSystem(e, headless, silent));
    e.Provide<AudioSystem>(s.get());
    e.AddSubsystem(s.get());
    return s;
}

// Opens no device and logs no warning; voices still go through their states on the countdown.
std::unique_ptr<AudioSystem> AudioSystem::CreateUnheard(Engine& e) {
    std::unique_ptr<AudioSystem> s(new AudioSystem(e, true, true, true));
    e.Provide<AudioSystem>(s.get());
    e.AddSubsystem(s.get());
    return s;
}

AudioSystem::~AudioSystem() {
    Impl& m = *impl_;
    std::erase(LiveSystems(), this);
    // Another system may have been provided since, and that one must stay in place.
    if (m.engine.Get<AudioSystem>() == this) m.engine.Provide<AudioSystem>(nullptr);
    m.engine.RemoveSubsystem(this);
    for (AudioSource* s : m.sources) {
        // With these cleared, later calls on the source return early, or attach it to whichever
        // system the engine then provides.
        s->system_ = nullptr;
        s->voice_ = nullptr;
    }
    // The order matters: sources go before the buffers they hold, buffers before the context, and
    // the context is made non-current and destroyed before its device closes.
    for (auto& v : m.mains) m.FreeVoice(*v);
    for (auto& v : m.shots) m.FreeVoice(v);
    m.Bind();
    for (auto& [clip, buffer] : m.buffers) alDeleteBuffers(1, &buffer);
    if (m.context) {
        if (alcGetCurrentContext() == m.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m.context);
    }
    if (m.device) alcCloseDevice(m.device);
}

void AudioSystem::SetPaused(bool p) {
    Impl& m = *impl_;
    if (p == m.paused) return;
    // Set before the voices are visited, because Resume reads it and would otherwise put them
    // straight back to Held.
    m.paused = p;
    // Touches only Playing voices on the way in and Held ones on the way out, so voices paused by
    // their own source stay paused.
    auto apply = [&](AudioVoice& v) {
        if (p && v.state == AudioVoice::State::Playing)
            m.Pause(v, AudioVoice::State::Held);
        else if (!p && v.state == AudioVoice::State::Held)
            m.Resume(v);
    };
    for (auto& v : m.mains) apply(*v);
    for (auto& v : m.shots) apply(v);
}

bool AudioSystem::paused() const {
    return impl_->paused;
}

const std::vector<AudioSystem::Played>& AudioSystem::History() const {
    return impl_->history;
}

bool AudioSystem::hasDevice() const {
    return impl_->device != nullptr;
}

bool AudioSystem::loopback() const {
    return impl_->loopback;
}

float AudioSystem::outputPeak() const {
    return impl_->peak;
}

void AudioSystem::EndFrame(Engine& e) {
    Impl& m = *impl_;
    // Unscaled time, so slowing or stopping game time does not slow the sound.
    const double dt = e.time().unscaledDeltaTime();
    if (m.device) {
        m.Bind();
        alListenerf(AL_GAIN, std::max(0.0f, listenerVolume));
        // Settings are pushed before Render so that this frame's mix already uses them.
        for (auto& v : m.mains) m.Props(*v);
        for (auto& v : m.shots) m.Props(v);
        m.Render(dt);
    } else {
        auto run = [&](AudioVoice& v) {
            // Counted in clip seconds: at pitch 2 a one-second clip is done after half a second. A
            // looping voice runs below zero, which Sounding ignores while the loop flag is set.
            if (v.state == AudioVoice::State::Playing && v.owner) v.left -= dt * PitchOf(*v.owner);
        };
        for (auto& v : m.mains) run(*v);
        for (auto& v : m.shots) run(v);
    }
}

// --- the source ---

AudioSystem* AudioSource::Attach() {
    // Attaching is lazy and repeatable: a source enabled before a system exists joins one at its
    // next Play or PlayOneShot.
    if (system_) return system_;
    system_ = engine().Get<AudioSystem>();
    if (!system_) return nullptr;
    AudioSystem::Impl& m = *system_->impl_;
    m.sources.push_back(this);
    m.mains.push_back(std::make_unique<AudioVoice>());
    voice_ = m.mains.back().get();
    voice_->owner = this;
    return system_;
}

void AudioSource::OnEnable() {
    Attach();
    // playOnAwake applies to the first enabling alone; enabling the source again later does not
    // replay the clip.
    if (awoken_) return;
    awoken_ = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (!system_) return;
    AudioSystem::Impl& m = *system_->impl_;
    // One-shots are cut off and disowned, because the pool outlives this source and Props would
    // otherwise read through a dangling owner.
    m.ForVoicesOf(*this, [&](AudioVoice& v) {
        m.Stop(v);
        v.owner = nullptr;
    });
    // The AL source must be released before the erase, as destroying an AudioVoice does not delete
    // it.
    m.FreeVoice(*voice_);
    std::erase_if(m.mains, [&](const auto& v) { return v.get() == voice_; });
    std::erase(m.sources, this);
    system_ = nullptr;
    voice_ = nullptr;
}

// Restarts the main voice if it is already playing. A refused call logs a warning and leaves no
// entry in the history.
void AudioSource::Play() {
    if (!Attach()) return;
    AudioSystem::Impl& m = *system_->impl_;
    if (!isActiveAndEnabled() || !clip) {
        log().Warning("AudioSource on \"" + gameObject().name() +
                      "\": " + (clip ? "cannot play while disabled" : "no clip to play"));
        return;
    }
    m.Start(*voice_, *clip, 1);
    m.history.push_back(
        {gameObject().name(), clip->name(), false, volume, pitch, engine().time().unscaledTime()});
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!Attach()) return;
    AudioSystem::Impl& m = *system_->impl_;
    if (!isActiveAndEnabled() || !c) {
        log().Warning("AudioSource on \"" + gameObject().name() +
                      "\": " + (c ? "cannot play while disabled" : "no clip for a one-shot"));
        return;
    }
    AudioVoice& v = m.FreeShot();
    // Set before Start, which reads the gain and pitch through the owner.
    v.owner = this;
    m.Start(v, *c, volumeScale);
    // Notes the volume as asked for, before muting or clamping: 0.5 with scale 0.5 is recorded as
    // 0.25.
    m.history.push_back({gameObject().name(), c->name(), true, volume * volumeScale, pitch,
                         engine().time().unscaledTime()});
}

// Silences the main voice and also the one-shots this source started.
void AudioSource::Stop() {
    if (!system_) return;
    AudioSystem::Impl& m = *system_->impl_;
    m.Stop(*voice_);
    m.ForVoicesOf(*this, [&](AudioVoice& v) { m.Stop(v); });
}

void AudioSource::Pause() {
    if (!system_) return;
    AudioSystem::Impl& m = *system_->impl_;
    m.Pause(*voice_, AudioVoice::State::Paused);
    m.ForVoicesOf(*this, [&](AudioVoice& v) { m.Pause(v, AudioVoice::State::Paused); });
}

void AudioSource::UnPause() {
    if (!system_) return;
    AudioSystem::Impl& m = *system_->impl_;
    auto resume = [&](AudioVoice& v) {
        if (v.state == AudioVoice::State::Paused) m.Resume(v);
    };
    resume(*voice_);
    m.ForVoicesOf(*this, resume);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    AudioSystem::Impl& m = *system_->impl_;
    bool on = m.Sounding(*voice_);
    // Sounding is called before `|| on` so that it runs for each voice and retires the finished
    // ones, even once the answer is known.
    m.ForVoicesOf(*this, [&](AudioVoice& v) { on = m.Sounding(v) || on; });
    return on;
}

// --- .wav files ---

namespace {

// Being noreturn, it lets LoadWav treat a failed check as the end of the function and finish
// without a return.
[[noreturn]] void Fault(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// Little-endian; the caller makes sure four bytes are there. The uint8_t casts stop a signed char
// from spreading its sign bit: bytes 44 AC 00 00 (hex) give 44100.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
}
void Put16(std::string& b, uint16_t v) {
    b.push_back(char(v & 0xff));
    b.push_back(char(v >> 8));
}

}  // namespace

// Walks the chunks, skipping unknown ones, and returns at the first data chunk. Stereo is mixed
// down to mono, the format BufferOf uploads. Problems are thrown as std::runtime_error with the
// file's path.
std::unique_ptr<AudioClip> LoadWav(const std::string& name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fault(file, "cannot be read");
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        Fault(file, "not a RIFF/WAVE file");
    int channels = 0, rate = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap: the loop condition guarantees that `body` is
        // within the file.
        if (size > b.size() - body) Fault(file, "chunk \"" + id + "\" runs past the end");
        if (id == "fmt ") {
            if (size < 16) Fault(file, "format chunk too short");
            uint16_t tag = U16(b, body);
            // The sub-format begins at byte 24 and its first two bytes hold the format tag, hence
            // at least 26 bytes.
            if (tag == 0xFFFE && size >= 26) tag = U16(b, body + 24);  // extensible: sub-format
            channels = U16(b, body + 2);
            rate = int(U32(b, body + 4));
            const int bits = U16(b, body + 14);
            if (tag != 1 || bits != 16)
                Fault(file, "only 16-bit PCM is read (format " + std::to_string(tag) + ", " +
                                std::to_string(bits) + " bits)");
            if (channels != 1 && channels != 2)
                Fault(file, std::to_string(channels) + " channels; only mono or stereo is read");
            // Also refuses rates above 2147483647, which the cast to int makes negative.
            if (rate <= 0) Fault(file, "sample rate 0");
            haveFormat = true;
        } else if (id == "data") {
            // Without a format `channels` is still 0, and the next line would divide by it.
            if (!haveFormat) Fault(file, "data before the format chunk");
            // An incomplete last frame is dropped: 10 bytes of stereo give 2 frames.
            const size_t frames = size / (2 * size_t(channels));
            std::vector<int16_t> samples(frames);
            for (size_t i = 0; i < frames; ++i) {
                const size_t p = body + i * 2 * size_t(channels);
                int v = int16_t(U16(b, p));
                // Added as int, so two loud samples cannot overflow: 30000 and 32000 average to
                // 31000.
                if (channels == 2) v = (v + int16_t(U16(b, p + 2))) / 2;
                samples[i] = int16_t(v);
            }
            return std::make_unique<AudioClip>(name, rate, std::move(samples));
        }
        // A chunk of 5 bytes is followed by one pad byte, so the next header starts 6 bytes after
        // the body.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    Fault(file, haveFormat ? "no data chunk" : "no format chunk");
}

bool WriteWav(const std::filesystem::path& file, int sampleRate,
              const std::vector<int16_t>& samples) {
    const auto bytes = uint32_t(samples.size() * 2);
    std::string b = "RIFF";
    // The size of what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus the samples.
    Put32(b, 36 + bytes);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, uint32_t(sampleRate));
    // Bytes per second, at two bytes per mono sample; the next two fields are bytes per frame and
    // bits per sample.
    Put32(b, uint32_t(sampleRate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, bytes);
    for (int16_t s : samples) Put16(b, uint16_t(s));
    std::ofstream out(file, std::ios::binary);
    out.write(b.data(), std::streamsize(b.size()));
    return bool(out);
}

void RegisterAudioAssets(AssetRegistry& assets) {
    // What LoadWav throws passes through to whoever asked for the asset.
    assets.AddLoader(".wav", [](const std::string& name, const std::filesystem::path& file) {
        return LoadWav(name, file);
    });
}

void RegisterAudioComponents(ComponentRegistry& components) {
    components.Add<AudioSource>();
    components.Add<AudioListener>();
}

}  // namespace apex
