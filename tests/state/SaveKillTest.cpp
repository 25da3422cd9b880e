// Saves killed at random moments: the profile is always the old or the new state, and the next
// start of the game leaves no temporary file of a killed save behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/services/DataFile.h"
#include "state/ProfileCodec.h"
#include "state/StoredFile.h"
#include "support/GameRun.h"

namespace {

// The two states differ only in gold; the lists give the file more content than the scalars alone.
PlayerDataSerializeable state(int gold) {
    PlayerDataSerializeable p;
    p.PlayerGold = gold;
    p.CarsList.emplace(3, PlayerCar{});
    p.envioronmentList.emplace(2, PlayerEnvironment{});
    return p;
}

std::vector<std::string> temporaries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Matches .tmp anywhere in the name, so a suffix after it does not hide the file.
        if (name.find(".tmp") != std::string::npos) out.push_back(name);
    }
    return out;
}

// Saves the two states in turn for ever, as the profile owner saves; says "saving" on `ready`
// once the first save is done.
[[noreturn]] void saveForEver(const std::string& path, int ready) {
    // Both states are encoded once up front, so the loop spends its time saving and a kill is
    // likely to land inside a save.
    const std::array<std::vector<std::uint8_t>, 2> bytes = {hv::encodeProfile(state(111111)),
                                                           hv::encodeProfile(state(222222))};
    for (std::size_t n = 0;; ++n) {
        StoredFile::save(path, "profile", bytes[n % 2]);
        // The byte goes out only after save 0 has returned, so a complete profile exists before
        // the parent may kill. _exit ends the child without running exit handlers or flushing
        // stdio buffers inherited from the parent.
        if (n == 0 && ::write(ready, "s", 1) != 1) _exit(3);
    }
}

}  // namespace

TEST(SaveKill, AProfileKilledDuringSavesIsTheOldOrTheNewStateAndTheNextStartClearsUp) {
    TempDir dir;
    const std::string path = dir.file("GameState.Gd");
    const PlayerDataSerializeable a = state(111111), b = state(222222);
    // The fixed seed repeats the same delays, though where a kill lands still depends on
    // scheduling.
    std::mt19937 rng(20240611);
    int leftBehind = 0;
    constexpr int kKills = 40;
    // All rounds share one folder, so each new saver starts among whatever the earlier kills left.
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Does not return, so the child never runs the rest of the test.
            saveForEver(path, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char said = 0;
        // Blocks until the first save is done. As the parent has closed its own write end, a child
        // that dies early gives end of file, so read returns 0 instead of hanging.
        ASSERT_EQ(::read(pipeFds[0], &said, 1), 1) << "the saver did not start";
        ::close(pipeFds[0]);
        ::usleep(static_cast<useconds_t>(rng() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child is reaped by now, so nothing writes while the profile is read. A child that
        // exited by itself fails here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill;

        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(hv::DataFile::read(path, bytes, error)) << error;
        const PlayerDataSerializeable stored = hv::decodeProfile(bytes);
        EXPECT_TRUE(stored == a || stored == b) << "kill " << kill << ": gold " << stored.PlayerGold;
        // Counts the kills after which the folder holds a temporary file, whichever kill it came
        // from.
        leftBehind += temporaries(dir.path).empty() ? 0 : 1;
    }
    RecordProperty("KillsThatLeftATemporaryFile", leftBehind);
    std::printf("%d of %d kills left a temporary file behind\n", leftBehind, kKills);

    // The next start of the game: the profile is read as it was, nothing is left over.
    const std::string cmd = std::string(HV_EXE) + " --headless --frames 2 --data-dir " + dir.path + " 2>&1";
    FILE* game = ::popen(cmd.c_str(), "r");
    ASSERT_NE(game, nullptr);
    std::string output;
    char buf[4096];
    // Draining the pipe to its end keeps the game from blocking on a full pipe before pclose waits
    // for it.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, game)) > 0;) output.append(buf, n);
    const int status = ::pclose(game);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(temporaries(dir.path).empty()) << temporaries(dir.path).front();
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(hv::DataFile::read(path, bytes, error)) << error;
    // Either state is accepted, since the last kill may have come before or after a replacement.
    const PlayerDataSerializeable stored = hv::decodeProfile(bytes);
    EXPECT_TRUE(stored == a || stored == b) << "gold " << stored.PlayerGold;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}
