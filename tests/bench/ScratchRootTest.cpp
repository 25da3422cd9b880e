// The benchmarks' scratch folders: each process (each root) has its own, so two benchmark runs
// at once never wipe each other's data, and a root takes its folder with it when it goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../../bench/BenchScratch.h"

namespace {

namespace fs = std::filesystem;

TEST(BenchScratch, RunsAtOnceKeepTheirOwnFoldersAndEachTakesItsFolderWithIt) {
    auto first = std::make_unique<hvbench::ScratchRoot>();
    const fs::path mine = first->dir("data");
    std::ofstream(mine / "GameState.Gd") << "first run's profile";

    // A second run at once asks for a folder of the same name.
    auto second = std::make_unique<hvbench::ScratchRoot>();
    const fs::path theirs = second->dir("data");
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::exists(mine / "GameState.Gd"));

    // Named after the process, under the temp folder.
    const std::string name = first->path().filename().string();
    EXPECT_EQ(name.rfind("hv-bench-" + std::to_string(getpid()) + "-", 0), 0u) << name;
    EXPECT_EQ(first->path().parent_path(), fs::temp_directory_path());

    const fs::path gone = first->path();
    first.reset();
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(theirs));
    second.reset();
    EXPECT_FALSE(fs::exists(theirs));
}

TEST(BenchScratch, ThisProcesssFoldersComeFreshFromItsOneRoot) {
    const fs::path root = hvbench::processScratch().path();
    EXPECT_EQ(root.filename().string().rfind("hv-bench-" + std::to_string(getpid()) + "-", 0), 0u) << root;
    const fs::path data = hvbench::scratchDir("again");
    EXPECT_EQ(data.parent_path(), root);
    std::ofstream(data / "left") << "x";
    // Asked for again, a folder comes back empty.
    EXPECT_TRUE(fs::is_empty(hvbench::scratchDir("again")));
}

}  // namespace
