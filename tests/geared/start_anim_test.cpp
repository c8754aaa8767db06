/*
 * Runs StartAnim on a bare engine with three made-up clips and reads the animation's history to
 * see which calls it made and when. Time passes only through the run helper, in steps of a
 * sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/StartAnim.h"
#include "platform/anim/Animation.h"

using namespace apex;

TEST(StartAnim, MountsThenQueuesTheRideAfterThreeAndAHalfSeconds) {
    Engine engine;
    GameObject& rider = engine.CreateObject("Rider");
    engine.CreateObject("Torso", &rider);
    std::vector<std::unique_ptr<AnimationClip>> clips;
    // The clips vector owns each clip, and the raw pointers handed out stay valid when it grows.
    auto clip = [&](const char* name, float length, bool loop) {
        auto c = std::make_unique<AnimationClip>(name);
        c->length = length;
        c->loop = loop;
        c->tracks.push_back({"Torso", {0, length}, {}, {{0, 0, 0}, {10, 0, 0}}});
        clips.push_back(std::move(c));
        return clips.back().get();
    };
    auto& anim = rider.AddComponent<Animation>();
    // Keeps the component from starting a clip itself, so the history holds only StartAnim's
    // calls.
    anim.playAutomatically = false;
    anim.clips = {clip("MountBike", 3, false), clip("DriveStart", 0.8f, false),
                  clip("DriveLoop", 2, true)};
    rider.AddComponent<StartAnim>();
    auto run = [&](double s) {
        for (int i = 0; i < int(s * 60); ++i) engine.Frame(1.0 / 60);
    };
    run(3.4);
    EXPECT_EQ(anim.History(), std::vector<std::string>{"Play MountBike"});
    run(0.2);
    EXPECT_EQ(anim.History(),
              (std::vector<std::string>{"Play MountBike", "CrossFadeQueued DriveStart",
                                        "CrossFadeQueued DriveLoop"}));
    EXPECT_TRUE(anim.IsPlaying("DriveStart")) << "the mount clip was over, so it starts at once";
    // The 0.8 s start clip ends within this time, and the loop follows.
    run(1.5);
    EXPECT_TRUE(anim.IsPlaying("DriveLoop"));
    EXPECT_FALSE(anim.IsPlaying("DriveStart"));
}
