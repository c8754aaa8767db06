/*
 * Reads keyframed clips from JSON, refusing malformed files, and plays them by name with weighted
 * fades. Sync turns the clip lists into one playback state per name; Play, CrossFade and the queue
 * set weights and targets on those states. In a frame, Step moves weights, then times, then starts
 * queued clips, and Apply hands the states with weight to BlendPose. States are not erased once
 * made, which the queue and the pointers given to callers rely on.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/anim/Animator.h"
#include "platform/anim/PoseBlend.h"
#include "platform/core/JsonRead.h"
#include "platform/scene/Registry.h"

namespace apex {

// The indices are not checked, so track and key must exist and the track must have rotation keys.
// The cache is filled from a const method without a lock, so one clip must not be read from two
// threads at once.
Quat AnimationClip::TurnAt(size_t track, size_t key) const {
    const Vec3& e = tracks[track].rotation[key];
    if (turns_.size() != tracks.size()) turns_.resize(tracks.size());
    std::vector<Turn>& keys = turns_[track];
    // A changed number of keys drops the whole track's cached turns; an angle edited in place is
    // caught by the bit comparison below, which recomputes just that key.
    if (keys.size() != tracks[track].rotation.size())
        keys.assign(tracks[track].rotation.size(), {});
    Turn& t = keys[key];
    if (!t.set || std::memcmp(&t.from, &e, sizeof e) != 0) t = {e, EulerToQuat(e), true};
    return t.q;
}

namespace {

using json = nlohmann::json;

// Frames of 1/60 s add up a hair short of a clip's length or a fade's end; these absorb that.
constexpr float kEndSlack = 1e-4f;
constexpr float kWeightSlack = 1e-4f;

// Does not return, so the checks that call it can go on as if the value were good.
[[noreturn]] void Fault(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

Vec3 Vec3Of(const std::filesystem::path& file, const std::string& where, const json& j) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        Fault(file, where + ": expected [x, y, z], got " + j.dump());
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// One key per time is required, so an index into times is also valid in the key list.
std::vector<Vec3> KeysOf(const std::filesystem::path& file, const std::string& where, const json& j,
                         size_t count) {
    if (!j.is_array()) Fault(file, where + ": expected a list of [x, y, z]");
    if (j.size() != count)
        Fault(file, where + ": " + std::to_string(j.size()) + " keys for " + std::to_string(count) +
                        " times");
    std::vector<Vec3> out;
    for (size_t i = 0; i < j.size(); ++i)
        out.push_back(Vec3Of(file, where + "[" + std::to_string(i) + "]", j[i]));
    return out;
}

}  // namespace

// A fault throws before the clip is handed out, so callers get a complete clip or none. Unknown
// keys are refused as well: a misspelt "loop" would otherwise leave the default in force
// unnoticed.
std::unique_ptr<AnimationClip> LoadAnimationClip(const std::string& name,
                                                 const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fault(file, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    json doc;
    try {
        doc = ReadJson(text.str());
    } catch (const JsonReadError& e) {
        // Rethrown through Fault so that the message names the file, which the parser's own error
        // is not given.
        Fault(file, std::string("not a JSON object (") + e.what() + ")");
    }
    if (!doc.is_object()) Fault(file, "not a JSON object");
    for (const auto& [k, v] : doc.items())
        if (k != "length" && k != "loop" && k != "tracks") Fault(file, "unknown key \"" + k + "\"");

    auto clip = std::make_unique<AnimationClip>(name);
    // Tested after narrowing to float, so a value like 1e-50, which becomes 0, is refused too.
    if (!doc.contains("length") || !doc["length"].is_number() || !(doc["length"].get<float>() > 0))
        Fault(file, "\"length\" must be a number of seconds above 0");
    clip->length = doc["length"].get<float>();
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) Fault(file, "\"loop\" must be true or false");
        clip->loop = doc["loop"].get<bool>();
    }
    // A missing list is accepted and gives a clip that moves nothing but still has a length to
    // play through.
    const json tracks = doc.value("tracks", json::array());
    if (!tracks.is_array()) Fault(file, "\"tracks\" must be a list");
    for (size_t ti = 0; ti < tracks.size(); ++ti) {
        const json& t = tracks[ti];
        const std::string where = "track " + std::to_string(ti);
        if (!t.is_object()) Fault(file, where + ": expected an object");
        for (const auto& [k, v] : t.items())
            if (k != "path" && k != "times" && k != "position" && k != "rotation")
                Fault(file, where + ": unknown key \"" + k + "\"");
        AnimationClip::Track track;
        if (t.contains("path")) {
            if (!t["path"].is_string()) Fault(file, where + ": \"path\" must be text");
            track.path = t["path"].get<std::string>();
        }
        if (!t.contains("times") || !t["times"].is_array() || t["times"].empty())
            Fault(file, where + ": \"times\" must be a list of at least one time");
        for (const json& k : t["times"]) {
            if (!k.is_number()) Fault(file, where + ": times must be numbers, got " + k.dump());
            const float v = k.get<float>();
            // Equal neighbours pass and a step back does not: 0, 0.5, 0.5, 1 loads, while 0, 0.5,
            // 0.4 is refused. Times are not compared with the clip's length.
            if (!track.times.empty() && v < track.times.back())
                Fault(file, where + ": times go backwards at " + k.dump());
            track.times.push_back(v);
        }
        if (t.contains("position"))
            track.position = KeysOf(file, where + " position", t["position"], track.times.size());
        if (t.contains("rotation"))
            track.rotation = KeysOf(file, where + " rotation", t["rotation"], track.times.size());
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

void RegisterAnimAssets(AssetRegistry& assets) {
    assets.AddLoader(".clip.json", [](const std::string& name, const std::filesystem::path& file) {
        return LoadAnimationClip(name, file);
    });
    assets.AddLoader(".controller.json",
                     [](const std::string& name, const std::filesystem::path& file) {
                         return LoadAnimatorController(name, file);
                     });
}

void RegisterAnimComponents(ComponentRegistry& components) {
    components.Add<Animation>();
    components.Add<Animator>();
}

// --- the player ---

void Animation::OnCreate() {
    Sync();
}

void Animation::OnStart() {
    Sync();
    if (playAutomatically && clip) Play(clip->name());
}

// Entry 0 stands for the default clip and entry i for clips[i - 1], so two listed clips make n =
// 3. Names are compared along with pointers, so a renamed clip is noticed too.
void Animation::Sync() {
    // Clips may be added after creation (code that builds a rider), so look each time.
    auto at = [&](size_t i) { return i == 0 ? clip : clips[i - 1]; };
    const size_t n = clips.size() + 1;
    bool same = synced_.size() == n;
    for (size_t i = 0; same && i < n; ++i)
        same = synced_[i].clip == at(i) && (!at(i) || synced_[i].name == at(i)->name());
    if (same) return;
    synced_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        AnimationClip* c = at(i);
        synced_[i].clip = c;
        synced_[i].name = c ? c->name() : std::string();
        // A known name keeps its clip and its playback. The default clip therefore wins over a
        // listed one of the same name when both are new, and a clip taken off the list can still
        // be played.
        if (c && !states_.count(c->name())) states_[c->name()].clip = c;
    }
}

// The pointer stays good while clips are added, because map entries do not move.
Animation::State* Animation::operator[](std::string_view name) {
    Sync();
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

Animation::State* Animation::Ask(const char* verb, std::string_view name) {
    // Recorded before the lookup, so the history also holds requests that failed.
    history_.push_back(std::string(verb) + " " + std::string(name));
    State* s = (*this)[name];
    if (!s)
        log().Error("Animation on \"" + gameObject().name() + "\": " + verb +
                    " of unknown clip \"" + std::string(name) + "\"");
    return s;
}

namespace {
// Rewinds the clip but leaves speed alone, so a speed set by a caller survives a stop and the next
// Play.
void StopState(Animation::State& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.targetWeight = 0;
    s.fadeRate = 0;
    s.completed = false;
}

// Moves the weight toward `target` over `fade` seconds; at once when fade is 0.
void FadeTo(Animation::State& s, float target, float fade) {
    s.targetWeight = target;
    if (fade > 0) {
        // The rate is that of a full swing from 0 to 1: a fade of 0.5 s gives 2 per second, so a
        // weight already at 0.5 arrives after 0.25 s.
        s.fadeRate = 1 / fade;
    } else {
        s.weight = target;
        s.fadeRate = 0;
        if (target <= 0) StopState(s);
    }
}
}  // namespace

// Clips already fading out are included, so they take on the new fade's rate.
void Animation::FadeOthers(const State* keep, float fade) {
    for (auto& [n, s] : states_)
        if (&s != keep && s.enabled) FadeTo(s, 0, fade);
}

// The named clip is stopped with the rest, so playing it again restarts it from 0. An unknown name
// returns before the queue or any state is touched.
bool Animation::Play(std::string_view name) {
    State* s = Ask("Play", name);
    if (!s) return false;
    queue_.clear();
    for (auto& [n, o] : states_) StopState(o);
    s->enabled = true;
    s->weight = s->targetWeight = 1;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    State* s = Ask("CrossFade", name);
    if (!s) return false;
    queue_.clear();
    // A clip that is already enabled keeps its time and weight, so repeated calls do not restart
    // it, and one that was fading out climbs back from where it is.
    if (!s->enabled) {
        s->enabled = true;
        s->time = 0;
        s->weight = 0;
        s->completed = false;
    }
    FadeTo(*s, 1, fadeLength);
    FadeOthers(s, fadeLength);
    return true;
}

bool Animation::CrossFadeQueued(std::string_view name, float fadeLength, QueueMode mode) {
    if (mode == QueueMode::PlayNow) return CrossFade(name, fadeLength);
    State* s = Ask("CrossFadeQueued", name);
    if (!s) return false;
    // If nothing blocks, the clip starts within this call. Once started it blocks the queue
    // itself, so later entries wait their turn.
    queue_.push_back({std::string(name), fadeLength});
    while (!queue_.empty() && !Blocked()) StartQueued();
    return true;
}

void Animation::Stop() {
    queue_.clear();
    for (auto& [n, s] : states_) StopState(s);
}

// Also true for a clip that is fading out, since it stays enabled until its weight reaches 0.
bool Animation::IsPlaying(std::string_view name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second.enabled;
}

bool Animation::isPlaying() const {
    for (const auto& [n, s] : states_)
        if (s.enabled) return true;
    return false;
}

// A queued clip waits for every clip that plays on (not fading out) to complete.
bool Animation::Blocked() const {
    // A looping clip is complete just for the step in which it wraps, which is why Step checks the
    // queue straight after moving the times.
    for (const auto& [n, s] : states_)
        if (s.enabled && s.targetWeight > 0 && !s.completed) return true;
    return false;
}

void Animation::StartQueued() {
    // Copied because the erase destroys the entry. The lookup below needs no check: names are
    // queued after Ask has found them.
    const Queued q = queue_.front();
    queue_.erase(queue_.begin());
    State& s = states_.find(q.name)->second;
    FadeOthers(&s, q.fade);
    // Unlike CrossFade, this restarts a clip that is still enabled, so a clip can be queued to
    // follow itself.
    s.enabled = true;
    s.time = 0;
    s.completed = false;
    s.weight = 0;
    FadeTo(s, 1, q.fade);
}

void Animation::Step(float dt) {
    for (auto& [n, s] : states_) {
        if (!s.enabled || s.fadeRate <= 0) continue;
        // Clamped so a step cannot overshoot: at 0.95 with a rate of 2, a step of 0.05 s would
        // reach 1.05 and is held at 1.
        if (s.weight < s.targetWeight)
            s.weight = std::min(s.targetWeight, s.weight + dt * s.fadeRate);
        else
            s.weight = std::max(s.targetWeight, s.weight - dt * s.fadeRate);
        if (std::abs(s.weight - s.targetWeight) < kWeightSlack) {
            s.weight = s.targetWeight;
            s.fadeRate = 0;
        }
        // Runs before the times move, so a clip whose fade-out ends in this step is rewound and
        // not advanced again.
        if (s.targetWeight <= 0 && s.weight <= 0) StopState(s);
    }
    for (auto& [n, s] : states_) {
        if (!s.enabled) continue;
        const float len = s.length();
        s.time += dt * s.speed;
        if (s.clip->loop && len > 0) {
            s.completed = s.speed >= 0 ? s.time >= len - kEndSlack : s.time < 0;
            if (s.completed) {
                // For a 1 s clip, 1.01 wraps to 0.01, and -0.1 running backwards becomes 0.9. A
                // time of 0.99995 counts as wrapped through the slack, but fmod leaves it as it
                // is, so the last line moves it to 0; otherwise the next step would report a
                // second wrap.
                s.time = std::fmod(s.time, len);
                if (s.time < 0) s.time += len;
                if (s.time > len - kEndSlack) s.time = std::max(0.0f, s.time - len);
            }
        } else if (s.speed >= 0 ? s.time >= len - kEndSlack : s.time <= kEndSlack) {
            // Holds the end pose, or the first one when running backwards. A clip of length 0
            // completes here on its first step, even a looping one.
            s.time = std::clamp(s.time, 0.0f, len);
            s.completed = true;
        } else {
            // Clears the flag when a caller has moved the time back from the end.
            s.completed = false;
        }
    }
    while (!queue_.empty() && !Blocked()) StartQueued();
}

void Animation::OnFrame() {
    Sync();
    Step(time().deltaTime());
    Apply();
    // Done once-through clips stop after their last pose is on the parts; one that a queued
    // clip fades out from holds that pose until the fade is over.
    for (auto& [n, s] : states_)
        if (s.enabled && s.completed && !s.clip->loop && s.targetWeight > 0) StopState(s);
}

// Does not advance time: enable a 2 s clip, give it weight 1 and call SetNormalizedTime(0.5), and
// this poses the parts as at 1 s.
void Animation::Sample() {
    Sync();
    Apply();
}

void Animation::Apply() {
    // Shared by all players on the thread, so it must be emptied before use; clearing keeps the
    // storage for the next call.
    static thread_local std::vector<ClipSample> samples;  // no allocation in a steady frame
    samples.clear();
    for (auto& [n, s] : states_)
        if (s.enabled && s.weight > 0) samples.push_back({s.clip, s.time, s.weight});
    BlendPose(*this, samples, warned_);
}

}  // namespace apex
