#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sys/wait.h>

#include "support/FixtureAssets.h"
#include "support/TempDir.h"
#include "support/GameProcess.h"

namespace {


bool hasRow(const std::string& out, const std::string& pattern) {
    return std::regex_search(out, std::regex("(^|\n)" + pattern));
}

}  // namespace

// The levels run one after another, each from a fresh profile; the table has a row per level with
// its kind, result, game and wall time and the reason of a loss; only an all-won run exits 0.
TEST(AutopilotLevels, PrintsTheTableAndFailsWhenALevelIsLost) {
    FixtureAssets assets("mission");
    TempDir data;
    const std::string env = "HAULVANE_ASSETS=" + assets.path();
    // Level 2 of the fixture is a timed level with no end to reach: it can only be lost.
    GameProcessResult all = runGameEnv(env, "autopilot --scene MissionTest --levels 1-3 --seed 2 --data-dir " + data.path);
    EXPECT_EQ(all.status, 1) << all.output;
    EXPECT_TRUE(hasRow(all.output, "level +world +kind +result +game s +wall s +reason")) << all.output;
    EXPECT_TRUE(hasRow(all.output, "1 +MissionTest +checkpoints +won +16\\.0 ")) << all.output;
    EXPECT_TRUE(hasRow(all.output, "2 +MissionTest +checkpoints +lost +8\\.0 +[0-9.]+ +Time Out!")) << all.output;
    EXPECT_TRUE(hasRow(all.output, "3 +MissionTest +checkpoints +won ")) << all.output;
    for (const char* progress : {"autopilot: level 1 of 1-3...", "autopilot: level 3 of 1-3..."})
        EXPECT_NE(all.output.find(progress), std::string::npos) << all.output;

    // Each level in the first listed scene that has it; a level none has is missing.
    GameProcessResult two = runGameEnv(env, "autopilot --scene RaceTest,PickupTest --levels 1-6 --data-dir " + data.path);
    EXPECT_EQ(two.status, 1) << two.output;
    EXPECT_TRUE(hasRow(two.output, "1 +RaceTest +race +won ")) << two.output;
    EXPECT_TRUE(hasRow(two.output, "2 +PickupTest +pickup +won ")) << two.output;
    EXPECT_TRUE(hasRow(two.output, "6 +- +- +missing .*has no such level")) << two.output;

    GameProcessResult won = runGameEnv(env, "autopilot --scene PickupTest --levels 1 --data-dir " + data.path);
    EXPECT_EQ(won.status, 0) << won.output;
    EXPECT_TRUE(hasRow(won.output, "1 +PickupTest +pickup +won ")) << won.output;
}

TEST(AutopilotLevels, BadCommandLinesAreRefused) {
    for (const char* args : {"autopilot --scene RaceTest,,PickupTest --levels 1", "autopilot --scene RaceTest --levels 3-1",
                             "autopilot --scene RaceTest --levels x", "--headless --replay f.hvr --autopilot"}) {
        GameProcessResult r = runGameEnv("", args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
    }
}
