#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

namespace apex {

class AssetRegistry;
class ComponentRegistry;

// A clip: keyframed local transforms of named parts below the animated object, over `length`
// seconds. Content file: NAME.clip.json
//   {"length": 1.0, "loop": true, "tracks": [
//      {"path": "Torso/Head", "times": [0, 0.5, 1],
//       "position": [[0,1,0],[0,1.1,0],[0,1,0]],      (optional)
//       "rotation": [[0,0,0],[10,0,0],[0,0,0]]}]}     (optional, Euler degrees)
// An empty path is the animated object itself.
class AnimationClip : public Asset {
    APEX_ASSET(AnimationClip)
  public:
    using Asset::Asset;
    struct Track {
        std::string path;
        std::vector<float> times;
        std::vector<Vec3> position;  // empty: not animated
        std::vector<Vec3> rotation;  // Euler degrees; empty: not animated
    };
    float length = 1;  ///< s
    bool loop = false;
    std::vector<Track> tracks;

    // A rotation key as a quaternion. Posing reads two keys of every track every frame, so
    // each key's is worked out once and kept while its angles stay the same to the bit.
    Quat TurnAt(size_t track, size_t key) const;

  private:
    struct Turn {
        Vec3 from{0};
        Quat q{1, 0, 0, 0};
        bool set = false;
    };
    mutable std::vector<std::vector<Turn>> turns_;
};

enum class QueueMode { CompleteOthers, PlayNow };

// Plays clips by name on its object, the way a legacy animation player does: Play switches at
// once, CrossFadeQueued waits for what plays now and then fades in. Clip time runs in scaled
// game time, each clip at its own speed. A non-looping clip stops at its end and leaves the
// parts in its last pose; a looping one "completes" for the queue each time it wraps.
class Animation : public Component {
    APEX_COMPONENT(Animation)
  public:
    std::vector<AnimationClip*> clips;
    AnimationClip* clip = nullptr;  // the default clip
    bool playAutomatically = true;

    void Fields(FieldVisitor& f) override {
        f("clips", clips);
        f("clip", clip);
        f("playAutomatically", playAutomatically);
    }

    // The per-clip playback state, by clip name.
    struct State {
        AnimationClip* clip = nullptr;
        float time = 0;  ///< s
        float speed = 1;
        float weight = 0;
        bool enabled = false;
        // Fade bookkeeping, the player's own.
        float targetWeight = 0;
        float fadeRate = 0;      ///< weight per second; 0: no fade under way
        bool completed = false;  // reached its end (or wrapped) in the last step
        float length() const { return clip ? clip->length : 0; }
        float normalizedTime() const { return length() > 0 ? time / length() : 0; }
        void SetNormalizedTime(float t) { time = t * length(); }
    };

    // false (and an error line in the log) when the object has no clip of that name.
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    bool CrossFadeQueued(std::string_view name, float fadeLength = 0.3f,
                         QueueMode mode = QueueMode::CompleteOthers);
    void Stop();
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // nullptr when there is no clip of that name.
    State* operator[](std::string_view name);
    // Poses the parts for the current states now, without waiting for the next frame.
    void Sample();

    // Every Play/CrossFade asked of this player, in order, for tests: "Play Crash", ...
    const std::vector<std::string>& History() const { return history_; }

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    struct Queued {
        std::string name;
        float fade;
    };
    void Apply();
    void Sync();
    void Step(float dt);
    bool Blocked() const;
    void StartQueued();
    void FadeOthers(const State* keep, float fade);
    State* Ask(const char* verb, std::string_view name);
    std::map<std::string, State, std::less<>> states_;
    // The clips (and their names) the last Sync saw: the same list has nothing new to add.
    struct Seen {
        const AnimationClip* clip;
        std::string name;
    };
    std::vector<Seen> synced_;
    std::vector<Queued> queue_;
    std::vector<std::string> history_;
    std::set<std::string, std::less<>> warned_;  // missing part paths, said once each
};

// Reads a NAME.clip.json file; throws std::runtime_error naming the file and the fault.
std::unique_ptr<AnimationClip> LoadAnimationClip(const std::string& name,
                                                 const std::filesystem::path& file);
void RegisterAnimAssets(AssetRegistry& assets);
void RegisterAnimComponents(ComponentRegistry& components);

}  // namespace apex
