#include "content/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/core/Math.h"
#include "engine/services/ClipSource.h"

namespace hv {
namespace {

constexpr float kRate = AudioMixer::kSampleRate;
constexpr float kTau = 2 * kPi;

// Repeatable white noise in [-1, 1].
auto makeNoise() {
    return [state = std::uint32_t{0x9E3779B9u}]() mutable {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state / 2147483648.0f - 1;
    };
}

AudioClip blank(float seconds) { return AudioClip(static_cast<size_t>(seconds * kRate)); }
float at(size_t i) { return i / kRate; }

// Linear attack and release around a held level.
float hold(float t, float length, float attack, float release) {
    return std::min({1.0f, t / attack, std::max(0.0f, (length - t) / release)});
}

void normalise(AudioClip& c) {
    float peak = 0;
    for (float v : c) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : c) v *= 0.9f / peak;
}

// Cross-fades the tail into the head so the clip loops without a click.
void makeLoop(AudioClip& c, size_t fade) {
    size_t n = c.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / fade;
        c[i] = c[i] * k + c[n + i] * (1 - k);
    }
    c.resize(n);
}

// Band-pass around a centre frequency (state-variable filter).
auto makeBandPass(float hz, float damping) {
    return [f = 2 * std::sin(kPi * hz / kRate), damping, low = 0.0f, band = 0.0f](float in) mutable {
        low += f * band;
        band += f * (in - low - damping * band);
        return band;
    };
}

// Idling engine: 50 Hz firing with harmonics, a 25 Hz lope; every part fits one second a whole
// number of times, so the clip loops seamlessly.
AudioClip engine() {
    AudioClip c = blank(1);
    const float phase[] = {0.0f, 1.3f, 2.1f, 0.7f, 2.9f, 1.8f, 0.4f, 2.5f, 1.1f, 3.0f};
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i), v = 0;
        for (int n = 1; n <= 10; ++n) v += std::sin(kTau * 50 * n * t + phase[n - 1]) / std::pow(float(n), 0.9f);
        v += 0.5f * std::sin(kTau * 25 * t);
        c[i] = v * (1 + 0.25f * std::sin(kTau * 25 * t + 0.5f));
    }
    normalise(c);
    return c;
}

AudioClip skid() {
    AudioClip c = blank(1.1f);
    auto noise = makeNoise();
    auto band = makeBandPass(1400, 0.35f);
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        float squeal = std::sin(kTau * (950 * t + 0.7f * std::sin(kTau * 7 * t)));  // +-30 Hz wobble
        c[i] = 0.6f * band(noise()) + 0.35f * squeal;
    }
    makeLoop(c, static_cast<size_t>(0.1f * kRate));
    normalise(c);
    return c;
}

// Two rising bell notes.
AudioClip pick() {
    AudioClip c = blank(0.7f);
    const std::pair<float, float> notes[] = {{1046.5f, 0.0f}, {1568.0f, 0.08f}};
    for (size_t i = 0; i < c.size(); ++i)
        for (auto [hz, start] : notes) {
            float t = at(i) - start;
            if (t < 0) continue;
            float env = std::min(1.0f, t / 0.002f) * std::exp(-6 * t);
            c[i] += env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2 * hz * t));
        }
    normalise(c);
    return c;
}

AudioClip click() {
    AudioClip c = blank(0.05f);
    auto noise = makeNoise();
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        c[i] = std::sin(kTau * 1800 * t) * std::exp(-120 * t) + 0.4f * noise() * std::exp(-400 * t);
    }
    normalise(c);
    return c;
}

// Noise whose brightness falls away, over a falling low thump.
AudioClip explosion() {
    AudioClip c = blank(1.6f);
    auto noise = makeNoise();
    float low = 0, phase = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        float cutoff = 300 + 2700 * std::exp(-4 * t);
        low += (1 - std::exp(-kTau * cutoff / kRate)) * (noise() - low);
        phase += kTau * (35 + 55 * std::exp(-6 * t)) / kRate;
        float attack = std::min(1.0f, t / 0.005f);
        c[i] = attack * (low * std::exp(-3 * t) * 1.5f + std::sin(phase) * std::exp(-5 * t));
    }
    normalise(c);
    return c;
}

AudioClip beep() {
    AudioClip c = blank(0.25f);
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        c[i] = hold(t, 0.25f, 0.005f, 0.02f) * (std::sin(kTau * 880 * t) + 0.2f * std::sin(kTau * 2640 * t));
    }
    normalise(c);
    return c;
}

// Two brassy tones a major third apart.
AudioClip horn() {
    AudioClip c = blank(0.7f);
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i), v = 0;
        for (float hz : {370.0f, 466.2f})
            for (int n = 1; n <= 8; ++n) v += std::sin(kTau * hz * n * t) / n;
        c[i] = hold(t, 0.7f, 0.015f, 0.06f) * v;
    }
    normalise(c);
    return c;
}

