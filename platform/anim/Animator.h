#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

namespace apex {

// A node of a blend tree: one clip, a blend of children along a real parameter, or a choice
// between two children by a flag.
struct BlendNode {
    enum class Kind { Clip, Blend1D, Flag };
    struct Child;
    Kind kind = Kind::Clip;
    std::string clip;       // Clip: the clip's name
    std::string parameter;  // Blend1D: a real; Flag: a flag
    // Blend1D: by rising threshold; between two thresholds the two are mixed linearly, outside
    // the range the nearest has it all. Flag: [0] while false, [1] while true.
    std::vector<Child> children;
    float fade = 0.25f;  ///< s, how long a Flag takes to switch over
};
struct BlendNode::Child {
    float threshold = 0;
    BlendNode node;
};

// What an Animator plays: its parameters with their starting values and the blend tree.
// Content file: NAME.controller.json
//   {"parameters": {"speed": 0.0, "grounded": true},
//    "tree": {"flag": "grounded", "fade": 0.25,
//             "false": {"clip": "InAir"},
//             "true": {"blend": "speed", "children": [[0, {"clip": "Seated"}],
//                                                      [60, {"clip": "Ride"}]]}}}
// A number is a real parameter, true or false a flag.
class AnimatorController : public Asset {
    APEX_ASSET(AnimatorController)
  public:
    using Asset::Asset;
    std::map<std::string, float, std::less<>> reals;
    std::map<std::string, bool, std::less<>> flags;
    BlendNode tree;
};

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };

// Bends root -> mid -> end (upper limb, lower limb, hand or foot) so that `end` lands on `target`
// (world), or as near as the limb's length allows, keeping the plane the limb bends in; with a
// straight limb it bends towards `bendHint` (a world direction). `weight` 0..1 moves the goal from
// where the end is now. Returns the distance left between end and target (m).
float SolveTwoBoneIK(Transform& root, Transform& mid, Transform& end, const Vec3& target,
                     float weight = 1, const Vec3& bendHint = Vec3(0, 0, 1));
// The same bend without measuring what is left: that would pose the limb's world matrices
// again, which a caller that only bends (every frame, every limb) never reads.
void BendTwoBoneIK(Transform& root, Transform& mid, Transform& end, const Vec3& target,
                   float weight = 1, const Vec3& bendHint = Vec3(0, 0, 1));

// The animation controller: named real and flag parameters decide the weights of a blend of
// clips, which pose the parts below its object once every late frame; then its IK passes may set
// hand and foot goals, which two-bone IK reaches on the limbs named by the *Hand/*Foot fields
// (each the end bone; its parent and grandparent are the lower and upper limb).
// Each pose starts from the parts' poses when first posed. Switched off (disabled), it leaves the
// parts where they are.
class Animator : public Component {
    APEX_COMPONENT(Animator)
  public:
    AnimatorController* controller = nullptr;
    std::vector<AnimationClip*> clips;  // the clips the tree names
    float speed = 1;                    // how fast the clips run
    Transform* leftHand = nullptr;
    Transform* rightHand = nullptr;
    Transform* leftFoot = nullptr;
    Transform* rightFoot = nullptr;

    void Fields(FieldVisitor& f) override {
        f("controller", controller);
        f("clips", clips);
        f("speed", speed);
        f("leftHand", leftHand);
        f("rightHand", rightHand);
        f("leftFoot", leftFoot);
        f("rightFoot", rightFoot);
    }

    // Parameters; an unknown name or a parameter of the other kind is an error line in the log
    // (once per name) and changes nothing.
    void SetFloat(std::string_view name, float v);
    void SetBool(std::string_view name, bool v);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // The weight each clip had in the last pose (clips of weight 0 left out).
    const std::map<std::string, float, std::less<>>& ClipWeights() const { return weights_; }
    // Works the weights out for the parameters as they are now, without posing (fades of flags
    // are taken as finished).
    std::map<std::string, float, std::less<>> TargetWeights() const;

    // --- IK, only inside an IK pass: goals start each pass at weight 0, on the animated pose ---
    void SetIKPositionWeight(IKGoal g, float w);
    void SetIKRotationWeight(IKGoal g, float w);
    void SetIKPosition(IKGoal g, const Vec3& worldPosition);
    void SetIKRotation(IKGoal g, const Quat& worldRotation);
    Vec3 GetIKPosition(IKGoal g) const;
    float GetIKPositionWeight(IKGoal g) const;

    // A pass runs every late frame after the pose, while this and its owner are enabled.
    using IKPass = std::function<void(Animator&)>;
    void AddIKPass(const Component* owner, IKPass pass);
    void RemoveIKPass(const Component* owner);
    // Expires when this animator goes: an owner that may outlive it (or go after it, as a whole
    // scene is torn down) checks it before removing its pass.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

    // Poses the parts now for dt seconds more of clip time (tests, tools); the late frame does it.
    void Evaluate(float dt);

  protected:
    void OnCreate() override;
    void OnLateFrame() override;

  private:
    struct Goal {
        float positionWeight = 0, rotationWeight = 0;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    struct Pass {
        const Component* owner;
        IKPass run;
    };
    void Reset();
    void Blend(float dt);
    void Collect(const BlendNode& n, float w, bool smooth,
                 std::map<std::string, float, std::less<>>& out) const;
    void Warn(std::string_view name, const char* what) const;
    Transform* EndOf(IKGoal g) const;
    void RunIK();

    const AnimatorController* loaded_ = nullptr;
    std::map<std::string, float, std::less<>> reals_;
    std::map<std::string, bool, std::less<>> flags_;
    mutable std::map<const BlendNode*, float> flagBlend_;  // how far each Flag is towards true
    std::map<std::string, float, std::less<>> weights_;
    std::map<std::string, float, std::less<>> times_;  ///< s, per clip
    std::array<Goal, 4> goals_{};
    // The parts' local poses when first posed: every pose starts from them, so what physics or
    // IK did to a part while the controller was off does not stay.
    struct Rest {
        Transform* t;
        Vec3 position;
        Quat rotation;
    };
    std::vector<Rest> rest_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
    std::vector<Pass> passes_;
    bool inPass_ = false;
    mutable std::set<std::string, std::less<>> warned_;
    std::set<std::string, std::less<>> warnedParts_;
};

// Reads a NAME.controller.json file; throws std::runtime_error naming the file and the fault.
std::unique_ptr<AnimatorController> LoadAnimatorController(const std::string& name,
                                                           const std::filesystem::path& file);

}  // namespace apex
