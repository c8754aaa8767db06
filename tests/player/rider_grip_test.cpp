#include <gtest/gtest.h>

#include <memory>

#include "game/player/RiderGrip.h"
#include "platform/anim/Animation.h"

using namespace apex;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A rider with one arm (shoulder, elbow, hand; 0.3 m bones, a little bent at rest) and a grip
// on a bar that can turn, as a leaning bike turns it; the riding clip only nods the rider.
struct ArmRig {
    Engine engine;
    GameObject& bike = engine.CreateObject("Bike");
    GameObject& bar = engine.CreateObject("Bar", &bike);
    GameObject& grip = engine.CreateObject("Grip", &bar);
    GameObject& rider = engine.CreateObject("Rider", &bike);
    GameObject& arm = engine.CreateObject("Arm", &rider);
    GameObject& forearm = engine.CreateObject("Forearm", &arm);
    GameObject& hand = engine.CreateObject("Hand", &forearm);
    std::vector<std::unique_ptr<AnimationClip>> clips;
    Animation* anim = nullptr;
    RiderGrip* ik = nullptr;

    ArmRig() {
        rider.transform().SetLocalPosition({0, 1, 0});
        arm.transform().SetLocalPosition({0.2f, 0.4f, 0});
        forearm.transform().SetLocalPosition({0.05f, -0.1f, 0.28f});
        hand.transform().SetLocalPosition({0, -0.05f, 0.3f});
        bar.transform().SetLocalPosition({0, 1, 0.45f});
        grip.transform().SetLocalPosition({0.25f, 0.05f, 0});
        anim = &rider.AddComponent<Animation>();
        anim->clips = {Clip("DriveLoop", true, {}), Clip("Crash", false, {Vec3(-80, 0, 0)})};
        anim->playAutomatically = false;
        ik = &rider.AddComponent<RiderGrip>();
        ik->rightHand = &hand.transform();
        ik->rightGrip = &grip.transform();
    }
    // A clip that turns the upper arm to `armTurn` (none: it leaves the arm alone).
    AnimationClip* Clip(const char* name, bool loop, std::vector<Vec3> armTurn) {
        auto c = std::make_unique<AnimationClip>(name);
        c->length = 1;
        c->loop = loop;
        c->tracks.push_back({"", {0, 1}, {}, {{5, 0, 0}, {5, 0, 0}}});
        if (!armTurn.empty()) c->tracks.push_back({"Arm", {0, 1}, {}, {armTurn[0], armTurn[0]}});
        clips.push_back(std::move(c));
        return clips.back().get();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    float Gap() const {
        return glm::length(hand.transform().position() - grip.transform().position());
    }
};

}  // namespace

TEST(RiderGrip, HandStaysOnTheGripWhileRidingAsTheBarTurns) {
    ArmRig rig;
    rig.anim->Play("DriveLoop");
    rig.Run(2);
    EXPECT_TRUE(rig.ik->holding);
    EXPECT_LT(rig.Gap(), 1e-3f);
    // The bike leans: bar and rider turn together, and the grip moves in the world.
    for (float lean : {-30.0f, 0.0f, 35.0f}) {
        SCOPED_TRACE(lean);
        rig.bike.transform().SetLocalRotation(glm::angleAxis(lean * kDeg2Rad, Vec3(0, 0, 1)));
        rig.Run(1);
        EXPECT_LT(rig.Gap(), 1e-3f);
    }
    // Reaching from the rest pose every frame: no drift however long it rides.
    const Quat elbow = rig.forearm.transform().localRotation();
    rig.Run(120);
    EXPECT_LT(rig.Gap(), 1e-3f);
    EXPECT_LT(std::abs(glm::dot(elbow, rig.forearm.transform().localRotation())) - 1, 1e-5f);
}

TEST(RiderGrip, CrashClipMovesTheArmItself) {
    ArmRig rig;
    rig.anim->Play("DriveLoop");
    rig.Run(2);
    rig.anim->Play("Crash");
    rig.Run(10);
    EXPECT_FALSE(rig.ik->holding);
    EXPECT_GT(rig.Gap(), 0.1f) << "the arm flung off the bar";
    rig.anim->Play("DriveLoop");  // back on the bike after the crash
    rig.Run(2);
    EXPECT_LT(rig.Gap(), 1e-3f);
}

TEST(RiderGrip, LimbWithoutBonesOrTargetIsLeftAlone) {
    ArmRig rig;
    rig.ik->rightGrip = nullptr;
    rig.ik->leftHand = &rig.arm.transform();  // no grandparent bone below the rider's parent
    rig.anim->Play("DriveLoop");
    rig.Run(3);
    EXPECT_GT(rig.Gap(), 0.01f);
}
