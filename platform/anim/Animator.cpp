/*
 * Turns named parameters into a pose for the parts below an object. Setters store values; Evaluate
 * then walks the blend tree to give the clips their weights, moves flag fades and clip times on,
 * puts the parts back in their rest pose and hands the samples to BlendPose. IK runs last, because
 * it bends limbs from the pose the clips have just left. A change of the controller pointer is
 * noticed by the setters and Evaluate, which start over from the new controller's values. The
 * loader at the end builds the tree from JSON and refuses input the tree walk could not handle.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/anim/PoseBlend.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace apex {

// --- two-bone IK ---

namespace {

// Angle in radians, 0 when either vector has next to no length. Rounding can push the cosine just
// past 1, where acos gives NaN, hence the clamp.
float AngleBetween(const Vec3& u, const Vec3& v) {
    const float lu = glm::length(u), lv = glm::length(v);
    if (lu < 1e-6f || lv < 1e-6f) return 0;
    return std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0f, 1.0f));
}

// The shortest turn that takes direction u onto direction v.
Quat TurnBetween(const Vec3& u, const Vec3& v) {
    const Vec3 a = glm::normalize(u), b = glm::normalize(v);
    const Vec3 axis = glm::cross(a, b);
    const float s = glm::length(axis);
    // Sine and cosine together give atan2 the angle over the whole half turn, without the
    // precision acos loses near 0.
    const float angle = std::atan2(s, glm::dot(a, b));
    if (s < 1e-7f) return Quat(1, 0, 0, 0);  // already along it (or exactly opposite: leave it)
    return glm::angleAxis(angle, axis / s);
}

}  // namespace

void BendTwoBoneIK(Transform& root, Transform& mid, Transform& end, const Vec3& target,
                   float weight, const Vec3& bendHint) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    const Vec3 a = root.position(), b = mid.position(), c = end.position();
    // Weight moves the goal, not the joints: at 0.5 the limb is solved in full for the point
    // halfway between the end and the target.
    const Vec3 t = glm::mix(c, target, weight);
    const float lab = glm::length(b - a), lbc = glm::length(c - b);
    // The law of cosines below divides by both bone lengths, so a limb with a collapsed bone is
    // left as it is.
    if (lab < 1e-6f || lbc < 1e-6f) return;
    // The elbow or knee opens to the angle that puts the end at the target's distance.
    const float reach =
        std::clamp(glm::length(t - a), std::fabs(lab - lbc) + 1e-5f, lab + lbc - 1e-5f);
    // Law of cosines for the angle at mid. Two bones of length 1 with a reach of 1 give (1 + 1 -
    // 1) / 2 = 0.5, so 60 degrees. A target 3 away is first cut to a reach just under 2, which
    // leaves the limb almost straight.
    const float want = std::acos(
        std::clamp((lab * lab + lbc * lbc - reach * reach) / (2 * lab * lbc), -1.0f, 1.0f));
    const float now = AngleBetween(a - b, c - b);
    // A positive turn about this axis carries the lower bone further from the upper one, so want -
    // now opens the joint when positive and closes it when negative.
    Vec3 axis = glm::cross(a - b, c - b);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(bendHint, c - a);  // straight: use the hint
    if (glm::length(axis) > 1e-6f)
        mid.SetRotation(glm::angleAxis(want - now, glm::normalize(axis)) * mid.rotation());
    // Then the whole limb swings about its root onto the target.
    const Vec3 c2 = end.position();
    // Turning mid has moved the end, so its position was read again. TurnBetween normalizes both
    // directions, so neither may have zero length.
    if (glm::length(t - a) > 1e-6f && glm::length(c2 - a) > 1e-6f)
        root.SetRotation(TurnBetween(c2 - a, t - a) * root.rotation());
}

// What is left is measured to the full target, not to the weighted goal, so a weight below 1
// normally leaves a distance even when the target is in reach.
float SolveTwoBoneIK(Transform& root, Transform& mid, Transform& end, const Vec3& target,
                     float weight, const Vec3& bendHint) {
    BendTwoBoneIK(root, mid, end, target, weight, bendHint);
    return glm::length(target - end.position());
}

// --- the controller ---

void Animator::OnCreate() {
    Reset();
}

// Takes the starting values from the controller. flagBlend_ is keyed by the addresses of tree
// nodes, so entries from an earlier tree must go with it. Clip times and the rest pose are kept.
// With no controller the parameter maps stay empty, so setting any name is reported.
void Animator::Reset() {
    loaded_ = controller;
    reals_.clear();
    flags_.clear();
    flagBlend_.clear();
    if (!controller) return;
    reals_ = controller->reals;
    flags_ = controller->flags;
}

void Animator::Warn(std::string_view name, const char* what) const {
    // The set of names is shared by all kinds of message and outlives Reset: a name reported once
    // as a missing real parameter is not reported again as a missing flag.
    if (warned_.insert(std::string(name)).second)
        log().Error("Animator on \"" + gameObject().name() + "\": " + what + " \"" +
                    std::string(name) + "\"");
}

void Animator::SetFloat(std::string_view name, float v) {
    // A controller swapped in since the last frame has to be taken over first. Otherwise the value
    // would go into the old map and be lost when Evaluate resets.
    if (controller != loaded_) Reset();
    auto it = reals_.find(name);
    if (it == reals_.end()) return Warn(name, "no real parameter");
    it->second = v;
}

void Animator::SetBool(std::string_view name, bool v) {
    if (controller != loaded_) Reset();
    auto it = flags_.find(name);
    if (it == flags_.end()) return Warn(name, "no flag parameter");
    it->second = v;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = reals_.find(name);
    // The comma logs first and then yields 0, so an unknown name reads as 0.
    if (it == reals_.end()) return Warn(name, "no real parameter"), 0.0f;
    return it->second;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = flags_.find(name);
    if (it == flags_.end()) return Warn(name, "no flag parameter"), false;
    return it->second;
}

// Hands the share w down the tree and adds what reaches each clip to out, so a clip named in
// several branches gets the sum. With smooth a flag counts as far as its fade has come, without it
// as fully switched. A node lacking the children it needs drops its share.
void Animator::Collect(const BlendNode& n, float w, bool smooth,
                       std::map<std::string, float, std::less<>>& out) const {
    // Branches without weight are skipped here, which also keeps clips of weight 0 out of the
    // result.
    if (w <= 0) return;
    switch (n.kind) {
        case BlendNode::Kind::Clip:
            out[n.clip] += w;
            return;
        case BlendNode::Kind::Flag: {
            if (n.children.size() < 2) return;
            auto it = flags_.find(n.parameter);
            const bool on = it != flags_.end() && it->second;
            float u = on ? 1.0f : 0.0f;
            if (smooth) {
                auto b = flagBlend_.find(&n);
                if (b != flagBlend_.end()) u = b->second;
            }
            Collect(n.children[0].node, w * (1 - u), smooth, out);
            Collect(n.children[1].node, w * u, smooth, out);
            return;
        }
        case BlendNode::Kind::Blend1D: {
            if (n.children.empty()) return;
            auto it = reals_.find(n.parameter);
            // A parameter that is not there counts as 0, without a message.
            const float x = it == reals_.end() ? 0 : it->second;
            const auto& k = n.children;
            // Outside the range the nearest child takes the whole share. This also settles a node
            // with a single child, so the loop below has a pair to look at.
            if (x <= k.front().threshold) return Collect(k.front().node, w, smooth, out);
            if (x >= k.back().threshold) return Collect(k.back().node, w, smooth, out);
            for (size_t i = 0; i + 1 < k.size(); ++i) {
                const float t0 = k[i].threshold, t1 = k[i + 1].threshold;
                if (x > t1) continue;
                // With thresholds 0 and 60 and a value of 15, u is 0.25: the lower child gets 0.75
                // of w and the upper one 0.25.
                const float u = t1 > t0 ? (x - t0) / (t1 - t0) : 1;
                Collect(k[i].node, w * (1 - u), smooth, out);
                Collect(k[i + 1].node, w * u, smooth, out);
                return;
            }
            return;
        }
    }
}

std::map<std::string, float, std::less<>> Animator::TargetWeights() const {
    std::map<std::string, float, std::less<>> out;
    if (controller) Collect(controller->tree, 1, false, out);
    std::erase_if(out, [](const auto& kv) { return kv.second <= 0; });
    return out;
}

// The weights are cleared first, so ClipWeights is empty while there is no controller. IK passes
// still run then, on the pose the parts happen to have.
void Animator::Evaluate(float dt) {
    if (controller != loaded_) Reset();
    weights_.clear();
    if (controller) Blend(dt);
    RunIK();
}

void Animator::Blend(float dt) {
    // Flags fade over their node's time, from where they stand.
    std::vector<const BlendNode*> stack{&controller->tree};
    // Visits the whole tree, including branches that have no weight now, so a flag in a hidden
    // branch goes on fading and is up to date when the branch shows.
    while (!stack.empty()) {
        const BlendNode* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->children) stack.push_back(&c.node);
        if (n->kind != BlendNode::Kind::Flag) continue;
        auto it = flags_.find(n->parameter);
        const float target = it != flags_.end() && it->second ? 1.0f : 0.0f;
        // A flag seen for the first time starts at its target, so nothing fades in on the first
        // pose.
        auto [b, fresh] = flagBlend_.try_emplace(n, target);
        if (fresh) continue;
        // The step is the part of the fade that dt covers: 1/60 s of a 0.25 s fade is about 0.067,
        // so a full switch takes about 15 frames. A fade of 0 switches in one step.
        const float step = n->fade > 0 ? dt / n->fade : 1.0f;
        b->second = b->second < target ? std::min(target, b->second + step)
                                       : std::max(target, b->second - step);
    }
    Collect(controller->tree, 1, true, weights_);
    std::erase_if(weights_, [](const auto& kv) { return kv.second <= 0; });

    // Taken once, before the first clip is applied, from all parts below this object. Its own
    // transform is not among them, nor are parts added later.
    if (rest_.empty()) {
        std::vector<Transform*> stack(transform().children().begin(), transform().children().end());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            rest_.push_back({t, t->localPosition(), t->localRotation()});
            for (Transform* c : t->children()) stack.push_back(c);
        }
    }
    // BlendPose mixes into the pose it finds when weights add up to less than 1. Without this step
    // last frame's result would leak into the new one, and parts no clip moves would keep what IK
    // did to them.
    for (const Rest& r : rest_) {
        r.t->SetLocalPosition(r.position);
        r.t->SetLocalRotation(r.rotation);
    }
    std::vector<ClipSample> samples;
    for (AnimationClip* c : clips) {
        if (!c) continue;
        float& t = times_[c->name()];
        // Time runs on for clips without weight too, so a clip that fades in joins in mid-stride
        // instead of at its start.
        t += dt * speed;
        if (c->loop && c->length > 0) {
            t = std::fmod(t, c->length);
            // fmod keeps the sign of its input, which matters when speed is negative: -0.5 in a
            // clip of length 2 becomes 1.5.
            if (t < 0) t += c->length;
        } else {
            // A clip that does not loop holds its last pose, or its first when run backwards.
            // Loops of length 0 land here as well, as fmod by 0 would give NaN.
            t = std::clamp(t, 0.0f, c->length);
        }
        auto w = weights_.find(c->name());
        if (w != weights_.end()) samples.push_back({c, t, w->second});
    }
    for (const auto& entry : weights_) {
        // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
        const auto& name = entry.first;
        // The share of a clip missing from the list reaches no sample: a missing clip of weight
        // 0.3 leaves 0.3 of the rest pose in parts the others move.
        if (std::none_of(clips.begin(), clips.end(),
                         [&](const AnimationClip* c) { return c && c->name() == name; }))
            Warn(name, "the tree names a clip it does not have:");
    }
    BlendPose(*this, samples, warnedParts_);
}

void Animator::OnLateFrame() {
    Evaluate(time().deltaTime());
}

Transform* Animator::EndOf(IKGoal g) const {
    switch (g) {
        case IKGoal::LeftHand:
            return leftHand;
        case IKGoal::RightHand:
            return rightHand;
        case IKGoal::LeftFoot:
            return leftFoot;
        case IKGoal::RightFoot:
            return rightFoot;
    }
    return nullptr;
}

void Animator::SetIKPositionWeight(IKGoal g, float w) {
    // RunIK rebuilds the goals before its passes, so a value set outside one would be lost.
    APEX_ASSERT_MSG(inPass_, "IK goals are set inside an IK pass");
    goals_[size_t(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(IKGoal g, float w) {
    APEX_ASSERT_MSG(inPass_, "IK goals are set inside an IK pass");
    goals_[size_t(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKPosition(IKGoal g, const Vec3& p) {
    APEX_ASSERT_MSG(inPass_, "IK goals are set inside an IK pass");
    goals_[size_t(g)].position = p;
}
void Animator::SetIKRotation(IKGoal g, const Quat& q) {
    APEX_ASSERT_MSG(inPass_, "IK goals are set inside an IK pass");
    goals_[size_t(g)].rotation = q;
}
Vec3 Animator::GetIKPosition(IKGoal g) const {
    return goals_[size_t(g)].position;
}
float Animator::GetIKPositionWeight(IKGoal g) const {
    return goals_[size_t(g)].positionWeight;
}

// An owner has one pass at most: adding again replaces the old one and moves it to the end of the
// running order. Passes added without an owner share a single place in the same way.
void Animator::AddIKPass(const Component* owner, IKPass pass) {
    RemoveIKPass(owner);
    passes_.push_back({owner, std::move(pass)});
}

void Animator::RemoveIKPass(const Component* owner) {
    std::erase_if(passes_, [&](const Pass& p) { return p.owner == owner; });
}

void Animator::RunIK() {
    if (passes_.empty()) return;
    for (size_t i = 0; i < goals_.size(); ++i) {
        Goal& g = goals_[i];
        // Goals start from the animated pose, so a pass that raises a weight without setting a
        // position or rotation aims at where the limb already is.
        g = Goal{};
        if (Transform* e = EndOf(IKGoal(i))) g.position = e->position(), g.rotation = e->rotation();
    }
    inPass_ = true;
    const auto passes = passes_;  // a pass may remove itself
    // Passes share one set of goals, so a later one sees and may override what an earlier one set.
    // A pass added during the loop first runs the next time.
    for (const Pass& p : passes)
        if (!p.owner || p.owner->enabled()) p.run(*this);
    inPass_ = false;
    for (size_t i = 0; i < goals_.size(); ++i) {
        const Goal& g = goals_[i];
        Transform* e = EndOf(IKGoal(i));
        if (!e || (g.positionWeight <= 0 && g.rotationWeight <= 0)) continue;
        Transform* m = e->parent();
        Transform* r = m ? m->parent() : nullptr;
        // The solver needs the two bones above the end; a limb without them is left alone, its
        // rotation goal included.
        if (!r) continue;
        // Knees bend forward, elbows back, when the limb is straight.
        const bool foot = IKGoal(i) == IKGoal::LeftFoot || IKGoal(i) == IKGoal::RightFoot;
        const Vec3 hint = transform().TransformDirection(Vec3(0, 0, foot ? 1.0f : -1.0f));
        if (g.positionWeight > 0) BendTwoBoneIK(*r, *m, *e, g.position, g.positionWeight, hint);
        // Rotation comes after the bend, because turning the bones above carries the end round
        // with them.
        if (g.rotationWeight > 0)
            e->SetRotation(ShortSlerp(e->rotation(), g.rotation, g.rotationWeight));
    }
}

// --- the controller file ---

namespace {

using json = nlohmann::json;

[[noreturn]] void Fault(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// Builds a node and, by recursion, those below it. The parameters in c must be filled in first,
// since names are checked against them. The where text grows on the way down, as in "tree child 1
// false", so a fault points at its node. If several kinds are given, "clip" wins over "blend", and
// "blend" over "flag".
BlendNode NodeOf(const std::filesystem::path& file, const std::string& where, const json& j,
                 const AnimatorController& c) {
    if (!j.is_object()) Fault(file, where + ": expected an object");
    BlendNode n;
    if (j.contains("clip")) {
        if (!j["clip"].is_string()) Fault(file, where + ": \"clip\" must be a clip name");
        n.clip = j["clip"].get<std::string>();
        return n;
    }
    if (j.contains("blend")) {
        n.kind = BlendNode::Kind::Blend1D;
        if (!j["blend"].is_string() || !c.reals.count(j["blend"].get<std::string>()))
            Fault(file, where + ": \"blend\" must name a real parameter");
        n.parameter = j["blend"].get<std::string>();
        if (!j.contains("children") || !j["children"].is_array() || j["children"].empty())
            Fault(file, where + ": \"children\" must be a list of [threshold, node]");
        for (size_t i = 0; i < j["children"].size(); ++i) {
            const json& k = j["children"][i];
            const std::string at = where + " child " + std::to_string(i);
            if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                Fault(file, at + ": expected [threshold, node]");
            const float th = k[0].get<float>();
            // Collect searches the children in order and divides by the gap between neighbours, so
            // thresholds must rise strictly: 0, 60, 60 is refused.
            if (!n.children.empty() && th <= n.children.back().threshold)
                Fault(file, at + ": thresholds must rise");
            n.children.push_back({th, NodeOf(file, at, k[1], c)});
        }
        return n;
    }
    if (j.contains("flag")) {
        n.kind = BlendNode::Kind::Flag;
        if (!j["flag"].is_string() || !c.flags.count(j["flag"].get<std::string>()))
            Fault(file, where + ": \"flag\" must name a flag parameter");
        n.parameter = j["flag"].get<std::string>();
        if (j.contains("fade")) {
            if (!j["fade"].is_number() || j["fade"].get<float>() < 0)
                Fault(file, where + ": \"fade\" must be seconds, 0 or more");
            n.fade = j["fade"].get<float>();
        }
        if (!j.contains("false") || !j.contains("true"))
            Fault(file, where + ": a flag node needs \"false\" and \"true\"");
        // The order matters: Collect takes child 0 for false and child 1 for true. It does not
        // read the thresholds of a flag's children.
        n.children.push_back({0, NodeOf(file, where + " false", j["false"], c)});
        n.children.push_back({1, NodeOf(file, where + " true", j["true"], c)});
        return n;
    }
    Fault(file, where + ": expected \"clip\", \"blend\" or \"flag\"");
}

}  // namespace

std::unique_ptr<AnimatorController> LoadAnimatorController(const std::string& name,
                                                           const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fault(file, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    json doc;
    try {
        doc = ReadJson(text.str());
    } catch (const JsonReadError& e) {
        Fault(file, std::string("not a JSON object (") + e.what() + ")");
    }
    if (!doc.is_object()) Fault(file, "not a JSON object");
    // Refusing unknown keys turns a misspelt "parameters" into an error at once, where it would
    // otherwise pass as a controller without any.
    for (const auto& [k, v] : doc.items())
        if (k != "parameters" && k != "tree") Fault(file, "unknown key \"" + k + "\"");
    auto c = std::make_unique<AnimatorController>(name);
    const json params = doc.value("parameters", json::object());
    if (!params.is_object()) Fault(file, "\"parameters\" must be an object");
    // The JSON type decides the kind: 0 and 0.0 make a real parameter, true and false a flag. All
    // must be stored before the tree is read.
    for (const auto& [k, v] : params.items()) {
        if (v.is_boolean())
            c->flags[k] = v.get<bool>();
        else if (v.is_number())
            c->reals[k] = v.get<float>();
        else
            Fault(file, "parameter \"" + k + "\": a number or true/false");
    }
    if (!doc.contains("tree")) Fault(file, "\"tree\" is missing");
    c->tree = NodeOf(file, "tree", doc["tree"], *c);
    return c;
}

}  // namespace apex
