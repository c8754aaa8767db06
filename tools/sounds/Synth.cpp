#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace apex::sounds {

namespace {

constexpr double kTau = 6.283185307179586;

using Wave = std::vector<float>;

Wave Make(double seconds, const std::function<float(double t)>& f) {
    Wave w(size_t(std::lround(seconds * kRate)));
    for (size_t i = 0; i < w.size(); ++i) w[i] = f(double(i) / kRate);
    return w;
}

std::vector<int16_t> Pcm(const Wave& w, float peak = 0.8f) {
    float top = 0;
    for (float v : w) top = std::max(top, std::abs(v));
    const float k = top > 0 ? peak * 32767.0f / top : 0;
    std::vector<int16_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) out[i] = int16_t(std::lround(w[i] * k));
    return out;
}

// A small fixed noise source, so every run makes the same files.
struct Noise {
    uint32_t state = 0x2545f491u;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Attack, then a fall that reaches silence exactly at `length`, so notes never click.
double NoteEnvelope(double t, double length) {
    if (t < 0 || t >= length) return 0;
    const double u = 1 - t / length;
    return std::min(1.0, t / 0.005) * u * u;
}

double Harmonics(double freq, double t, std::initializer_list<int> ks, int falloff) {
    double v = 0;
    for (int k : ks) v += std::sin(kTau * freq * k * t) / std::pow(k, falloff);
    return v;
}

// 0.5 s: 60 Hz and 30 Hz make whole cycles in it, so the loop has no seam.
Wave EngineLoop() {
    return Make(0.5, [](double t) {
        double saw = 0;
        for (int k = 1; k <= 12; ++k) saw += std::sin(kTau * 60 * k * t) / k;
        const double pulse = Harmonics(30, t, {1, 3, 5, 7}, 1);
        const double throb = 0.7 + 0.3 * std::sin(kTau * 30 * t);
        return float((saw + 0.5 * pulse) * throb);
    });
}

Wave Click() {
    Noise noise;
    return Make(0.03, [&](double t) {
        return float(std::sin(kTau * 1800 * t) * std::exp(-t * 250) +
                     0.3 * noise() * std::exp(-t * 600));
    });
}

Wave Buy() {
    return Make(0.4, [](double t) {
        const double first = 0.08;
        const double f = t < first ? 988 : 1319;
        const double local = t < first ? t : t - first;
        const double env = NoteEnvelope(local, t < first ? first : 0.4 - first);
        return float(Harmonics(f, t, {1, 3, 5}, 2) * env);
    });
}

Wave Crash() {
    Noise noise;
    double low = 0;
    return Make(1.2, [&](double t) {
        // The noise darkens as it dies away; a thump underneath for the impact.
        const double cut = 0.6 - 0.5 * std::min(1.0, t / 1.2);
        low += cut * (noise() - low);
        const double crackle = t < 0.4 && noise() > 0.97 ? noise() : 0;
        const double thump = std::sin(kTau * 55 * t) * std::exp(-t * 8);
        return float((low * 1.5 + crackle) * std::exp(-t * 4) + 0.8 * thump);
    });
}

Wave Beep(double freq, double length) {
    return Make(length, [=](double t) {
        const double env = std::min({1.0, t / 0.005, (length - t) / 0.03});
        return float((std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * 2 * freq * t)) * env);
    });
}

// Four seconds at 120 beats a minute: a bass note a beat, an arpeggio in eighths. Every note
// is silent at the end of its slot, so the loop joins cleanly.
Wave MusicLoop() {
    struct Chord {
        int root;
        bool minor;
    };
    const Chord bar[4] = {{45, true}, {41, false}, {43, false}, {40, true}};  // Am F G Em
    return Make(4.0, [&](double t) {
        const double beat = 0.5, eighth = 0.25;
        const Chord& c = bar[int(t / 1.0) % 4];
        const double bass =
            Harmonics(Midi(c.root), t, {1, 3, 5}, 2) * NoteEnvelope(std::fmod(t, beat), beat);
        const int steps[4] = {12, c.minor ? 15 : 16, 19, 24};
        const int note = c.root + 12 + steps[int(t / eighth) % 4];
        const double lead =
            Harmonics(Midi(note), t, {1, 2, 3}, 2) * NoteEnvelope(std::fmod(t, eighth), eighth);
        return float(0.8 * bass + 0.5 * lead);
    });
}

}  // namespace

std::vector<Sound> MakeAll() {
    return {
        {"EngineLoop", Pcm(EngineLoop()), true},
        {"Click", Pcm(Click()), false},
        {"Buy", Pcm(Buy()), false},
        {"Crash", Pcm(Crash()), false},
        {"Countdown", Pcm(Beep(880, 0.25)), false},
        {"CountdownGo", Pcm(Beep(1760, 0.6)), false},
        {"MusicLoop", Pcm(MusicLoop()), true},
    };
}

}  // namespace apex::sounds
