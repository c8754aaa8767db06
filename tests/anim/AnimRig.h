#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"

inline constexpr double kFrame = 1.0 / 60.0;

// A rider with a torso and a head, and clips made in code.
struct AnimRig {
    apex::Engine engine;
    apex::GameObject& rider = engine.CreateObject("Rider");
    apex::GameObject& torso = engine.CreateObject("Torso", &rider);
    apex::GameObject& head = engine.CreateObject("Head", &torso);
    std::vector<std::unique_ptr<apex::AnimationClip>> owned;

    // The torso slides along x from `from` to `to` over the clip.
    apex::AnimationClip* Slide(std::string name, float length, bool loop, float from, float to) {
        auto c = std::make_unique<apex::AnimationClip>(std::move(name));
        c->length = length;
        c->loop = loop;
        c->tracks.push_back({"Torso", {0, length}, {{from, 0, 0}, {to, 0, 0}}, {}});
        owned.push_back(std::move(c));
        return owned.back().get();
    }
    // The head turns about y between two angles (degrees) over the clip.
    apex::AnimationClip* Turn(std::string name, float length, float from, float to) {
        auto c = std::make_unique<apex::AnimationClip>(std::move(name));
        c->length = length;
        c->tracks.push_back({"Torso/Head", {0, length}, {}, {{0, from, 0}, {0, to, 0}}});
        owned.push_back(std::move(c));
        return owned.back().get();
    }
    apex::Animation& Player(std::vector<apex::AnimationClip*> clips, bool autoPlay = false) {
        auto& a = rider.AddComponent<apex::Animation>();
        a.clips = std::move(clips);
        a.playAutomatically = autoPlay;
        return a;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    float torsoX() const { return torso.transform().localPosition().x; }
};
