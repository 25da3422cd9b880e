/*
 * Records autopilot runs as replay files, plays them back in new processes and checks that
 * playback reaches the recorded end. RecordedRun does the recording; the tests then load the file,
 * change it or hand it back to the game with --replay. Exit status 0 means the end matched, 1 that
 * the run ended elsewhere and 2 that the file was refused. The later tests need no game process:
 * they build ReplayFile and ReplayEnd values directly to check encoding, the number of files kept
 * and the tolerance of the comparison.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "app/AutopilotRun.h"
#include "app/ReplayFile.h"
#include "support/FixtureAssets.h"
#include "support/TempDir.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {


// Binary mode here and in writeAll keeps the bytes as they are, which matters because the file
// carries a checksum.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the old content, and the temporary stream closes at the end of the statement, so a game
// started next sees the full text.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<fs::path> replaysIn(const std::string& dataDir) {
    std::vector<fs::path> all;
    std::error_code ec;
    // With the error code a missing replays folder gives an empty list instead of an exception.
    // The order of the entries is unspecified, so callers may rely on the count but not on the
    // positions.
    for (const auto& e : fs::directory_iterator(dataDir + "/replays", ec)) all.push_back(e.path());
    return all;
}

// One autopilot run of a fixture level and its replay file, shared by the tests below.
struct RecordedRun {
    // The fixture and the data folder are built before the constructor body uses them, and they
    // live as long as the object. The replay path and the environment are therefore usable only
    // while the RecordedRun exists.
    FixtureAssets assets{"mission"};
    TempDir data{"hv-replay"};
    GameProcessResult run;
    std::string replay;
    std::string env() const { return "HAULVANE_ASSETS=" + assets.path(); }

    // Seed 3 is relied on by the tests that read the seed or edit it in the file.
    explicit RecordedRun(const std::string& scene) {
        run = runGameEnv(env(), "--headless --autopilot --seed 3 --log-level none --scene " + scene + " --data-dir " + data.path);
        auto files = replaysIn(data.path);
        // The path stays empty unless the run left exactly one file, so tests check for that first
        // and show the run's output when it fails.
        if (files.size() == 1) replay = files[0].string();
    }
};

}  // namespace

// The autopilot wins each kind of fixture level; its replay reaches the very same end.
TEST(Replay, RecordedLevelsReplayToTheSameEnd) {
    for (const char* scene : {"MissionTest", "PickupTest", "RaceTest"}) {
        SCOPED_TRACE(scene);
        RecordedRun rec(scene);
        EXPECT_EQ(rec.run.status, 0) << rec.run.output;
        EXPECT_NE(rec.run.output.find("autopilot: level 1 won"), std::string::npos) << rec.run.output;
        ASSERT_FALSE(rec.replay.empty()) << rec.run.output;
        EXPECT_NE(rec.replay.find("-level1.hvr"), std::string::npos);
        ReplayFile r = ReplayFile::load(rec.replay);
        EXPECT_EQ(r.seed, 3u);
        EXPECT_EQ(r.scene, scene);
        EXPECT_TRUE(r.end.over && r.end.won && r.end.hasVehicle);

        // Only the file is named, with no scene or seed, so playback has to take both from the
        // recording.
        GameProcessResult back = runGameEnv(rec.env(), "--headless --log-level none --replay " + rec.replay);
        EXPECT_EQ(back.status, 0) << back.output;
        EXPECT_NE(back.output.find("matches its recorded end"), std::string::npos) << back.output;
    }
}

// A replay whose inputs no longer lead to its recorded end says so and exits 1: here the end was
// written 5 cm away (the checksum made right again, so the file itself is whole).
TEST(Replay, AReplayThatEndsElsewhereSaysSo) {
    RecordedRun rec("PickupTest");
    ASSERT_FALSE(rec.replay.empty()) << rec.run.output;
    ReplayFile r = ReplayFile::load(rec.replay);
    // 5 cm is 50 times the millimetre that the comparison allows, so rounding cannot decide the
    // result.
    r.end.position.z += 0.05f;
    writeAll(rec.replay, r.encode());
    GameProcessResult back = runGameEnv(rec.env(), "--headless --log-level none --replay " + rec.replay);
    EXPECT_EQ(back.status, 1) << back.output;
    EXPECT_NE(back.output.find("does not match its recorded end"), std::string::npos) << back.output;
}

// Any single byte changed, a cut-short file or another file altogether: one clear line, exit 2.
TEST(Replay, DamagedOrForeignFilesAreRefused) {
    RecordedRun rec("MissionTest");
    ASSERT_FALSE(rec.replay.empty()) << rec.run.output;
    const std::string good = readAll(rec.replay);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    std::string oneByte = good;
    // Flipping the lowest bit changes the byte whatever its value was, which writing a fixed
    // character would not guarantee.
    oneByte[good.size() / 2] = static_cast<char>(oneByte[good.size() / 2] ^ 0x01);
    std::string digit = good;
    // In "seed 3" the digit is 5 characters after the start, so this gives "seed 4": still well
    // formed, and only the checksum can tell that it was changed.
    digit[digit.find("seed 3") + 5] = '4';
    const Case cases[] = {
        {"one byte flipped in the middle", oneByte, "damaged: its checksum does not match"},
        {"the seed changed", digit, "damaged: its checksum does not match"},
        {"cut short", good.substr(0, good.size() / 3), "damaged"},
        {"a scene file", "{\"objects\": []}\n", "not a Haulvane replay"},
        {"empty", "", "not a Haulvane replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same path, so the message can be checked for that name. The
        // original text is kept in memory, and the cases are built from it rather than from each
        // other.
        writeAll(rec.replay, c.text);
        GameProcessResult back = runGameEnv(rec.env(), "--headless --log-level none --replay " + rec.replay);
        EXPECT_EQ(back.status, 2) << back.output;
        EXPECT_NE(back.output.find(c.says), std::string::npos) << back.output;
        EXPECT_NE(back.output.find(rec.replay), std::string::npos) << back.output;
        EXPECT_EQ(std::count(back.output.begin(), back.output.end(), '\n'), 1) << back.output;
    }
    GameProcessResult missing = runGameEnv(rec.env(), "--headless --replay " + rec.data.file("none.hvr"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
}

// Every input kind survives the file exactly, and a newer format version is refused by name.
TEST(Replay, FileKeepsEveryInputExactly) {
    ReplayFile r;
    // The largest 64-bit unsigned value; a detour through a signed integer or a double would not
    // bring it back.
    r.seed = 18446744073709551615ull;
    r.dt = 1.0 / 50.0;
    r.scene = "RaceTest";
    r.level = 7;
    r.sets = {"ads.fillRate=0", "ui.safeArea={\"top\": 4}"};
    // Includes a zero byte and bytes that are not text, so the profile must be stored as raw data
    // of known length or in an escaped form.
    r.profile = {0, 1, 0xfe, 0xff};
    // Three frames with different jobs: the first stays plain, the second gets an uneven step and
    // the third collects the input events.
    r.frames.resize(3, ReplayFile::Frame{r.dt, {}});
    r.frames[1].dt = 0.0123456789;
    // Takes its argument by value, so f can be reused for the next event. The lines below start
    // with f = {} so that no field of the previous event is carried over.
    auto add = [&](hv::InputFeed f) { r.frames[2].feeds.push_back(f); };
    using K = hv::InputFeed::Kind;
    hv::InputFeed f;
    f.kind = K::Key, f.key = hv::KeyCode::Space, f.down = true, add(f);
    f = {}, f.kind = K::PointerMove, f.value = {640.25f, 0.1f, 0}, add(f);
    f = {}, f.kind = K::PointerButton, f.button = 2, f.down = false, add(f);
    f = {}, f.kind = K::Touch, f.button = 3, f.value = {1, 2, 0}, f.delta = {-0.5f, 7}, f.phase = hv::TouchPhase::Ended, add(f);
    f = {}, f.kind = K::Scroll, f.value = {-1.5f, 0, 0}, add(f);
    f = {}, f.kind = K::Axis, f.axis = "Horizontal", f.value = {-0.328125f, 0, 0}, add(f);
    f = {}, f.kind = K::Acceleration, f.value = {0.1f, -0.98f, 0.3f}, add(f);
    f = {}, f.kind = K::ScreenSize, f.value = {2400, 1080, 0}, add(f);
    f = {}, f.kind = K::Focus, f.down = false, add(f);
    r.end = {"RaceTest", true, false, true, {1.5f, -0.25f, 100.125f}};

    ReplayFile back = ReplayFile::decode(r.encode());
    // Comparing the encoded texts covers whatever is written without listing the fields; the
    // checks after it make sure the decoded values themselves are right.
    EXPECT_EQ(back.encode(), r.encode());
    EXPECT_EQ(back.seed, r.seed);
    // An exact comparison of doubles: the stored form needs enough digits, up to 17 significant
    // ones in decimal, to give back the same value.
    EXPECT_EQ(back.frames[1].dt, 0.0123456789);
    ASSERT_EQ(back.frames[2].feeds.size(), 9u);
    // Feeds keep the order in which they were added, counted from 0: the touch is number 3 and the
    // axis number 5.
    EXPECT_EQ(back.frames[2].feeds[3].phase, hv::TouchPhase::Ended);
    EXPECT_EQ(back.frames[2].feeds[5].value.x, -0.328125f);
    EXPECT_TRUE(back.end == r.end);

    std::string text = r.encode();
    // 17 is the length of the text searched for, so only the version digit changes, and the
    // checksum is left as it was.
    text.replace(text.find("haulvane-replay 1"), 17, "haulvane-replay 9");
    try {
        ReplayFile::decode(text);
        FAIL() << "a version 9 file was read";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();  // the sum covers the version
    }
}

// The replays folder keeps the newest 20.
TEST(Replay, KeepsTheLastTwenty) {
    TempDir data;
    ReplayFile r;
    r.scene = "MissionTest";
    r.frames.resize(1, ReplayFile::Frame{r.dt, {}});
    std::vector<std::string> written;
    // The saves follow each other without a pause, so names and age order must also hold for files
    // written moments apart.
    for (int i = 0; i < 23; ++i) {
        r.level = i + 1;
        written.push_back(r.save(data.path));
    }
    auto left = replaysIn(data.path);
    EXPECT_EQ(left.size(), 20u);
    // 23 files less the 20 kept leaves 3 to remove, and they must be the oldest: indexes 0, 1 and
    // 2.
    for (int i = 0; i < 23; ++i) EXPECT_EQ(fs::exists(written[i]), i >= 3) << written[i];
}

TEST(Replay, EndsCompareToTheMillimetre) {
    ReplayEnd a{"S", true, true, true, {1, 2, 3}};
    ReplayEnd b = a;
    std::string why;
    b.position.x += 0.0009f;
    EXPECT_TRUE(replayEndMatches(a, b, why));
    // The shifts add up: 0.0009 was within the limit, and 0.0009 + 0.0011 = 0.002 is 2 mm off.
    b.position.x += 0.0011f;
    EXPECT_FALSE(replayEndMatches(a, b, why));
    EXPECT_NE(why.find("recorded: scene S, won"), std::string::npos) << why;
    // Starts again from the equal copy, so that the result flag is the only difference and has to
    // cause the mismatch by itself.
    b = a;
    b.won = false;
    EXPECT_FALSE(replayEndMatches(a, b, why));
}
