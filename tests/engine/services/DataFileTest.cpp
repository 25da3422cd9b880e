// Replacing a stored file whole: the old content survives any failure.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <cerrno>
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


// A process id that is free now: a child that has already exited and been reaped.
long deadProcessId() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DataFileReplace, ReadingRefusesFoldersAndAnythingOverTheCap) {
    std::ofstream(dir + "/exact", std::ios::binary) << std::string(1000, 'x');
    std::ofstream(dir + "/over", std::ios::binary) << std::string(1001, 'x');
    fs::create_directory(dir + "/Folder");
    // A file far beyond the cap is refused by its size, before any of it is read.
    { std::ofstream(dir + "/huge"); }
    fs::resize_file(dir + "/huge", std::uintmax_t{8} << 30);
    struct Case {
        std::string path;
        DataFile::ReadStatus status;
        const char* says;
    } cases[] = {
        {dir + "/exact", DataFile::ReadStatus::Ok, ""},
        {dir + "/over", DataFile::ReadStatus::TooLarge, "is 1001 bytes, more than the 1000 bytes it may be"},
        {dir + "/huge", DataFile::ReadStatus::TooLarge, "is 8192 MB, more than the 1000 bytes"},
        {"/dev/zero", DataFile::ReadStatus::TooLarge, "gives more than the 1000 bytes it may be"},
        {dir + "/Folder", DataFile::ReadStatus::Folder, "is a folder"},
        {dir + "/missing", DataFile::ReadStatus::Missing, "No such file"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string error;
        EXPECT_EQ(DataFile::readLimited(c.path, 1000, out, error), c.status) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(out.size(), c.status == DataFile::ReadStatus::Ok ? 1000u : 0u) << c.path;
    }
    // A pipe nobody writes to reads as empty rather than waiting for ever.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    Bytes out{1};
    std::string error;
    EXPECT_EQ(DataFile::readLimited(dir + "/pipe", 1000, out, error), DataFile::ReadStatus::Ok) << error;
    EXPECT_TRUE(out.empty());
}

TEST_F(DataFileReplace, AFullDiskIsReportedInPlainWordsAndKeepsTheOldContent) {
    std::string error;
    ASSERT_TRUE(DataFile::replace(path, {1, 2}, error)) << error;
    // Where the temporary file would go, a link to a device that is always full.
    fs::create_symlink("/dev/full", path + ".tmp" + std::to_string(::getpid()));
    int code = 0;
    EXPECT_FALSE(DataFile::replace(path, Bytes(4096, 3), error, &code));
    EXPECT_EQ(code, ENOSPC);
    EXPECT_EQ(DataFile::plainReason(code), "disk full");
    EXPECT_EQ(read(path), (Bytes{1, 2}));
    EXPECT_EQ(names(), std::vector<std::string>{"GameState.Gd"});
}

TEST_F(DataFileReplace, OnlyTheTemporariesOfDeadReplacementsAreRemoved) {
    const std::string dead = std::to_string(deadProcessId()), own = std::to_string(::getpid());
    const std::vector<std::string> stale = {"GameState.Gd.tmp" + dead, "GameState.Gd.tmp" + own};
    const std::vector<std::string> kept = {
        "GameState.Gd",
        "GameState.Gd.damaged-20240101-000000",
        "GameState.Gd.tmp1",            // process 1 is running
        "GameState.Gd.tmp0" + dead,     // not how a process id is written
        "GameState.Gd.tmp" + dead + "x",
        "GameState.Gd.tmp",
        "GameState.Gd.tmpfile",
        "Promodata.Gd.tmp" + dead,      // another stored file's
        "OtherGameState.Gd.tmp" + dead,
    };
    for (const auto& name : stale) std::ofstream(dir + "/" + name) << "half";
    for (const auto& name : kept) std::ofstream(dir + "/" + name) << "kept";
    fs::create_directory(dir + "/GameState.Gd.tmp" + std::to_string(deadProcessId()));  // a folder stays

    EXPECT_EQ(DataFile::removeStaleTemporaries(path), 2);
    std::vector<std::string> files, want = kept;
    for (const auto& name : names())
        if (!fs::is_directory(dir + "/" + name)) files.push_back(name);
    std::sort(files.begin(), files.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want);
    EXPECT_EQ(names().size(), kept.size() + 1) << "the folder is still there";
    for (const auto& name : kept) EXPECT_EQ(read(dir + "/" + name), (Bytes{'k', 'e', 'p', 't'})) << name;
    EXPECT_EQ(DataFile::removeStaleTemporaries(path), 0);
}

}  // namespace
}  // namespace hv
