#pragma once
// Shared helpers for tests that run the game: a temporary data folder and a headless session.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameSession.h"
#include "state/MConstants.h"

struct TempDir {
    std::string path;
    TempDir() {
        std::random_device rd;
        path = (std::filesystem::temp_directory_path() / ("hv-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A headless session on the game's own assets (or a test assets folder) with a fresh run's state.
inline std::unique_ptr<GameSession> makeSession(const std::string& dataDir, const std::string& assets = "",
                                                std::uint64_t seed = 0) {
    MConstants::ResetForNewRun();
    SessionConfig c;
    c.dataDir = dataDir;
    c.assetsDir = assets;
    c.seed = seed;
    c.echoLog = false;
    return std::make_unique<GameSession>(c);
}

inline std::string testAssets() { return std::string(HV_TEST_DATA) + "/assets"; }
