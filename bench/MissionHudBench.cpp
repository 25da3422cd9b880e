// The results screen's enabled step on the HUD fixture mission: drawing and showing the rewards,
// the level unlock, paying into the profile and saving it to the data folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "mission/HudMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

// Builds an assets folder out of symlinks, in which the fixture HudMission.json takes the name of
// MegaCity.json, runs UIScene for two frames and then that scene as level 1, and times the results
// screen being switched off and on with the win flag already set.
static void BM_ResultsScreenEnabled(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The benchmark library may call this function several times while it settles the iteration
    // count. scratchDir empties the folder on each call, since create_symlink would throw on a
    // link left from the call before.
    const fs::path root = hvbench::scratchDir("hud");
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "scenes");
    const fs::path game = GameSession::defaultAssetsDir();
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder.
    fs::create_directory_symlink(fs::absolute(game / "templates"), assets / "templates");
    fs::create_symlink(fs::absolute(game / "settings.json"), assets / "settings.json");
    fs::create_symlink(fs::absolute(game / "scenes" / "UIScene.json"), assets / "scenes" / "UIScene.json");
    fs::create_symlink(std::string(HV_TEST_DATA) + "/mission/hud/scenes/HudMission.json", assets / "scenes" / "MegaCity.json");

    SessionConfig c;
    c.dataDir = (root / "data").string();
    c.assetsDir = assets.string();
    c.echoLog = false;
    c.seed = 1;
    c.sets = {"ads.fillRate=0"};
    GameSession session(c);
    std::string error;
    if (!session.loadScene("UIScene", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.frames(2);
    MConstants::CurrentLevelNumber = 1;
    if (!session.loadScene("MegaCity", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.frames(2);
    HudMenuManager* hud = HudMenuManager::instance.get();
    hv::GameObject* results = hud ? hud->gameOverMenu.get() : nullptr;
    if (!results) {
        state.SkipWithError("the fixture mission has no results screen");
        return;
    }
    MConstants::isPlayerWin = true;
    for (auto _ : state) {
        // Off first, so that each pass is a real change from inactive to active; the switching off
        // is timed too.
        results->SetActive(false);
        results->SetActive(true);
    }
    benchmark::DoNotOptimize(PlayerDataController::Instance->playerData.PlayerGold);
}
BENCHMARK(BM_ResultsScreenEnabled)->Unit(benchmark::kMicrosecond);
