#pragma once
// Private to platform/anim: the pose of a weighted set of clips, shared by the clip player and
// the animation controller.
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"

namespace apex {

struct ClipSample {
    const AnimationClip* clip;
    float time;  ///< s, into the clip
    float weight;
};

// glm's slerp takes the short way round, so a blend never spins a part the long way.
Quat ShortSlerp(const Quat& a, const Quat& b, float t);

// Poses the parts below `owner`'s object. Weights adding up to less than 1 keep that share of
// the pose a part already has. Missing part paths are warned about once each (in `warned`).
void BlendPose(Component& owner, const std::vector<ClipSample>& samples,
               std::set<std::string, std::less<>>& warned);

}  // namespace apex
