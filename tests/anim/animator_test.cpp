/*
 * Builds a blend tree in code, drives its parameters and compares the resulting clip weights and
 * transform positions with values worked out by hand. The Animator tests share RiderController for
 * the tree and ExpectWeights for comparing weight maps. The two-bone tests call the solver
 * directly through Arm, three linked transforms whose bone lengths can be measured before and
 * after. The last test puts an Animator on that same arm and steers the hand from an IK pass
 * callback.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

using namespace apex;
using Weights = std::map<std::string, float, std::less<>>;

namespace {

BlendNode Clip(const char* name) {
    BlendNode n;
    n.clip = name;
    return n;
}

// The rider's tree: in the air one clip; on the ground lean by "right", and upright a blend of
// seated and riding by "speed".
AnimatorController RiderController() {
    AnimatorController c("Rider");
    c.reals = {{"speed", 0}, {"right", 0}};
    c.flags = {{"grounded", true}};
    BlendNode ride;
    ride.kind = BlendNode::Kind::Blend1D;
    ride.parameter = "speed";
    // Speed 30 lies halfway between the thresholds 0 and 60, so both clips get 0.5. Speeds of -5
    // and 120 fall outside the range and give the end clip its full weight.
    ride.children = {{0, Clip("Seated")}, {60, Clip("Ride")}};
    BlendNode lean;
    lean.kind = BlendNode::Kind::Blend1D;
    lean.parameter = "right";
    // The middle child is itself a blend, so its share is multiplied down to its clips. With right
    // at -0.25, LeanLeft gets 0.25 and ride keeps 0.75, which speed 30 splits into 0.375 each.
    lean.children = {{-1, Clip("LeanLeft")}, {0, ride}, {1, Clip("LeanRight")}};
    c.tree.kind = BlendNode::Kind::Flag;
    c.tree.parameter = "grounded";
    c.tree.fade = 0.2f;
    // Child 0 is used while the flag is false and child 1 while it is true.
    c.tree.children = {{0, Clip("InAir")}, {1, lean}};
    return c;
}

// The size check makes the comparison exact in both directions: a clip left in the map with weight
// 0 fails it, so expected maps list just the clips that count. The ASSERT macros return from the
// function they stand in, which is why it returns void.
void ExpectWeights(const Weights& got, const Weights& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [k, v] : want) {
        ASSERT_TRUE(got.count(k)) << k;
        EXPECT_NEAR(got.at(k), v, 1e-5f) << k;
    }
}

}  // namespace

TEST(Animator, ParametersDecideTheBlendWeights) {
    struct Case {
        float speed, right;
        bool grounded;
        Weights want;
    };
    const Case cases[] = {
        {0, 0, true, {{"Seated", 1}}},
        {30, 0, true, {{"Seated", 0.5f}, {"Ride", 0.5f}}},
        {120, 0, true, {{"Ride", 1}}},
        {-5, 0, true, {{"Seated", 1}}},
        {60, 0.5f, true, {{"Ride", 0.5f}, {"LeanRight", 0.5f}}},
        {30, -0.25f, true, {{"LeanLeft", 0.25f}, {"Seated", 0.375f}, {"Ride", 0.375f}}},
        {30, -3, true, {{"LeanLeft", 1}}},
        {30, 0.5f, false, {{"InAir", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "speed " << c.speed << " right " << c.right << " grounded " << c.grounded);
        AnimRig r;
        AnimatorController ctl = RiderController();
        auto& a = r.rider.AddComponent<Animator>();
        a.controller = &ctl;
        a.SetFloat("speed", c.speed);
        a.SetFloat("right", c.right);
        a.SetBool("grounded", c.grounded);
        // No frame is run here, so these are the weights the parameters aim at. InAir is 1 at
        // once, despite the 0.2 s fade on the tree's root.
        ExpectWeights(a.TargetWeights(), c.want);
    }
}

TEST(Animator, PosesFromTheBlendAndFadesAFlagOver) {
    AnimRig r;
    AnimatorController ctl = RiderController();
    auto& a = r.rider.AddComponent<Animator>();
    a.controller = &ctl;
    // Each clip holds the torso at its own x.
    a.clips = {r.Slide("Seated", 1, true, 0, 0), r.Slide("Ride", 1, true, 2, 2),
               r.Slide("LeanLeft", 1, true, -4, -4), r.Slide("LeanRight", 1, true, 4, 4),
               r.Slide("InAir", 1, true, 10, 10)};
    a.SetFloat("speed", 30);
    r.Run(2);
    // Half of Seated at x 0 and half of Ride at x 2 put the torso at 1.
    EXPECT_NEAR(r.torsoX(), 1, 1e-4f);
    ExpectWeights(a.ClipWeights(), {{"Seated", 0.5f}, {"Ride", 0.5f}});

    a.SetBool("grounded", false);
    r.Run(6);  // 0.1 s of the 0.2 s fade
    EXPECT_NEAR(a.ClipWeights().at("InAir"), 0.5f, 1e-3f);
    // The ground blend held the torso at 1 and InAir holds it at 10, so halfway through the fade
    // it stands at 5.5.
    EXPECT_NEAR(r.torsoX(), 0.5f * 1 + 0.5f * 10, 1e-2f);
    // With the six frames above this makes 0.3 s, past the end of the fade. The ground clips must
    // then be gone from the map, not kept at weight 0.
    r.Run(12);
    ExpectWeights(a.ClipWeights(), {{"InAir", 1}});

    a.SetEnabled(false);
    a.SetBool("grounded", true);
    // Thirty frames would be ample for a fade back to the ground pose, so a torso still at 10
    // shows that no pose was written.
    r.Run(30);
    EXPECT_NEAR(r.torsoX(), 10, 1e-4f) << "switched off, it leaves the parts alone";
}

TEST(Animator, UnknownParametersAreReportedOnce) {
    AnimRig r;
    AnimatorController ctl = RiderController();
    auto& a = r.rider.AddComponent<Animator>();
    a.controller = &ctl;
    const int before = r.engine.log().Count(LogLevel::Error);
    a.SetFloat("sped", 1);
    a.SetFloat("sped", 2);
    a.SetFloat("grounded", 1);  // a flag, not a real
    // The two calls with "sped" count as one error and the flag set as a real is the second, so
    // three bad calls give 2. The flag itself must keep its value.
    EXPECT_EQ(r.engine.log().Count(LogLevel::Error) - before, 2);
    EXPECT_TRUE(a.GetBool("grounded"));
}

// An arm of two 0.3 m bones from the shoulder at the origin, hanging down with a slight bend.
struct Arm {
    // The engine is declared first because the references below are initialised by calls on it,
    // and each object needs its parent to exist already.
    Engine engine;
    GameObject& upper = engine.CreateObject("Upper");
    GameObject& lower = engine.CreateObject("Lower", &upper);
    GameObject& hand = engine.CreateObject("Hand", &lower);
    Arm() {
        // The two z offsets cancel out: the elbow is 0.02 off the line while the hand hangs at (0,
        // -0.6, 0). Each bone is sqrt(0.09 + 0.0004), about 0.3007 long.
        lower.transform().SetLocalPosition({0, -0.3f, 0.02f});
        hand.transform().SetLocalPosition({0, -0.3f, -0.02f});
    }
    float Solve(const Vec3& target, float w = 1) {
        return SolveTwoBoneIK(upper.transform(), lower.transform(), hand.transform(), target, w);
    }
    // The upper joint stays at the origin, so the elbow's distance from the origin is the bone's
    // length.
    float upperLength() const { return glm::length(lower.transform().position()); }
    float lowerLength() const {
        return glm::length(hand.transform().position() - lower.transform().position());
    }
};

TEST(TwoBoneIK, ReachesTargetsWithinTheLimbsLength) {
    for (const Vec3 target : {Vec3(0.3f, -0.2f, 0.1f), Vec3(0, 0, 0.5f), Vec3(-0.2f, 0.3f, 0.2f),
                              Vec3(0.1f, -0.05f, 0.05f), Vec3(0, -0.55f, 0)}) {
        SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
        Arm arm;
        // Measured before Solve, because solving moves the joints these lengths are taken from.
        const float l1 = arm.upperLength(), l2 = arm.lowerLength();
        EXPECT_LT(arm.Solve(target), 0.02f);
        EXPECT_LT(glm::length(arm.hand.transform().position() - target), 0.02f);
        EXPECT_NEAR(arm.upperLength(), l1, 1e-4f) << "bones keep their length";
        EXPECT_NEAR(arm.lowerLength(), l2, 1e-4f);
    }
}

TEST(TwoBoneIK, AnUnreachableTargetStretchesTheArmTowardsIt) {
    Arm arm;
    const Vec3 target(1.0f, 0.5f, 0);
    const float left = arm.Solve(target);
    const float reach = arm.upperLength() + arm.lowerLength();
    // The target is sqrt(1.25), about 1.118 away, and the arm reaches about 0.601, so Solve should
    // return a remaining gap near 0.517.
    EXPECT_NEAR(left, glm::length(target) - reach, 0.01f);
    const Vec3 hand = arm.hand.transform().position();
    EXPECT_GT(glm::dot(glm::normalize(hand), glm::normalize(target)), 0.999f) << "pointing at it";
    EXPECT_NEAR(glm::length(hand), reach, 0.01f) << "as far as it goes";
}

TEST(TwoBoneIK, WeightMovesTheGoalPartWay) {
    Arm arm;
    const Vec3 start = arm.hand.transform().position();
    const Vec3 target(0.3f, -0.2f, 0.1f);
    arm.Solve(target, 0.5f);
    // Halfway from (0, -0.6, 0) to the target is (0.15, -0.4, 0.05), about 0.43 from the shoulder
    // and so within reach.
    EXPECT_LT(glm::length(arm.hand.transform().position() - glm::mix(start, target, 0.5f)), 0.02f);
}

TEST(Animator, IKPassPinsHandsAndFeetWithPositionAndRotationWeights) {
    Arm arm;
    auto& a = arm.upper.AddComponent<Animator>();
    a.rightHand = &arm.hand.transform();
    const Vec3 target(0.25f, -0.3f, 0.15f);
    const Quat turn = EulerToQuat({0, 90, 0});
    float weight = 1;
    // The callback captures weight by reference, so assigning it later changes what the next
    // Evaluate sees without adding another pass.
    a.AddIKPass(nullptr, [&](Animator& an) {
        an.SetIKPositionWeight(IKGoal::RightHand, weight);
        an.SetIKRotationWeight(IKGoal::RightHand, weight);
        an.SetIKPosition(IKGoal::RightHand, target);
        an.SetIKRotation(IKGoal::RightHand, turn);
    });
    a.Evaluate(0);
    EXPECT_LT(glm::length(arm.hand.transform().position() - target), 0.02f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(arm.hand.transform().rotation(), turn)), 0.9999f);

    weight = 0;
    arm.hand.transform().SetLocalRotation(Quat(1, 0, 0, 0));
    const Vec3 before = arm.hand.transform().position();
    a.Evaluate(0);
    // The comparison is exact, with no tolerance: at weight 0 even a tiny correction by the solver
    // would fail.
    EXPECT_EQ(arm.hand.transform().position(), before) << "weight 0 leaves the pose alone";
}
