// Replacing a stored file whole: the old content survives any failure.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/services/DataFile.h"
#include "support/TempDir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class DataFileReplace : public testing::Test {
public:
    DataFileReplace() : folder("hv-datafile"), dir(folder.path), path(dir + "/GameState.Gd") {}
    // A test may leave the folder read-only: give it back before it is removed.
    ~DataFileReplace() override { fs::permissions(dir, fs::perms::owner_all); }
    Bytes read(const std::string& p) {
        Bytes out;
        std::string error;
        EXPECT_TRUE(DataFile::read(p, out, error)) << error;
        return out;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
    TempDir folder;
    std::string dir, path;
};

TEST_F(DataFileReplace, WritesTheNewContentAndLeavesNoTemporaryFile) {
    std::string error;
    ASSERT_TRUE(DataFile::replace(path, {1, 2, 3}, error)) << error;
    ASSERT_TRUE(DataFile::replace(path, {4, 5}, error)) << error;
    EXPECT_EQ(read(path), (Bytes{4, 5}));
    EXPECT_EQ(names(), std::vector<std::string>{"GameState.Gd"});
}

TEST_F(DataFileReplace, AFailedWriteKeepsTheOldContent) {
    const Bytes old{9, 9, 9};
    std::string error;
    ASSERT_TRUE(DataFile::replace(path, old, error)) << error;
    const Bytes big(64 * 1024, 7);

    // The temporary file cannot be written in full.
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = 1024;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = DataFile::replace(path, big, error);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(names(), std::vector<std::string>{"GameState.Gd"});

    // The folder cannot be written (root may write anyway).
    if (geteuid() != 0) {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        error.clear();
        EXPECT_FALSE(DataFile::replace(path, big, error));
        EXPECT_FALSE(error.empty());
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(read(path), old);
    }

    // The path is a folder.
    fs::create_directory(dir + "/Folder");
    std::ofstream(dir + "/Folder/inside") << "kept";
    error.clear();
    EXPECT_FALSE(DataFile::replace(dir + "/Folder", big, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read(dir + "/Folder/inside"), (Bytes{'k', 'e', 'p', 't'}));
    EXPECT_EQ(names().size(), 2u);
}

}  // namespace
}  // namespace hv
