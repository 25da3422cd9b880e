#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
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
    GameProcessResult two = runGameEnv(env, "autopilot --scene RaceTest,PickupTest --levels 1-7 --data-dir " + data.path);
    EXPECT_EQ(two.status, 1) << two.output;
    EXPECT_TRUE(hasRow(two.output, "1 +RaceTest +race +won ")) << two.output;
    EXPECT_TRUE(hasRow(two.output, "2 +PickupTest +pickup +won ")) << two.output;
    EXPECT_TRUE(hasRow(two.output, "7 +- +- +missing .*has no such level")) << two.output;

    GameProcessResult won = runGameEnv(env, "autopilot --scene PickupTest --levels 1 --data-dir " + data.path);
    EXPECT_EQ(won.status, 0) << won.output;
    EXPECT_TRUE(hasRow(won.output, "1 +PickupTest +pickup +won ")) << won.output;
}

// Two levels at once: the same rows as one after another, in the order the levels were asked
// in (a list of ranges and single levels), each level's progress line as it starts and as it ends.
TEST(AutopilotLevels, PlaysLevelsInParallelAndKeepsTheTableInOrder) {
    FixtureAssets assets("mission");
    TempDir data;
    const std::string env = "HAULVANE_ASSETS=" + assets.path();
    GameProcessResult r = runGameEnv(env, "autopilot --scene MissionTest --levels 3,1-2 --jobs 2 --seed 2 --data-dir " + data.path);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string rows[] = {"3 +MissionTest +checkpoints +won ", "1 +MissionTest +checkpoints +won +16\\.0 ",
                                "2 +MissionTest +checkpoints +lost +8\\.0 +[0-9.]+ +Time Out!"};
    std::size_t last = 0;
    for (const std::string& row : rows) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.output, m, std::regex("(^|\n)" + row))) << row << "\n" << r.output;
        EXPECT_GT(static_cast<std::size_t>(m.position(0)), last) << row << " out of order:\n" << r.output;
        last = static_cast<std::size_t>(m.position(0));
    }
    for (const char* progress : {"autopilot: level 3 of 3,1-2...", "autopilot: level 1 of 3,1-2 won (16.0 s game",
                                 "autopilot: level 2 of 3,1-2 lost (8.0 s game"})
        EXPECT_NE(r.output.find(progress), std::string::npos) << progress << "\n" << r.output;
    // Two under way at once: the second level had started before the first one ended.
    const std::size_t firstEnd = std::min(r.output.find("of 3,1-2 won ("), r.output.find("of 3,1-2 lost ("));
    EXPECT_LT(r.output.find("autopilot: level 1 of 3,1-2..."), firstEnd) << r.output;
    // Each level played once, from a profile of its own.
    for (int level : {1, 2, 3}) EXPECT_TRUE(std::filesystem::is_directory(data.path + "/level" + std::to_string(level))) << level;

    // More jobs than levels: every level still plays once and an all-won run exits 0.
    GameProcessResult won = runGameEnv(env, "autopilot --scene RaceTest,PickupTest --levels 1-2 --jobs 8 --data-dir " + data.path);
    EXPECT_EQ(won.status, 0) << won.output;
    EXPECT_TRUE(hasRow(won.output, "1 +RaceTest +race +won ")) << won.output;
    EXPECT_TRUE(hasRow(won.output, "2 +PickupTest +pickup +won ")) << won.output;
}

TEST(AutopilotLevels, BadCommandLinesAreRefused) {
    for (const char* args : {"autopilot --scene RaceTest,,PickupTest --levels 1", "autopilot --scene RaceTest --levels 3-1",
                             "autopilot --scene RaceTest --levels x", "--headless --replay f.hvr --autopilot",
                             "autopilot --scene RaceTest --levels 1,,2", "autopilot --scene RaceTest --levels 2,4-3",
                             "autopilot --scene RaceTest --levels 1 --jobs 0", "autopilot --scene RaceTest --levels 1 --jobs two"}) {
        GameProcessResult r = runGameEnv("", args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
    }
}
