#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "engine/services/DataFile.h"
#include "support/TestGame.h"

namespace {

struct Result {
    int status;
    std::string output;  // stdout and stderr
};

Result runGame(const std::string& args) {
    std::string cmd = std::string(HV_EXE) + " " + args + " 2>&1";
    Result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(HeadlessRun, EmptyFolderGetsBothFilesAndThePathLineOnlyWhenTheyExisted) {
    TempDir dir;
    std::string log1 = dir.file("first.log"), log2 = dir.file("second.log");
    auto first = runGame("--headless --data-dir " + dir.path + " --frames 5 --log " + log1);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(hv::DataFile::exists(dir.file("GameState.Gd")));
    EXPECT_TRUE(hv::DataFile::exists(dir.file("Promodata.Gd")));
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(log1).find("Path "), std::string::npos);
    auto second = runGame("--headless --data-dir " + dir.path + " --frames 5 --log " + log2);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(read(log2).find("Path " + dir.path + "/GameState.Gd"), std::string::npos);
    EXPECT_NE(read(log2).find("Path " + dir.path + "/Promodata.Gd"), std::string::npos);

    auto dump = runGame("profile dump --data-dir " + dir.path);
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.output.find("\"PlayerGold\": 300"), std::string::npos) << dump.output;
    auto promo = runGame("promo dump --data-dir " + dir.path);
    EXPECT_NE(promo.output.find("\"PromoListList\""), std::string::npos) << promo.output;
}

TEST(HeadlessRun, ExitStatusTellsWhatWentWrong) {
    TempDir dir;
    {
        std::ofstream(dir.file("bad.hvs")) << "frames x\n";
        std::ofstream(dir.file("fails.hvs")) << "expect scene MegaCity\n";
        std::ofstream(dir.file("passes.hvs")) << "frames 2\nexpect scene UIScene\n";
    }
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--bogus", 2, "--bogus: unknown option"},
        {"--headless --data-dir " + dir.path + " --script " + dir.file("bad.hvs"), 2, "bad.hvs:1:"},
        {"--headless --data-dir " + dir.path + " --script " + dir.file("missing.hvs"), 2, "cannot be read"},
        {"--headless --data-dir " + dir.path + " --scene NoSuchScene", 2, "NoSuchScene"},
        {"--headless --data-dir " + dir.path + " --script " + dir.file("fails.hvs"), 1, "fails.hvs:1: expect scene MegaCity"},
        {"--headless --data-dir " + dir.path + " --script " + dir.file("passes.hvs"), 0, ""},
        {"profile dump --data-dir " + dir.file("nothing"), 2, "no such file"},
        {"--help", 0, "usage: haulvane"},
    };
    for (const auto& c : cases) {
        auto r = runGame(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

// Bad input from outside (options, files the game reads, scripts) ends the run with exit
// status 2 and one line naming what and where, and never with a crash.
TEST(HeadlessRun, BadInputIsRefusedWithOneLine) {
    TempDir dir;
    auto folder = [&](const std::string& name) {
        std::filesystem::create_directories(dir.file(name));
        return dir.file(name);
    };
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    };
    const std::string deep(100000, '[');
    folder("big");
    write("big/settings.json", "{\"ads.fillRate\": 1e400}");
    folder("deep");
    write("deep/settings.json", "{\"a\": " + deep + "}");
    folder("odd/settings.json");
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--script /dev/zero", "/dev/zero: gives more than the 1 MB it may be"},
        {"--script " + folder("scripts"), dir.file("scripts") + ": is a folder"},
        {"--script " + write("nan.hvs", "frames 1\nwait nan\n"), dir.file("nan.hvs") + ":2: S must be a number from 0 to 3600, not nan"},
        {"--data-dir ''", "haulvane: --data-dir: the value is empty"},
        {"--log /dev/full", "--log /dev/full: cannot be written (No space left on device)"},
        {"--frames 10000001", "haulvane: --frames 10000001: expected a whole number from 0 to 10000000"},
        {"--dt 1e-300", "haulvane: --dt 1e-300: expected seconds from 0.0001 to 1"},
        {"--set x=" + deep, "--set x:1:65: nested deeper than 64 levels"},
        {"--data-dir " + dir.file("big") + " --frames 1", dir.file("big/settings.json") + ":1:18: the number 1e400 is out of range"},
        {"--data-dir " + dir.file("deep") + " --frames 1", dir.file("deep/settings.json") + ":1:70: nested deeper than 64 levels"},
        {"--data-dir " + dir.file("odd") + " --frames 1", dir.file("odd/settings.json") + ": is a folder"},
    };
    for (const auto& c : cases) {
        std::string args = "--headless " + c.args;
        if (c.args.find("--data-dir") == std::string::npos) args += " --data-dir " + dir.file("data");
        auto r = runGame(args);
        SCOPED_TRACE(c.args.substr(0, 80));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(r.output.substr(0, c.says.size()), c.says) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}
