/*
 * Mixes weighted clip samples into one local pose per part. A first pass over the clips gathers a
 * weighted position sum and a running mean rotation for the parts they move; a second writes the
 * parts. The writing waits until all clips are in, because a total weight below 1 is filled up
 * from the pose the part still has.
 */
#include "platform/anim/PoseBlend.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace apex {

namespace {

struct Key {
    int i0, i1;
    float u;
};

// Finds the keys around t and how far it lies between them; before the first or after the last
// key, that key holds. Times must rise and not be empty. For keys at 0, 0.5 and 1, t = 0.75 gives
// keys 1 and 2 with u = 0.5.
Key KeyAt(const std::vector<float>& times, float t) {
    const int n = int(times.size());
    if (n == 1 || t <= times[0]) return {0, 0, 0};
    if (t >= times[n - 1]) return {n - 1, n - 1, 0};
    const int i1 = int(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const int i0 = i1 - 1;
    const float span = times[i1] - times[i0];
    return {i0, i1, span > 0 ? (t - times[i0]) / span : 0};
}

// One part's pose from every clip that moves it this frame, before it is written.
struct Blend {
    Transform* target;
    // The position is a plain sum until it is written, while the rotation is a finished mean at
    // every step.
    Vec3 position{0, 0, 0};
    float positionWeight = 0;
    Quat rotation{1, 0, 0, 0};
    float rotationWeight = 0;
};

}  // namespace

Quat ShortSlerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

void BlendPose(Component& owner, const std::vector<ClipSample>& samples,
               std::set<std::string, std::less<>>& warned) {
    // Reused from call to call: posing runs every frame and must not allocate there.
    static thread_local std::vector<Blend> blends;
    blends.clear();
    // The reference it returns may dangle once another part is added, so it is used for one track
    // and then dropped.
    auto blendOf = [&](Transform* t) -> Blend& {
        for (Blend& b : blends)
            if (b.target == t) return b;
        blends.push_back({t});
        return blends.back();
    };
    Transform& root = owner.transform();
    for (const ClipSample& s : samples) {
        if (!s.clip || s.weight <= 0) continue;
        const float t = std::clamp(s.time, 0.0f, s.clip->length);
        for (const AnimationClip::Track& track : s.clip->tracks) {
            Transform* target = track.path.empty() ? &root : root.Find(track.path);
            if (!target) {
                if (warned.insert(track.path).second)
                    owner.log().Warning(std::string(owner.TypeName()) + " on \"" +
                                        owner.gameObject().name() + "\": clip \"" + s.clip->name() +
                                        "\" moves \"" + track.path + "\", which is not there");
                continue;
            }
            if (track.position.empty() && track.rotation.empty()) continue;
            const Key k = KeyAt(track.times, t);
            Blend& b = blendOf(target);
            if (!track.position.empty()) {
                const Vec3 p = glm::mix(track.position[k.i0], track.position[k.i1], k.u);
                b.position += s.weight * p;
                b.positionWeight += s.weight;
            }
            if (!track.rotation.empty()) {
                // The index comes from the track's address, so the loop must go by reference, not
                // by copy.
                const size_t at = size_t(&track - s.clip->tracks.data());
                const Quat q = ShortSlerp(s.clip->TurnAt(at, k.i0), s.clip->TurnAt(at, k.i1), k.u);
                const float before = b.rotationWeight;
                b.rotationWeight += s.weight;
                // A running mean: weights 0.5, 0.25 and 0.25 enter with shares 1, 1/3 and 1/4. The
                // first rotation is taken whole, so the identity it starts from does not count.
                b.rotation =
                    before == 0 ? q : ShortSlerp(b.rotation, q, s.weight / b.rotationWeight);
            }
        }
    }
    for (const Blend& b : blends) {
        Transform& t = *b.target;
        if (b.positionWeight > 0) {
            const float w = b.positionWeight;
            // At 1 or more the sum is divided back to a mean. Below that the part's own pose fills
            // the gap: a clip at 4 with weight 0.25 over a part at 8 gives 6 + 1 = 7.
            t.SetLocalPosition(w >= 1 ? b.position / w : t.localPosition() * (1 - w) + b.position);
        }
        if (b.rotationWeight > 0) {
            const float w = b.rotationWeight;
            t.SetLocalRotation(w >= 1 ? b.rotation : ShortSlerp(t.localRotation(), b.rotation, w));
        }
    }
}

}  // namespace apex
