#pragma once
// What the benchmarks share: scratch folders of their own process, and a quiet game session in a
// fresh scratch data folder, on the game's own scenes or on a fixture folder's.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "app/GameSession.h"

namespace hvbench {

// An assets folder with the scenes and settings of tests/data/FOLDER and the game's templates, made afresh.
inline std::string fixtureAssets(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = scratchDir("assets-" + folder);
    const fs::path data = fs::path(HV_TEST_DATA) / folder;
    fs::create_directory_symlink(data / "scenes", dir / "scenes");
    fs::create_directory_symlink(fs::absolute(fs::path(GameSession::defaultAssetsDir()) / "templates"), dir / "templates");
    fs::create_symlink(data / "settings.json", dir / "settings.json");
    return dir.string();
}

// Seed 1, the log kept off the console, an empty scratch data folder NAME; the game's assets
// unless `assets` names others.
inline SessionConfig quietConfig(const std::string& name, const std::string& assets = "") {
    const auto data = scratchDir(name);
    SessionConfig c;
    c.dataDir = data.string();
    if (!assets.empty()) c.assetsDir = assets;
    c.echoLog = false;
    c.seed = 1;
    return c;
}

// A session with `scene` loaded; null, and the benchmark skipped with the loader's message, when it does not load.
inline std::unique_ptr<GameSession> openScene(benchmark::State& state, const std::string& scene, const SessionConfig& c) {
    auto session = std::make_unique<GameSession>(c);
    std::string error;
    if (!session->loadScene(scene, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return session;
}

}  // namespace hvbench
