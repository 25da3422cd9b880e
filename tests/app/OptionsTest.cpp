/*
 * Checks how a list of command line words becomes an Options value, without starting the game. The
 * words are passed without the program name. Options::parse either returns the filled value or
 * throws std::invalid_argument, whose text names the option and, where there is one, the offending
 * value. The tests go through accepted words, the log level names, a table of refusals and the
 * help text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Options.h"

TEST(Options, ReadsEveryOption) {
    Options o = Options::parse({"--headless", "--window", "800x600", "--fullscreen", "--data-dir", "/tmp/x", "--scene",
                                "Race_Track_01", "--script", "s.hvs", "--seed", "42", "--dt", "0.02", "--frames", "10",
                                "--set", "ads.fillRate=0.5", "--set", "packageId=a.b", "--log", "l.txt",
                                "--log-level", "warning"});
    EXPECT_TRUE(o.headless && o.fullscreen);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.scene, "Race_Track_01");
    EXPECT_EQ(o.script, "s.hvs");
    EXPECT_EQ(o.seed, 42u);
    // dt and frames are dereferenced because they may be unset; both options are given above, so
    // they hold a value here.
    EXPECT_DOUBLE_EQ(*o.dt, 0.02);
    EXPECT_EQ(*o.frames, 10);
    // A repeated --set adds to the list instead of replacing the earlier one, and the texts stay
    // unsplit in the order given.
    EXPECT_EQ(o.sets, (std::vector<std::string>{"ads.fillRate=0.5", "packageId=a.b"}));
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.logLevel, hv::LogLevel::Warning);
    EXPECT_EQ(Options::parse({"profile", "dump", "--data-dir", "d"}).command, Options::Command::ProfileDump);
    // The dump commands take two words, and the data folder may be left out.
    EXPECT_EQ(Options::parse({"promo", "dump"}).command, Options::Command::PromoDump);
    EXPECT_EQ(Options::parse({"--help"}).command, Options::Command::Help);
}

TEST(Options, LogLevelNamesTheLowestLevelShownOnStderr) {
    EXPECT_EQ(Options::parse({}).logLevel, hv::LogLevel::Info);
    // "none" maps to an empty optional rather than to a level above Error, so code that reads
    // logLevel has to handle the case without a value.
    const std::pair<const char*, std::optional<hv::LogLevel>> cases[] = {
        {"info", hv::LogLevel::Info},
        {"warning", hv::LogLevel::Warning},
        {"error", hv::LogLevel::Error},
        {"none", std::nullopt},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(Options::parse({"--log-level", name}).logLevel, level) << name;
}

TEST(Options, RefusesBadCommandLinesWithOneLine) {
    // Some rows guard against values that slip through simple checks. 4294967360 is 2^32 + 64, so
    // cut to 32 bits it would become 64, the smallest width allowed. The twenty nines do not fit
    // in 64 bits. "nan" compares false with both ends of a range, so a test for too small or too
    // large would not catch it.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "--bogus: unknown option"},
        {{"--frames"}, "--frames: needs a value"},
        {{"--frames", "-3"}, "--frames -3"},
        {{"--frames", "ten"}, "--frames ten"},
        {{"--window", "big"}, "--window big"},
        {{"--dt", "0"}, "--dt 0"},
        {{"--set", "novalue"}, "--set novalue"},
        {{"--log-level"}, "--log-level: needs a value"},
        {{"--log-level", "Info"}, "--log-level Info: expected info, warning, error or none"},
        {{"--log-level", "debug"}, "--log-level debug: expected info, warning, error or none"},
        {{"profile"}, "profile: expected \"profile dump\""},
        {{"profile", "dump", "--headless"}, "--headless: not an option of the dump commands"},
        // An empty name would quietly stand for another folder or file.
        {{"--data-dir", ""}, "--data-dir: the value is empty"},
        {{"profile", "dump", "--data-dir", ""}, "--data-dir: the value is empty"},
        {{"--script", ""}, "--script: the value is empty"},
        {{"--log", ""}, "--log: the value is empty"},
        // Frame counts and steps a run can actually take.
        {{"--frames", "10000001"}, "--frames 10000001: expected a whole number from 0 to 10000000"},
        {{"--frames", "99999999999999999999"}, "--frames 99999999999999999999: expected a whole number from 0"},
        {{"--dt", "1e-300"}, "--dt 1e-300: expected seconds from 0.0001 to 1"},
        {{"--dt", "nan"}, "--dt nan: expected seconds"},
        {{"--dt", "inf"}, "--dt inf: expected seconds"},
        {{"--window", "4294967360x720"}, "--window 4294967360: expected a whole number from 64 to 16384"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means the words were accepted. ADD_FAILURE records that
            // without leaving the test, so the remaining rows are still tried.
            Options::parse(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            // Looks for a fragment, so a row may give only the start of a message, such as
            // "--frames -3".
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Options, HelpListsEveryOption) {
    std::string h = Options::help();
    // This list is kept by hand: a new option is checked only once it is added here.
    for (const char* opt : {"--headless", "--window", "--fullscreen", "--data-dir", "--scene", "--script", "--seed",
                            "--dt", "--frames", "--set", "--log", "--log-level", "--help", "--version", "profile dump", "promo dump"})
        EXPECT_NE(h.find(opt), std::string::npos) << opt;
}
