// The menu's synthesized music: a loop of whole bars that starts and ends in silence, so it
// repeats without a click, and that is not silent in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/ClipSynth.h"

namespace hv {
namespace {

TEST(MenuMusic, IsAnEightSecondLoopWithoutASeam) {
    AudioClipRef music = ClipSynth::make("menu_music");
    ASSERT_TRUE(music);
    const AudioClip& c = *music;
    EXPECT_EQ(c.size(), static_cast<size_t>(8 * AudioMixer::kSampleRate));
    EXPECT_LT(std::fabs(c.front()), 0.01f);
    EXPECT_LT(std::fabs(c.back()), 0.02f);
    // Across the loop point the signal steps no more than it does from sample to sample inside.
    float steepest = 0;
    for (size_t i = 1; i < c.size(); ++i) steepest = std::max(steepest, std::fabs(c[i] - c[i - 1]));
    EXPECT_LE(std::fabs(c.front() - c.back()), steepest);
    float peak = 0;
    for (float v : c) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.9f, 1e-3f);
}

}  // namespace
}  // namespace hv