// A body knock: a short low thud with a little crunch on top.
AudioClip impact() {
    AudioClip c = blank(0.45f);
    auto noise = makeNoise();
    float low = 0, phase = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        low += (1 - std::exp(-kTau * (200 + 1800 * std::exp(-30 * t)) / kRate)) * (noise() - low);
        phase += kTau * (60 + 80 * std::exp(-25 * t)) / kRate;
        c[i] = std::min(1.0f, t / 0.002f) * (std::sin(phase) * std::exp(-9 * t) + 0.8f * low * std::exp(-14 * t));
    }
    normalise(c);
    return c;
}

// The nitro's hiss and roar: band-passed noise over a low rumble, a seamless one-second loop.
AudioClip nitro() {
    AudioClip c = blank(1.1f);
    auto noise = makeNoise();
    auto hiss = makeBandPass(2600, 0.6f);
    auto roar = makeBandPass(180, 0.5f);
    for (size_t i = 0; i < c.size(); ++i) {
        float n = noise();
        c[i] = 0.55f * hiss(n) + 1.6f * roar(n);
    }
    makeLoop(c, static_cast<size_t>(0.1f * kRate));
    normalise(c);
    return c;
}

// A run of notes, each a plucked tone with its octave: the win and lose stingers.
AudioClip notes(std::initializer_list<std::pair<float, float>> run, float length) {
    AudioClip c = blank(length);
    for (size_t i = 0; i < c.size(); ++i)
        for (auto [hz, start] : run) {
            float t = at(i) - start;
            if (t < 0) continue;
            float env = std::min(1.0f, t / 0.004f) * std::exp(-3.5f * t) * std::min(1.0f, (length - at(i)) / 0.05f);
            c[i] += env * (std::sin(kTau * hz * t) + 0.35f * std::sin(kTau * 2 * hz * t) + 0.1f * std::sin(kTau * 3 * hz * t));
        }
    normalise(c);
    return c;
}

// Rising major arpeggio to a held top note.
AudioClip win() { return notes({{523.25f, 0}, {659.25f, 0.12f}, {783.99f, 0.24f}, {1046.5f, 0.36f}, {1318.5f, 0.36f}}, 1.6f); }
// Falling minor steps to a low note.
AudioClip lose() { return notes({{392.0f, 0}, {369.99f, 0.22f}, {349.23f, 0.44f}, {261.63f, 0.7f}, {311.13f, 0.7f}}, 1.8f); }

// The menu's music: four bars of C, A minor, F and G (two seconds each) as a soft pad, a bass
// on each chord's root and a plucked arpeggio in eighths. Every note ends inside its bar, so
// the eight seconds loop without a seam.
AudioClip menuMusic() {
    constexpr float kBar = 2.0f, kStep = kBar / 8;
    const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                {220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 246.94f, 293.66f}};
    const int arpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    AudioClip c = blank(4 * kBar);
    for (size_t i = 0; i < c.size(); ++i) {
        float t = at(i);
        int bar = std::min(3, static_cast<int>(t / kBar));
        float tb = t - bar * kBar;
        const float* chord = chords[bar];
        float pad = 0;
        for (int k = 0; k < 3; ++k)
            pad += std::sin(kTau * chord[k] * t) + 0.5f * std::sin(kTau * chord[k] * 1.003f * t);
        pad *= 0.12f * hold(tb, kBar, 0.4f, 0.5f);
        float bass = 0.35f * std::sin(kTau * chord[0] / 2 * t) * hold(tb, kBar, 0.02f, 0.3f);
        int step = std::min(7, static_cast<int>(tb / kStep));
        float ts = tb - step * kStep;
        float hz = chord[arpeggio[step]] * 2;
        float pluck = 0.3f * std::sin(kTau * hz * t) * std::exp(-9 * ts) * std::min(1.0f, ts / 0.004f) *
                      std::min(1.0f, (kStep - ts) / 0.01f);
        c[i] = pad + bass + pluck;
    }
    normalise(c);
    return c;
}

using Maker = AudioClip (*)();
const std::vector<std::pair<std::string, Maker>>& catalogue() {
    static const std::vector<std::pair<std::string, Maker>> all{
        {"engine", engine}, {"skid", skid},   {"pick", pick}, {"click", click},
        {"explosion", explosion}, {"beep", beep}, {"horn", horn}, {"menu_music", menuMusic},
        {"impact", impact}, {"nitro", nitro}, {"win", win}, {"lose", lose},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& ClipSynth::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (const auto& [name, maker] : catalogue()) n.push_back(name);
        return n;
    }();
    return list;
}

AudioClipRef ClipSynth::make(std::string_view name) {
    for (const auto& [n, maker] : catalogue())
        if (n == name) return std::make_shared<const AudioClip>(maker());
    return nullptr;
}

namespace {
// The engine's sound sources play these clips by name.
const bool kRegistered = (ClipSource::setMaker(&ClipSynth::make), true);
}  // namespace

}  // namespace hv
