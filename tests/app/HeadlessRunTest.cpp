/*
 * Drives the haulvane program through its command line and judges a run by its exit status, its
 * captured output and the files it leaves behind. Each test makes its own temporary folder, and
 * runs that must see each other's files, such as a first start and a second one, share it in a
 * fixed order. The larger tests are tables: a row holds the arguments, the expected status and a
 * piece of the expected message, and one loop runs them all. Status 0 stands for success, 1 for a
 * script expectation that did not hold and 2 for input that was refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "engine/services/DataFile.h"
#include "monetisation/PromoCodec.h"
#include "support/GameRun.h"
#include "support/GameProcess.h"

namespace {


}  // namespace

// The order of the two runs is the test: the first finds an empty folder and creates both files,
// the second finds them and logs a Path line for each. Separate log files keep the lines of one
// run from being taken for the other's.
TEST(HeadlessRun, EmptyFolderGetsBothFilesAndThePathLineOnlyWhenTheyExisted) {
    TempDir dir;
    std::string log1 = dir.file("first.log"), log2 = dir.file("second.log");
    auto first = runGame("--headless --data-dir " + dir.path + " --frames 5 --log " + log1);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(hv::DataFile::exists(dir.file("GameState.Gd")));
    EXPECT_TRUE(hv::DataFile::exists(dir.file("Promodata.Gd")));
    // Reads the whole file by running a stream iterator up to the default-built one, which marks
    // the end of the stream.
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
    // Nothing has been earned or spent in ten frames, so the stored gold is still the 300 a new
    // profile starts with. A change of the starting gold has to be made here too.
    EXPECT_NE(dump.output.find("\"PlayerGold\": 300"), std::string::npos) << dump.output;
    auto promo = runGame("promo dump --data-dir " + dir.path);
    EXPECT_NE(promo.output.find("\"PromoListList\""), std::string::npos) << promo.output;
}

TEST(HeadlessRun, ExitStatusTellsWhatWentWrong) {
    TempDir dir;
    {
        // Each temporary stream closes at the end of its statement, so the text is on disk before
        // the game is started to read it. This script is malformed at its first line, which is why
        // its message carries ":1:".
        std::ofstream(dir.file("bad.hvs")) << "frames x\n";
        std::ofstream(dir.file("fails.hvs")) << "expect scene MegaCity\n";
        // No scene is given on the command line for this script, so it also fixes UIScene as the
        // scene a plain run is in after two frames.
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
        // An empty text is found at position 0 of any output, so the row for the passing script is
        // judged by its status alone.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(HeadlessRun, TheLogGoesToStderrFromTheChosenLevel) {
    TempDir dir;
    // The second run on a folder logs the stored files' paths (info); an empty video game id
    // gives a warning and an ad setting out of range an error.
    ASSERT_EQ(runGame("--headless --data-dir " + dir.path + " --frames 1").status, 0);
    const std::string run = "--headless --data-dir " + dir.path +
                            " --frames 5 --set videoAds.gameId= --set ads.fillRate=2 --log " + dir.file("all.log");
    const std::string info = "[info] Path " + dir.path + "/GameState.Gd\n";
    const std::string warning = "[warning] Video ads: no game id is set";
    const std::string error = "[error] settings ads.fillRate:";
    // The flags tell which of the three lines must reach stderr. A threshold shows its own level
    // and those above it: "warning" drops the info line but keeps warning and error. The row with
    // no option expects the same as "info", which makes info the default.
    struct Case {
        const char* option;
        bool info, warning, error;
    } cases[] = {
        {"", true, true, true},
        {"--log-level info", true, true, true},
        {"--log-level warning", false, true, true},
        {"--log-level error", false, false, true},
        {"--log-level none", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // The order of the redirections matters: stderr is first pointed at the captured output,
        // then stdout alone is dropped. The other way round both would end in /dev/null.
        auto r = runGame(run + " " + c.option, "2>&1 >/dev/null");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find(info) != std::string::npos, c.info) << r.output;
        EXPECT_EQ(r.output.find(warning) != std::string::npos, c.warning) << r.output;
        EXPECT_EQ(r.output.find(error) != std::string::npos, c.error) << r.output;
        // With "none" it is not enough that the three known lines are absent; nothing at all may
        // be written to stderr.
        if (!c.info && !c.warning && !c.error) {
            EXPECT_EQ(r.output, "");
        }
    }
    // The log file keeps every line whatever stderr shows.
    std::ifstream in(dir.file("all.log"));
    const std::string all(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(all.find(info), std::string::npos);

    auto bad = runGame("--headless --log-level debug");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "haulvane: --log-level debug: expected info, warning, error or none\n");
}

TEST(HeadlessRun, PromoDumpShowsANullLinkAsNull) {
    TempDir dir;
    const PromoDataSrialized promo{std::vector<PromoDataSerializeableScript>{{1, std::nullopt, false},
                                                                            {2, "https://example.org/two", true}}};
    std::string error;
    // The file is encoded and stored directly, so the dump meets a null link without a game run
    // having to produce one.
    ASSERT_TRUE(hv::DataFile::replace(dir.file("Promodata.Gd"), hv::encodePromo(promo), error)) << error;
    auto dump = runGame("promo dump --data-dir " + dir.path, "");
    ASSERT_EQ(dump.status, 0) << dump.output;
    // The parser throws on text after the JSON value, so the dump must be one document with no
    // other lines around it.
    const auto j = nlohmann::json::parse(dump.output);
    // As j is const, a lookup cannot insert a null for an absent key, which the non-const operator
    // would do.
    EXPECT_TRUE(j["PromoListList"][0]["gameLink"].is_null()) << dump.output;
    EXPECT_EQ(j["PromoListList"][1]["gameLink"], "https://example.org/two");
}

// Bad input from outside (options, files the game reads, scripts) ends the run with exit
// status 2 and one line naming what and where, and never with a crash.
TEST(HeadlessRun, BadInputIsRefusedWithOneLine) {
    TempDir dir;
    // Both helpers return the full path, so a table row can create its input and name it in the
    // same expression.
    auto folder = [&](const std::string& name) {
        std::filesystem::create_directories(dir.file(name));
        return dir.file(name);
    };
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    };
    // Far deeper than the 64 levels allowed, yet below the 128 KB Linux accepts as a single
    // argument. In "--set x=" the 65th bracket is the first one too deep, hence column 65. In
    // deep/settings.json the object is level 1 and the brackets start at column 7, so the 64th
    // bracket is level 65, at column 7 + 63 = 70.
    const std::string deep(100000, '[');
    folder("big");
    // 1e400 is valid JSON but beyond the largest double, about 1.8e308. The number starts at
    // column 18, after the brace, the quoted key, the colon and the space.
    write("big/settings.json", "{\"ads.fillRate\": 1e400}");
    folder("deep");
    write("deep/settings.json", "{\"a\": " + deep + "}");
    // Makes a folder where the game expects the settings file, so the name exists but cannot be
    // read as one.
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
        // Rows that test --data-dir keep their own value, the empty one included; the rest get a
        // folder inside the temporary one instead of the program's default.
        if (c.args.find("--data-dir") == std::string::npos) args += " --data-dir " + dir.file("data");
        auto r = runGame(args);
        // Cut to 80 characters because one row carries the 100000 brackets.
        SCOPED_TRACE(c.args.substr(0, 80));
        EXPECT_EQ(r.status, 2) << r.output;
        // Compares the start of the output, so the message must come first with nothing printed
        // before it.
        EXPECT_EQ(r.output.substr(0, c.says.size()), c.says) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}
