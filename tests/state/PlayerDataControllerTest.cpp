#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/DataFile.h"
#include "engine/core/SceneManager.h"
#include "state/PlayerData.h"
#include "state/PlayerDataController.h"
#include "state/ProfileCodec.h"
#include "support/GameRun.h"

namespace {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    std::string err;
    EXPECT_TRUE(hv::DataFile::read(path, b, err)) << err;
    return b;
}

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
    EXPECT_NE(p.PlayerGold, 10000);
    ASSERT_TRUE(p.CarsList && p.envioronmentList);
    ASSERT_EQ(p.CarsList->size(), 5u);
    ASSERT_EQ(p.envioronmentList->size(), 3u);
    for (size_t i = 0; i < 5; ++i) {
        const DataContainerCar& d = *holder->CarsList[i];
        const PlayerCar& c = (*p.CarsList)[i];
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
        changed = p;
    }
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
    EXPECT_EQ(again.profile().PlayerGold, 300);
    EXPECT_TRUE(hv::DataFile::exists(dir.file("GameState.Gd")));
}

TEST(PlayerDataController, DamagedFileIsKeptAsideAndTheDefaultsAreBuilt) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> valid;
    {
        TempDir d;
        MenuRun r(d);
        valid = readBytes(d.file("GameState.Gd"));
    }
    std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2));
    std::vector<Case> cases = {{"empty", {}}, {"truncated", truncated}, {"text", {'h', 'e', 'l', 'l', 'o'}}};
    // A promotion file in place of the profile: valid encoding, wrong root record.
    {
        TempDir d;
        MenuRun r(d);
        cases.push_back({"wrong root", readBytes(d.file("Promodata.Gd"))});
    }
    for (const auto& c : cases) {
        TempDir dir;
        {
            std::ofstream out(dir.file("GameState.Gd"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        MenuRun run(dir);
        EXPECT_EQ(run.profile().PlayerGold, 300) << c.what;
        int errors = 0;
        std::string message;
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
    hv::Handle<PlayerDataController> first = PlayerDataController::Instance;
    run.profile().PlayerGold = 5000;  // in memory only
    run.session->engine().scenes().request("UIScene");
    run.session->frames(2);
    EXPECT_TRUE(first) << "the first owner survives the load";
    ASSERT_TRUE(PlayerDataController::Instance);
    EXPECT_NE(PlayerDataController::Instance.get(), first.get());
    EXPECT_EQ(run.profile().PlayerGold, 300) << "the new owner read the file; the unsaved change is gone";
}
