// The log, the URL opener, the uniform random source and settings.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <optional>

#include "support/EngineFixture.h"
#include "engine/services/Application.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"

namespace hv::test {
namespace {

// The stream is a temporary, so it is closed and its text flushed when the statement ends; a load
// on the next line sees the whole file. An existing file is overwritten.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class Services : public EngineFixture {};

TEST_F(Services, TheLogKeepsEveryLineWithItsLevelAndWritesItsFile) {
    // The file has to be open before the first line is logged, since the end of the test compares
    // its whole content.
    ASSERT_TRUE(engine->log().openFile(dataDir + "/run.log"));
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    const auto& e = engine->log().entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].level, LogLevel::Info);
    EXPECT_EQ(e[1].level, LogLevel::Warning);
    EXPECT_EQ(e[2].level, LogLevel::Error);
    EXPECT_EQ(e[2].text, "three");
    // "hre" sits inside "three": the search matches part of a line and needs no whole entry.
    EXPECT_TRUE(engine->log().contains("hre"));
    EXPECT_FALSE(engine->log().contains("four"));
    // The file is read while the engine still runs, so lines must reach it as they are logged and
    // not wait for a shutdown.
    std::ifstream in(dataDir + "/run.log");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "[info] one\n[warning] two\n[error] three\n");
}

TEST_F(Services, OnlyWebAddressesWithoutSpacesAreOpened) {
    // The scheme is matched without regard to case, something must follow "://", and a space, tab
    // or newline at the start, middle or end refuses the address.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"https://", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/a\tb", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (auto [url, ok] : cases) {
        Application::OpenURL(url);
        if (ok) expected.push_back(url);
    }
    // The whole list is compared in order, so a refused address that was opened fails the test
    // just as a missing one does.
    EXPECT_EQ(engine->services().application.urlOpener().opened(), expected);
    EXPECT_TRUE(engine->log().contains("not opening \"ftp://example.org\""));
}

TEST(RandomSource, RangeIncludesBothEndsAndNothingElse) {
    RandomSource r(1);
    // With 2000 draws over five values, a value that can come up is practically certain to be
    // seen. Five distinct integers with lowest -2 and highest 2 can only be -2, -1, 0, 1 and 2.
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[r.range(-2, 2)];
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.begin()->first, -2);
    EXPECT_EQ(seen.rbegin()->first, 2);
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        int v = r.range(INT_MIN, INT_MAX);  // the whole span: no overflow, no endless retry
        (void)v;
        float f = r.value();
        ASSERT_GE(f, 0.0f);
        // The upper end is excluded: code that scales the value to an index would step one past
        // the end on exactly 1.
        ASSERT_LT(f, 1.0f);
    }
}

TEST(RandomSource, EveryValueOfARangeIsEquallyLikely) {
    RandomSource r(2024);
    const int kinds = 6, draws = 60000;
    std::vector<int> counts(kinds);
    for (int i = 0; i < draws; ++i) ++counts[size_t(r.range(1, kinds) - 1)];
    // Each value is expected 10000 times. A count of 10100 adds 100 * 100 / 10000 = 1 to the sum,
    // so small deviations pass and a lasting bias adds up. The seed is fixed, so the outcome does
    // not change between runs.
    double chi2 = 0, expected = double(draws) / kinds;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 20.5);  // 5 degrees of freedom, p = 0.001
}

