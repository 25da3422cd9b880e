/*
 * Drives the mixer by calling mix directly on short clips whose samples are simple enough to work
 * out each output value by hand. A source is added, set up and played through its id, and each mix
 * call carries on where the last one stopped, so the order and length of the calls are part of
 * what is tested. The ClipSynth tests then check the generated clips for range, loudness and a
 * smooth loop.
 */
#include "engine/services/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/ClipSynth.h"

namespace hv {
namespace {

AudioClipRef clipOf(std::vector<float> samples) { return std::make_shared<const AudioClip>(std::move(samples)); }

std::vector<float> mixed(AudioMixer& m, int frames, int channels = 1) {
    // Filled with 99, a value no clipped mix can produce, so a sample the mixer fails to write
    // stands out.
    std::vector<float> out(static_cast<size_t>(frames) * channels, 99.0f);
    m.mix(out.data(), frames, channels);
    return out;
}

TEST(AudioMixer, VolumeAndMasterVolumeScaleEveryChannel) {
    struct Case {
        float volume, master, expected;
    };
    // The output is sample times volume times master: 0.5 x 0.5 x 0.5 gives 0.125. The clip's 64
    // samples outlast the 16 frames, so its end plays no part.
    for (Case c : {Case{1, 1, 0.5f}, {0.5f, 1, 0.25f}, {1, 0.5f, 0.25f}, {0.5f, 0.5f, 0.125f}, {0, 1, 0}}) {
        AudioMixer m;
        auto id = m.addSource(clipOf(std::vector<float>(64, 0.5f)));
        m.setVolume(id, c.volume);
        m.setMasterVolume(c.master);
        m.play(id);
        for (float v : mixed(m, 16, 2)) EXPECT_FLOAT_EQ(v, c.expected) << c.volume << " x " << c.master;
    }
}

TEST(AudioMixer, SourcesAddUpAndTheSumIsClipped) {
    AudioMixer m;
    for (int i = 0; i < 3; ++i) m.play(m.addSource(clipOf(std::vector<float>(8, 0.3f))));
    EXPECT_NEAR(mixed(m, 1)[0], 0.9f, 1e-6f);
    // The first three sources still have 7 of their 8 samples left, so five now sound together:
    // 1.5, limited to 1.
    for (int i = 0; i < 2; ++i) m.play(m.addSource(clipOf(std::vector<float>(8, 0.3f))));
    EXPECT_FLOAT_EQ(mixed(m, 1)[0], 1.0f);
}

TEST(AudioMixer, DelayedStartBeginsAfterTheDelay) {
    AudioMixer m;
    auto id = m.addSource(clipOf(std::vector<float>(1000, 1.0f)));
    m.playDelayed(id, 100.0f / AudioMixer::kSampleRate);
    EXPECT_TRUE(m.isPlaying(id));
    // The first call is silent throughout. The second has 40 silent frames left and then 20 that
    // sound, so the remaining delay must be carried over.
    std::vector<float> out = mixed(m, 60);  // the delay spans two mix calls
    std::vector<float> more = mixed(m, 60);
    out.insert(out.end(), more.begin(), more.end());
    for (int i = 0; i < 120; ++i) EXPECT_FLOAT_EQ(out[i], i < 100 ? 0.0f : 1.0f) << "frame " << i;
}

TEST(AudioMixer, LoopWrapsAndOneShotEndsAtClipEnd) {
    const std::vector<float> ramp{0.1f, 0.2f, 0.3f, 0.4f};
    for (bool loop : {true, false}) {
        AudioMixer m;
        auto id = m.addSource(clipOf(ramp));
        m.setLoop(id, loop);
        m.play(id);
        std::vector<float> out = mixed(m, 10);
        // Ten frames go round the four samples two and a half times, so frame 9 is ramp[1], 0.2.
        // The one-shot is silent from frame 4.
        for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[i], loop || i < 4 ? ramp[i % 4] : 0.0f) << loop << " " << i;
        EXPECT_EQ(m.isPlaying(id), loop);
    }
}

TEST(AudioMixer, StopSilencesAndPlayRestartsFromTheBeginning) {
    AudioMixer m;
    auto id = m.addSource(clipOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    m.play(id);
    EXPECT_FLOAT_EQ(mixed(m, 2)[1], 0.2f);
    m.stop(id);
    EXPECT_FALSE(m.isPlaying(id));
    EXPECT_FLOAT_EQ(mixed(m, 1)[0], 0.0f);
    m.play(id);
    // Two frames were played before the stop, so resuming in place would give 0.3 here.
    EXPECT_FLOAT_EQ(mixed(m, 1)[0], 0.1f);
    m.removeSource(id);
    EXPECT_FALSE(m.isPlaying(id));
    m.play(id);  // gone: ignored
    EXPECT_FLOAT_EQ(mixed(m, 1)[0], 0.0f);
}

TEST(AudioMixer, PitchChangesThePlaybackRate) {
    struct Case {
        float pitch;
        std::vector<float> expected;
    };
    // Pitch 2 takes every second sample and passes the end of the 8 samples at the fifth frame.
    // Pitch 0.5 falls between samples and blends them: halfway from 0 to 0.1 is 0.05.
    for (const Case& c : {Case{2, {0.0f, 0.2f, 0.4f, 0.6f, 0.0f}}, Case{0.5f, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f}}}) {
        AudioMixer m;
        auto id = m.addSource(clipOf({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}));
        m.setPitch(id, c.pitch);
        m.play(id);
        std::vector<float> out = mixed(m, 5);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.pitch << " " << i;
    }
}

TEST(ClipSynth, EveryClipIsAudibleAndWithinRange) {
    for (const char* name : {"engine", "skid", "pick", "click", "explosion", "beep", "horn"}) {
        AudioClipRef clip = ClipSynth::make(name);
        ASSERT_TRUE(clip) << name;
        ASSERT_FALSE(clip->empty()) << name;
        double energy = 0;
        for (float v : *clip) {
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << name;
            energy += v * v;
        }
        // This is the root mean square, so one loud peak in a nearly silent clip is not enough to
        // pass.
        EXPECT_GT(std::sqrt(energy / clip->size()), 0.05) << name;
    }
    EXPECT_EQ(ClipSynth::make("siren"), nullptr);
}

TEST(ClipSynth, LoopingClipsJoinWithoutAClick) {
    for (const char* name : {"engine", "skid"}) {
        AudioClipRef clip = ClipSynth::make(name);
        const AudioClip& c = *clip;
        float biggestStep = 0;
        for (size_t i = 1; i < c.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(c[i] - c[i - 1]));
        // When looping, the last sample is followed by the first. That jump may be no larger than
        // the largest step already inside the clip.
        EXPECT_LE(std::fabs(c.front() - c.back()), biggestStep) << name;
    }
}

}  // namespace
}  // namespace hv
