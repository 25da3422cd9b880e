/*
 * Follows the player's profile between memory and GameState.Gd across whole game runs in temporary
 * folders. PlayerDataController loads the file at start, or builds the profile from the scene's
 * PlayerData holder when there is none, and writes it on Save. Bytes the decoder refuses are set
 * aside and the defaults built, while a file that cannot be read for another reason stays in place
 * and the game stops. Failed saves keep the old file. Several tests run twice on one folder,
 * ending the first run before the second begins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/DataFile.h"
#include "engine/core/SceneManager.h"
#include "state/PlayerData.h"
#include "state/PlayerDataController.h"
#include "state/ProfileCodec.h"
#include "state/StoredFile.h"
#include "support/AllocationMeter.h"
#include "support/GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// A failed read is recorded against the test but does not stop it; the caller goes on with
// whatever bytes were read.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    std::string err;
    EXPECT_TRUE(hv::DataFile::read(path, b, err)) << err;
    return b;
}

// A menu run on a folder the test owns, so a second run can find what the first one left. The two
// frames let the controller load or build its profile, and a first run has written its file by the
// time the constructor returns.
struct MenuRun : GameRun {
    explicit MenuRun(const TempDir& dir) {
        RunConfig c;
        c.dataDir = dir.path;
        std::string error;
        EXPECT_TRUE(start(c, "UIScene", error)) << error;
        session->frames(2);
    }
    hv::Log& log() { return engine().log(); }
};

}  // namespace

TEST(PlayerDataController, FirstRunCopiesTheSceneHoldersAndWritesTheFile) {
    TempDir dir;
    MenuRun run(dir);
    PlayerData* holder = run.session->engine().world().FindObjectOfType<PlayerData>();
    ASSERT_NE(holder, nullptr);
    const auto& p = run.profile();
    // The holder's money, not the record defaults 10000 and 100000.
    EXPECT_EQ(p.PlayerGold, holder->PlayerGold);
    EXPECT_EQ(p.PlayerCash, holder->PlayerCash);
    // Guards the two checks above: if the holder held the record's default amount, they could not
    // tell where the money came from.
    EXPECT_NE(p.PlayerGold, 10000);
    ASSERT_TRUE(p.CarsList && p.envioronmentList);
    ASSERT_EQ(p.CarsList->size(), 5u);
    ASSERT_EQ(p.envioronmentList->size(), 3u);
    for (size_t i = 0; i < 5; ++i) {
        const DataContainerCar& d = *holder->CarsList[i];
        const PlayerCar& c = (*p.CarsList)[i];
        // The whole record is compared at once, with the holder's fields in the order of
        // PlayerCar's members, so a copy that swapped Speed and Acceleration would show here.
        EXPECT_EQ(c, (PlayerCar{d.ID, d.UnlockPrice, d.UpgradePrice, d.UpgradeLevel, d.Speed, d.Acceleration, d.Control,
                                d.N2O, d.isLocked, d.isFullyUpgraded}))
            << "vehicle " << i + 1;
    }
    for (size_t i = 0; i < 3; ++i) {
        const auto& d = *holder->envioronmentList[i];
        EXPECT_EQ((*p.envioronmentList)[i], (PlayerEnvironment{d.ID, d.UnlockPrice, d.isLocked}));
    }
    // The rest are the record defaults.
    EXPECT_EQ(p.Rank, 1);
    EXPECT_EQ(p.BestTime, 500000.0f);
    EXPECT_TRUE(p.isSoundOn);
    // Written at once, with nothing logged about a path: there was no file to read.
    EXPECT_EQ(hv::decodeProfile(readBytes(dir.file("GameState.Gd"))), p);
    EXPECT_FALSE(run.log().contains("Path "));
}

TEST(PlayerDataController, SavedProfileComesBackWholeAndIsNotRewrittenOnLoad) {
    TempDir dir;
    PlayerDataSerializeable changed;
    {
        MenuRun run(dir);
        auto& p = run.profile();
        // Sets whole numbers, a negative amount, flags, fractions and entries inside both lists,
        // so a field the codec drops or mixes up makes the profiles differ.
        p.PlayerGold = 12345;
        p.PlayerCash = -7;
        p.Rank = 4;
        p.xpoints = 999;
        p.CurrentSelectedVehicle = 3;
        p.LastUnlockedVehicle = 2;
        p.CurrentMode = 2;
        p.CurrentEnvironment = 3;
        p.SelectedControl = 2;
        p.isSoundOn = false;
        p.isPromoClicked = true;
        p.currentSelectLevel = 9;
        p.isRateUSDone = true;
        p.LastUnlockedLevel = 11;
        p.BestTime = 12.5f;
        p.isNotFirstTime = true;
        p.isHighQuality = true;
        (*p.CarsList)[2].isLocked = false;
        (*p.CarsList)[2].UpgradeLevel = 3;
        (*p.CarsList)[2].Speed = 171.25f;
        (*p.envioronmentList)[1].isLocked = false;
        PlayerDataController::Instance->Save();
        // Copied while the run is alive, since the profile belongs to its controller and goes with
        // it.
        changed = p;
    }
    // Taken between the runs. An equal time after the second start shows that loading does not
    // write the file back.
    auto before = std::filesystem::last_write_time(dir.file("GameState.Gd"));
    MenuRun again(dir);
    EXPECT_EQ(again.profile(), changed);
    EXPECT_TRUE(again.log().contains("Path " + dir.path + "/GameState.Gd"));
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("GameState.Gd")), before);
}

TEST(PlayerDataController, DeletedFileIsRebuiltFromTheDefaults) {
    TempDir dir;
    {
        MenuRun run(dir);
        run.profile().PlayerGold = 777;
        PlayerDataController::Instance->Save();
    }
    std::filesystem::remove(dir.file("GameState.Gd"));
    MenuRun again(dir);
    // 300 is the scene holder's gold, so the 777 is gone along with the file.
    EXPECT_EQ(again.profile().PlayerGold, 300);
    EXPECT_TRUE(hv::DataFile::exists(dir.file("GameState.Gd")));
}

TEST(PlayerDataController, DamagedFileIsKeptAsideAndTheDefaultsAreBuilt) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Real bytes from a throwaway run, so the truncated case below is a true profile cut in half
    // and not invented data.
    std::vector<std::uint8_t> valid;
    {
        TempDir d;
        MenuRun r(d);
        valid = readBytes(d.file("GameState.Gd"));
    }
    std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2));
    // Three cases do not decode: nothing at all, half a profile, and plain text. The fourth is one
    // byte over the size limit. All take the same path: one error, the original set aside,
    // defaults built.
    std::vector<Case> cases = {{"empty", {}},
                               {"truncated", truncated},
                               {"text", {'h', 'e', 'l', 'l', 'o'}},
                               {"larger than a stored file may be", std::vector<std::uint8_t>(StoredFile::kMaxBytes + 1, 0)}};
    // A promotion file in place of the profile: valid encoding, wrong root record.
    {
        TempDir d;
        MenuRun r(d);
        cases.push_back({"wrong root", readBytes(d.file("Promodata.Gd"))});
    }
    for (const auto& c : cases) {
        TempDir dir;
        {
            // The stream closes with this block, so all bytes are on disk before the run reads
            // them.
            std::ofstream out(dir.file("GameState.Gd"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        MenuRun run(dir);
        EXPECT_EQ(run.profile().PlayerGold, 300) << c.what;
        int errors = 0;
        std::string message;
        // Counts errors only, since a start may log other lines as well. One damaged file must
        // give exactly one error, naming both the file and its new name.
        for (const auto& e : run.log().entries())
            if (e.level == hv::LogLevel::Error) {
                ++errors;
                message = e.text;
            }
        EXPECT_EQ(errors, 1) << c.what;
        EXPECT_NE(message.find(dir.file("GameState.Gd")), std::string::npos) << message;
        EXPECT_NE(message.find("GameState.Gd.damaged-"), std::string::npos) << message;
        // The damaged bytes are kept next to the new profile.
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start of the name. The suffix after the
            // dash varies, so the copy is found by its prefix and then compared byte for byte.
            if (name.rfind("GameState.Gd.damaged-", 0) == 0) kept = readBytes(entry.path().string()) == c.bytes;
        }
        EXPECT_TRUE(kept) << c.what;
    }
}

TEST(PlayerDataController, FailedSaveLogsOneErrorAndKeepsTheOldFile) {
    TempDir dir;
    MenuRun run(dir);
    auto old = readBytes(dir.file("GameState.Gd"));
    // The temporary file cannot be created: a folder stands where it would go.
    std::filesystem::create_directory(dir.file("GameState.Gd.tmp" + std::to_string(::getpid())));
    // Empties the log of start-up lines, so the single entry expected below can only come from the
    // save.
    run.log().clear();
    run.profile().PlayerGold = 1;
    PlayerDataController::Instance->Save();
    ASSERT_EQ(run.log().entries().size(), 1u);
    EXPECT_EQ(run.log().entries()[0].level, hv::LogLevel::Error);
    EXPECT_NE(run.log().entries()[0].text.find(dir.file("GameState.Gd")), std::string::npos);
    EXPECT_EQ(readBytes(dir.file("GameState.Gd")), old);
}

TEST(PlayerDataController, SurvivesSceneLoadsAndANewOwnerReloadsTheFile) {
    TempDir dir;
    MenuRun run(dir);
    // Held separately because the static moves to the new scene's controller; the handle turning
    // false would mean the old one was destroyed.
    hv::Handle<PlayerDataController> first = PlayerDataController::Instance;
    run.profile().PlayerGold = 5000;  // in memory only
    run.session->engine().scenes().request("UIScene");
    run.session->frames(2);
    EXPECT_TRUE(first) << "the first owner survives the load";
    ASSERT_TRUE(PlayerDataController::Instance);
    EXPECT_NE(PlayerDataController::Instance.get(), first.get());
    EXPECT_EQ(run.profile().PlayerGold, 300) << "the new owner read the file; the unsaved change is gone";
}

namespace {

// The stream closes on return, so a run started next sees the complete file.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Directory order is not specified, so the names are sorted to let tests compare the whole list.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Only the decoder's refusal makes a file damaged: a profile that cannot be read for any other
// reason stays where it is, nothing is rebuilt or saved over it, and the run stops saying why.
TEST(PlayerDataController, AFileThatCannotBeReadForAnyOtherReasonIsLeftAndTheRunStops) {
    std::vector<std::uint8_t> valid;
    {
        TempDir d;
        MenuRun r(d);
        r.profile().PlayerGold = 4242;
        PlayerDataController::Instance->Save();
        valid = readBytes(d.file("GameState.Gd"));
    }
    struct Case {
        const char* what;
        // Stands in for the decoder and ignores its argument; only the type of exception matters.
        std::function<void(const std::string& path)> decode;  // throws as the decoder would
        const char* says;
    } cases[] = {
        {"out of memory", [](const std::string&) { throw std::bad_alloc(); }, "(out of memory)"},
        {"another failure", [](const std::string&) { throw std::runtime_error("stream broke"); }, "(stream broke)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir.file("GameState.Gd"), valid);
        // No scene is loaded, so no controller touches the profile. The session is there to
        // receive the failure text and the request to quit.
        auto session = makeSession(dir.path);
        const std::string path = dir.file("GameState.Gd");
        // The file itself is valid and reads well; the failure comes from the callback. This
        // separates exceptions of other kinds from the decoder's own refusal, which would move the
        // file aside.
        auto result = StoredFile::load(path, "profile", [&](const std::vector<std::uint8_t>&) { c.decode(path); });
        EXPECT_EQ(result, StoredFile::LoadResult::Failed) << c.what;
        const std::string& failure = session->engine().services().application.failure();
        EXPECT_NE(failure.find("profile " + path + " cannot be read " + c.says), std::string::npos) << failure;
        EXPECT_TRUE(session->engine().quitRequested());
        // One name in the folder means there is no damaged copy and no leftover temporary file.
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"GameState.Gd"}) << c.what;
        EXPECT_EQ(readBytes(path), valid) << c.what;
    }
}

// Saves a profile with 4242 gold, then measures how many allocations one Load makes and repeats
// the Load that many times, failing a different allocation each time. After each attempt a Save is
// tried, and the bytes on disk must still be the saved ones. Had a failed load fallen back to the
// defaults, that Save would write 300 gold over the 4242.
TEST(PlayerDataController, AValidProfileReadUnderMemoryPressureIsNotReplacedByTheDefaults) {
    TempDir dir;
    std::vector<std::uint8_t> valid;
    {
        MenuRun r(dir);
        r.profile().PlayerGold = 4242;
        PlayerDataController::Instance->Save();
        valid = readBytes(dir.file("GameState.Gd"));
    }
    MenuRun run(dir);
    // Memory runs out at one allocation of the load, each in turn: at none of them is the stored
    // profile replaced by the defaults, and one that fails while the file is read or decoded is
    // told as out of memory.
    std::size_t loading = 0;
    run.log().clear();  // keeps the log's room, so only the load itself allocates below
    {
        AllocationMeter meter;
        PlayerDataController::Instance->Load();
        loading = meter.allocations();
    }
    // With no allocations counted, the loop below would not run and the test would pass without
    // checking anything.
    ASSERT_GT(loading, 0u);
    int toldOutOfMemory = 0;
    for (std::size_t k = 1; k <= loading; ++k) {
        run.log().clear();
        bool threw = false;
        {
            // The second argument picks the allocation that fails, counted from 1. The block ends
            // the meter before Save, so the save and the checks run with memory available.
            AllocationMeter meter(0, k);
            try {
                // The exception may be handled inside Load, which then reports a failure, or may
                // escape to here. Both are allowed; only the attempts that did not escape are
                // looked at for the out of memory text.
                PlayerDataController::Instance->Load();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw && run.session->engine().services().application.failure().find("out of memory") != std::string::npos)
            ++toldOutOfMemory;
        PlayerDataController::Instance->Save();  // refused after a failed read; the same profile after a good one
        EXPECT_EQ(readBytes(dir.file("GameState.Gd")), valid) << "allocation " << k << " of " << loading;
    }
    EXPECT_GT(toldOutOfMemory, 0);
    // Besides the two stored files nothing may be left: a .damaged- name would mean that lack of
    // memory had been taken for damage.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"GameState.Gd", "Promodata.Gd"}));
}

// Runs the real executable, because the point is what a player sees: the process ends with status
// 2 and prints one line. Standard error is joined to the output, and the text is compared whole,
// so any extra line fails the test.
TEST(PlayerDataController, AFolderInPlaceOfTheProfileStopsTheGameWithOneLine) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("GameState.Gd"));
    // A file inside shows afterwards that the folder was neither emptied nor replaced.
    std::ofstream(dir.file("GameState.Gd/inside")) << "kept";
    std::string cmd = std::string(HV_EXE) + " --headless --frames 3 --data-dir " + dir.path + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    int status = pclose(p);
    // Status 2 counts only for a normal exit; a process ended by a signal gives -1 and fails the
    // comparison.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << output;
    EXPECT_EQ(output, "profile " + dir.file("GameState.Gd") + " cannot be read (is a folder); it is left as it is and "
                      "the game stops so that nothing overwrites it\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("GameState.Gd")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("GameState.Gd/inside")));
}

TEST(PlayerDataController, StaleTemporariesAreRemovedAtStartAndNeverTakenForTheProfile) {
    TempDir dir;
    {
        MenuRun r(dir);
        r.profile().PlayerGold = 4242;
        PlayerDataController::Instance->Save();
    }
    // Makes a process number that belonged to a real process and is now free. The child leaves
    // through _exit so that it runs none of the test program's exit handlers, and waitpid reaps
    // it, since an unreaped child would still count as existing.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    // A save that died before its rename: a half-written profile under its temporary name.
    std::vector<std::uint8_t> half = readBytes(dir.file("GameState.Gd"));
    half.resize(half.size() / 2);
    writeBytes(dir.file("GameState.Gd.tmp" + std::to_string(child)), half);
    writeBytes(dir.file("Promodata.Gd.tmp" + std::to_string(child)), half);
    MenuRun run(dir);
    EXPECT_EQ(run.profile().PlayerGold, 4242);
    // Both temporary files are gone, although only the profile's is named in the log line below:
    // each stored file clears and counts its own, hence 1 and not 2.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"GameState.Gd", "Promodata.Gd"}));
    EXPECT_TRUE(run.log().contains("removed 1 unfinished temporary file of " + dir.file("GameState.Gd")));
}

// A full disk: the reason in a few words for the player, and the next save tries again.
TEST(PlayerDataController, AFailedSaveIsToldAndTheNextSaveTriesAgain) {
    TempDir dir;
    MenuRun run(dir);
    const std::string tmp = dir.file("GameState.Gd.tmp" + std::to_string(::getpid()));
    auto old = readBytes(dir.file("GameState.Gd"));
    EXPECT_EQ(PlayerDataController::Instance->saveProblem(), "");
    for (int gold : {1, 2}) {
        // Writes through the link reach /dev/full, which answers that no space is left.
        // create_symlink throws if the name is taken, so the second round also shows that the
        // failed save removed its temporary file.
        std::filesystem::create_symlink("/dev/full", tmp);
        run.profile().PlayerGold = gold;
        PlayerDataController::Instance->Save();
        // Save returns nothing to the caller, so saveProblem() carries the outcome; it is empty
        // before the first failure and again after the next good save.
        EXPECT_EQ(PlayerDataController::Instance->saveProblem(), "disk full");
        EXPECT_EQ(readBytes(dir.file("GameState.Gd")), old);
    }
    run.profile().PlayerGold = 3;
    // No link stands in the way this time, so the save goes through without a restart and the file
    // moves from the old profile straight to 3 gold.
    PlayerDataController::Instance->Save();
    EXPECT_EQ(PlayerDataController::Instance->saveProblem(), "");
    EXPECT_EQ(hv::decodeProfile(readBytes(dir.file("GameState.Gd"))).PlayerGold, 3);
}