TEST_F(Services, TheRandomSourceRepeatsForTheSameSeed) {
    RandomSource same(7), other(8);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int v = Random::Int(0, 1000);  // the engine was seeded with 7
        // Both sources must be drawn equally often and with the same range. One extra draw from
        // the engine's source before or inside this loop would shift its sequence against this
        // one.
        EXPECT_EQ(v, same.range(0, 1000));
        differs = differs || v != other.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST_F(Services, SettingsFilesMergeKeyByKey) {
    Settings s;
    s.loadFile(HV_TEST_DATA "/assets/settings.json");
    writeText(dataDir + "/settings.json", R"({"ads.fillRate": 0.25, "extra": "yes"})");
    // The later file wins for a key that both have, so the load order matters: the fill rate
    // becomes 0.25, while the load delay and the package id of the first file stay.
    s.loadFile(dataDir + "/settings.json");
    EXPECT_EQ(s.getString("packageId"), "com.haulvane.test");
    EXPECT_DOUBLE_EQ(s.getNumber("ads.fillRate"), 0.25);
    EXPECT_DOUBLE_EQ(s.getNumber("ads.loadDelay"), 0.5);
    EXPECT_EQ(s.getString("extra"), "yes");
    EXPECT_TRUE(s.getBool("sound"));
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
}

TEST(Settings, SetReadsKeyEqualsValue) {
    // A value that parses as JSON keeps its JSON type, and other text is taken as a string; quotes
    // keep 42 a string. The split is at the first '=', so the address keeps its "?a=b".
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"ads.fillRate=0.5", 0.5},
        {"sound=false", false},
        {"packageId=com.other.game", "com.other.game"},
        {"quoted=\"42\"", "42"},
        {"url=https://example.org/?a=b", "https://example.org/?a=b"},
        {"empty=", ""},
        {"list=[1, 2]", nlohmann::json::array({1, 2})},
    };
    Settings s;
    for (const auto& [assignment, value] : cases) {
        s.set(assignment);
        std::string key(assignment, std::string(assignment).find('='));
        EXPECT_EQ(s.all().at(key), value) << assignment;
    }
    // A missing '=' and an empty key are refused, whereas an empty value, as in "empty=" above, is
    // accepted.
    for (const char* bad : {"novalue", "=5", ""}) {
        try {
            s.set(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("KEY=VALUE"), std::string::npos) << e.what();
        }
    }
}

TEST_F(Services, ASettingsFileThatCannotBeUsedIsRefusedNamingIt) {
    // The brackets balance, so nothing but the depth limit can refuse this text. The object is
    // level 1 and the first '[' at column 7 is level 2, which puts level 65 at column 70, the
    // position expected below.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "user.json: cannot be read (No such file or directory)"},
        {"{\"a\": 1,", "user.json:1:9: not valid JSON (syntax error"},
        {"[1, 2]", "expected an object"},
        // Every JSON fault names the file, the line and the column.
        {"{\n  \"a\": 1e400\n}", "user.json:2:8: the number 1e400 is out of range"},
        {"{\"a\": -1e400}", "user.json:1:7: the number -1e400 is out of range"},
        {deep, "user.json:1:70: nested deeper than 64 levels"},
        {"{\"a\": \"[[[[\", \"b\": [[1]]}", ""},  // brackets inside texts do not count
    };
    for (const auto& [content, message] : cases) {
        std::string path = dataDir + "/user.json";
        std::filesystem::remove_all(path);
        if (content) writeText(path, *content);
        Settings s;
        // A value set beforehand shows that a refused load changes nothing: afterwards the
        // settings hold exactly this key, with no part of the bad file.
        s.setValue("kept", 1);
        if (message.empty()) {
            EXPECT_NO_THROW(s.loadFile(path));
            continue;
        }
        try {
            s.loadFile(path);
            ADD_FAILURE() << "accepted " << content.value_or("a missing file").substr(0, 60);
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(s.all(), nlohmann::json({{"kept", 1}}));
    }
}

TEST_F(Services, ASettingsFolderAndDeepOrOutOfRangeSetValuesAreRefused) {
    std::filesystem::create_directory(dataDir + "/folder.json");
    Settings s;
    try {
        s.loadFile(dataDir + "/folder.json");
        ADD_FAILURE() << "a folder was read";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()), dataDir + "/folder.json: is a folder");
    }
    // Text that is not JSON normally becomes a string, but these two faults are refused instead.
    // Columns count from the start of the value, and with no object around the brackets level 65
    // is at column 65.
    const std::pair<std::string, std::string> cases[] = {
        {"deep=" + std::string(100000, '['), "--set deep:1:65: nested deeper than 64 levels"},
        {"big=1e400", "--set big:1:1: the number 1e400 is out of range"},
    };
    for (const auto& [assignment, message] : cases) {
        try {
            s.set(assignment);
            ADD_FAILURE() << "accepted " << assignment.substr(0, 40);
        } catch (const EngineError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_FALSE(s.has("deep") || s.has("big"));
}

}  // namespace
}  // namespace hv::test
