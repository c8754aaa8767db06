#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

inline constexpr double kFrame = 1.0 / 60.0;

// An engine with audio on the loopback device (or none at all) and clips made in code.
struct AudioRig {
    apex::Engine engine;
    std::unique_ptr<apex::AudioSystem> audio;
    std::vector<std::unique_ptr<apex::AudioClip>> clips;

    explicit AudioRig(bool silent = false)
        : audio(apex::AudioSystem::Create(engine, true, silent)) {}

    // A steady level makes the mix easy to read: overlapping sounds add up.
    apex::AudioClip* Level(std::string name, double seconds, int16_t value = 8000,
                           int rate = 22050) {
        clips.push_back(std::make_unique<apex::AudioClip>(
            std::move(name), rate, std::vector<int16_t>(size_t(seconds * rate), value)));
        return clips.back().get();
    }
    apex::AudioSource& Source(const std::string& object, apex::AudioClip* clip) {
        auto& s = engine.CreateObject(object).AddComponent<apex::AudioSource>();
        s.clip = clip;
        return s;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    float peak() const { return audio->outputPeak(); }
};
