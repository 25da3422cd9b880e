#pragma once
// A headless run of the gameplay HUD for the mission tests: the game's own assets (menu scene,
// templates, settings) with the HUD fixture mission standing in for both gameplay worlds, so
// retry, next level and the way back to the menu load real scenes. The menu scene runs first,
// as in the game, so the profile owner, the ad manager and the analytics sender exist.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/QualitySettings.h"
#include "engine/ui/Text.h"
#include "mission/GameOverMenuManager.h"
#include "mission/HudMenuManager.h"
#include "mission/PauseMenuManager.h"
#include "state/MConstants.h"
#include "support/GameRun.h"

struct HudAssets {
    TempDir dir{"hv-hud-assets"};
    HudAssets() {
        namespace fs = std::filesystem;
        const fs::path from = GameSession::defaultAssetsDir();
        const fs::path to = dir.path;
        fs::create_directories(to / "scenes");
        fs::create_directory_symlink(fs::absolute(from / "templates"), to / "templates");
        fs::create_symlink(fs::absolute(from / "settings.json"), to / "settings.json");
        fs::create_symlink(fs::absolute(from / "scenes" / "UIScene.json"), to / "scenes" / "UIScene.json");
        const fs::path mission = std::string(HV_TEST_DATA) + "/mission/hud/scenes/HudMission.json";
        for (const char* world : {"MegaCity", "Offroad5Day"})
            fs::create_symlink(mission, to / "scenes" / (std::string(world) + ".json"));
    }
};

struct HudRun : GameRun {
    HudAssets assets;

    // `sets`: settings of the run; by default no ads fill, so the results show at once. `first`:
    // the scene the game starts on.
    explicit HudRun(std::vector<std::string> sets = {"ads.fillRate=0"}, const std::string& first = "UIScene") {
        RunConfig c;
        c.assets = assets.dir.path;
        c.sets = std::move(sets);
        c.seed = 1;
        std::string error;
        EXPECT_TRUE(start(c, first, error)) << error;
        frames(2);
    }

    // Loads level `number` now, as the level menu would, and runs its first frames.
    void play(int number, int environment = 1) {
        MConstants::CurrentGameMode = MConstants::LEVEL;
        MConstants::CurrentLevelNumber = number;
        profile().CurrentEnvironment = environment;
        std::string error;
        ASSERT_TRUE(session->loadScene(environment == 2 ? "Offroad5Day" : "MegaCity", error)) << error;
        frames(2);
    }
    // Presses START on the mission panel.
    void startMission() { ASSERT_TRUE(click("bound:ReadyToGO.StartGame")); frames(1); }

    HudMenuManager& hud() { return *HudMenuManager::instance; }
    GameOverMenuManager& results() { return *hud().gameOverMenu->GetComponent<GameOverMenuManager>(); }
    std::string scene() { return hv::SceneManager::ActiveSceneName(); }
    float timeScale() { return hv::Time::timeScale(); }
    float volume() { return hv::AudioListener::volume(); }

    // Runs frames until `done` holds, for at most `limit` frames.
    template <class F>
    bool until(F done, long limit = 1200) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // Runs frames until the scene load asked for has happened.
    void loadsNow() { frames(2); }

    // Clicks as a player: shown and topmost at its centre.
    bool click(const std::string& path) {
        hv::GameObject* g = find(path);
        if (!g) return false;
        std::string why;
        const bool ok = clickCentre(*g, &why);
        if (!ok) ADD_FAILURE() << "click " << path << ": " << why;
        return ok;
    }
    bool resultsShown() { return hud().gameOverMenu->activeInHierarchy(); }
    // Ends the mission now through the HUD's game-over step, won or lost.
    void endMission(bool won) {
        MConstants::isPlayerWin = won;
        hud().GameOver();
        frames(1);
    }
};
