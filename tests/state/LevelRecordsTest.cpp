// The local records board's file: what a finished mission adds, how the file reads back, and
// that a file it cannot understand is kept aside whole, with one message, and never lost.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "state/LevelRecords.h"
#include "support/EngineFixture.h"

namespace hv::test {
namespace {

namespace fs = std::filesystem;

// Works on the records file in the fixture's own data folder, reading and writing it as raw bytes
// so that a test can compare a file before and after. path() puts no separator between folder and
// name, so one of the two has to supply it.
class Records : public EngineFixture {
public:
    std::string path() const { return dataDir + LevelRecords::kFileName; }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a board opens the file.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    std::string read(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Files next to the records file whose names start with its name and say "damaged".
    std::vector<std::string> keptAside() const {
        // Both tests on the name are needed: the prefix alone would also match the live records
        // file, which may stand next to the damaged copy.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dataDir)) {
            std::string name = e.path().filename().string();
            if (name.starts_with("LevelRecords.json") && name.find("damaged") != std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }
};

// Level 3 gets a loss of 40 s, then wins of 95.5 s and 120 s. That makes 3 plays and 2 wins, a
// best of 95.5, since the faster loss does not count, and a last time of 120, since the last
// result is kept even when it is slower.
TEST_F(Records, AResultKeepsTheFastestWinAndTheLastResultAndIsSavedAtOnce) {
    LevelRecords records(path());
    EXPECT_TRUE(records.all().empty());
    EXPECT_EQ(records.find(3), nullptr);
    EXPECT_TRUE(records.recordResult(3, false, 40));
    EXPECT_TRUE(records.recordResult(3, true, 95.5));
    EXPECT_TRUE(records.recordResult(3, true, 120));  // slower: the best stays
    EXPECT_TRUE(records.recordResult(1, true, 61.25));
    const LevelRecord* three = records.find(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->plays, 3);
    EXPECT_EQ(three->wins, 2);
    ASSERT_TRUE(three->bestSeconds);
    EXPECT_DOUBLE_EQ(*three->bestSeconds, 95.5);
    EXPECT_TRUE(three->lastWon);
    EXPECT_DOUBLE_EQ(three->lastSeconds, 120);
    ASSERT_EQ(records.all().size(), 2u);
    EXPECT_EQ(records.all()[0].level, 1);  // in level order

    // A new run reads the same records back.
    LevelRecords again(path());
    // The first board is still open and was never told to save, so equal records show that each
    // result was written as it came in.
    EXPECT_EQ(again.all(), records.all());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Records, ALossAloneGivesNoBestTime) {
    LevelRecords records(path());
    records.recordResult(2, false, 30);
    EXPECT_FALSE(records.find(2)->bestSeconds);
    EXPECT_EQ(formatRecordTime(records.find(2)->bestSeconds), "--:--");
    // 65.34 s is one minute and 5.34 s; seconds are padded to two digits and shown to a tenth,
    // which gives 1:05.3. A time of 0 is a real time and differs from the dashes for no time.
    EXPECT_EQ(formatRecordTime(65.34), "1:05.3");
    EXPECT_EQ(formatRecordTime(0), "0:00.0");
}

TEST_F(Records, WhatIsNoResultIsRefusedAndChangesNothing) {
    LevelRecords records(path());
    // Negative, infinite and NaN times are refused, as is level 0 below. The missing file at the
    // end shows that a refused result does not even trigger a save.
    for (double bad : {-1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(records.recordResult(1, true, bad)) << bad;
    EXPECT_FALSE(records.recordResult(0, true, 10));
    EXPECT_TRUE(records.all().empty());
    EXPECT_FALSE(fs::exists(path()));
}

// One unreadable records file: the name labels the case, the text is the whole content, and the
// reason is a fragment the logged message must contain.
struct DamagedCase {
    const char* name;
    const char* text;
    const char* reason;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecords : public Records, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecords, AreKeptAsideWithOneMessageAndTheBoardStartsEmpty) {
    write(GetParam().text);
    LevelRecords records(path());
    EXPECT_TRUE(records.all().empty());
    auto aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read(aside[0]), GetParam().text);  // nothing of it is lost
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    // The single message must name both the file and the reason, so that a player can find it and
    // see what was wrong.
    EXPECT_NE(errs[0].find(path()), std::string::npos) << errs[0];
    EXPECT_NE(errs[0].find(GetParam().reason), std::string::npos) << errs[0];
    // The board goes on: the next result starts a fresh file.
    EXPECT_TRUE(records.recordResult(4, true, 50));
    // Read through a new board, so the one record comes from the fresh file and not from memory.
    EXPECT_EQ(LevelRecords(path()).all().size(), 1u);
}

// The cases go from the outside in: text that does not parse, a version above 1, a missing list, a
// single value out of range, two values that contradict each other, and two entries for one level.
// One bad entry sets the whole file aside, not just that entry.
INSTANTIATE_TEST_SUITE_P(
    State, DamagedRecords,
    testing::Values(
        DamagedCase{"not json", "{\"version\": 1, \"levels\": [", "not valid JSON"},
        DamagedCase{"newer version", R"({"version": 2, "levels": []})", "newer version"},
        DamagedCase{"no list", R"({"version": 1})", "\"levels\" is missing"},
        DamagedCase{"negative time",
                    R"({"version": 1, "levels": [{"level": 1, "plays": 1, "wins": 1, "bestSeconds": -3, "lastWon": true, "lastSeconds": 3}]})",
                    "levels[0]: \"bestSeconds\""},
        DamagedCase{"more wins than plays",
                    R"({"version": 1, "levels": [{"level": 1, "plays": 1, "wins": 2, "bestSeconds": 3, "lastWon": true, "lastSeconds": 3}]})",
                    "\"wins\" is more than \"plays\""},
        DamagedCase{"a level twice",
                    R"({"version": 1, "levels": [{"level": 2, "plays": 1, "wins": 0, "bestSeconds": null, "lastWon": false, "lastSeconds": 3}, {"level": 2, "plays": 1, "wins": 0, "bestSeconds": null, "lastWon": false, "lastSeconds": 3}]})",
                    "listed twice"}));

TEST_F(Records, AFileThatCannotBeReadIsLeftAsItIsAndNeverOverwritten) {
    fs::create_directory(path());  // a folder where the file should be
    LevelRecords records(path());
    // Not being able to read is treated differently from damage: nothing is moved, the board stops
    // writing, and recordResult still returns true because the result counts in memory.
    EXPECT_FALSE(records.writable());
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(records.recordResult(1, true, 10));  // kept for this run only
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_TRUE(keptAside().empty());
}

TEST_F(Records, TheRunsBoardFollowsTheDataFolder) {
    LevelRecords::current().recordResult(5, true, 12);
    EXPECT_EQ(LevelRecords::current().path(), path());
    // Drops the shared board, so the next current() has to build a new one from the file. The last
    // reset keeps this board from reaching the next test.
    LevelRecords::resetCurrent();
    ASSERT_NE(LevelRecords::current().find(5), nullptr);
    LevelRecords::resetCurrent();
}

}  // namespace
}  // namespace hv::test
