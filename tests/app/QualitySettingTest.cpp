// The graphics quality a run starts at: the machine's level from its OpenGL renderer, a
// `quality` setting the player chose over it, the profile's high quality when nothing was
// chosen, and the one-line refusal of a value that is no level.

#include <gtest/gtest.h>

#include <string>

#include "engine/services/QualitySettings.h"
#include "engine/services/Settings.h"
#include "state/PlayerDataSerializeable.h"
#include "state/QualityChoice.h"
#include "support/GameRun.h"

namespace {

TEST(QualitySetting, SoftwareOpenGlGetsALowLevelAndAGpuAHighOne) {
    const std::pair<const char*, int> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", hv::QualitySettings::kSoftwareLevel},
        {"softpipe", hv::QualitySettings::kSoftwareLevel},
        {"Mesa X11 Swrast", hv::QualitySettings::kSoftwareLevel},
        {"Gallium 0.4 on SWR", hv::QualitySettings::kHardwareLevel},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", hv::QualitySettings::kHardwareLevel},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", hv::QualitySettings::kHardwareLevel},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", hv::QualitySettings::kHardwareLevel},
    };
    for (const auto& [renderer, level] : cases) EXPECT_EQ(hv::QualitySettings::levelForRenderer(renderer), level) << renderer;
    EXPECT_LT(hv::QualitySettings::kSoftwareLevel, hv::QualitySettings::kHardwareLevel);
}

TEST(QualitySetting, ThePlayersChoiceWinsOverTheProfileAndTheMachine) {
    struct Case {
        const char* set;  // "" = no choice
        bool high;        // the profile's isHighQuality
        int machine;
        int level;
    };
    const Case cases[] = {
        {"", false, 1, 1}, {"", false, 5, 5},  // a first run: the machine's level
        {"", true, 1, 5},                      // high quality switched on before there was a choice
        {"quality=1", false, 5, 1}, {"quality=1", true, 5, 1}, {"quality=5", false, 1, 5},
        {"quality=0", false, 5, 0}, {"quality=3", true, 1, 3},
    };
    for (const Case& c : cases) {
        hv::Settings s;
        if (*c.set) s.set(c.set);
        PlayerDataSerializeable p;
        p.isHighQuality = c.high;
        EXPECT_EQ(QualityChoice::level(s, &p, c.machine), c.level) << c.set << " high " << c.high << " machine " << c.machine;
        EXPECT_EQ(QualityChoice::chosen(s), *c.set != 0) << c.set;
    }
}

TEST(QualitySetting, AChosenLevelHoldsFromTheStart) {
    TempDir dir;
    EXPECT_EQ(sessionWithSetting(dir, "quality=2")->engine().services().quality.level(), 2);
    EXPECT_EQ(sessionWithSetting(dir, "quality=0")->engine().services().quality.level(), 0);
}

TEST(QualitySetting, AValueThatIsNoLevelIsRefusedInOneLine) {
    TempDir dir;
    expectSettingRefused(dir, {"quality=6", "quality=-1", "quality=2.5", "quality=high", "quality=[5]"},
                         "setting quality: expected a quality level, a whole number from 0 to 5, got ");
}

}  // namespace
