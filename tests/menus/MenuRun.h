#pragma once
// A headless run of the menu scene for the menu tests. The assets are the game's own, copied
// into a temporary folder next to tiny stand-in gameplay scenes, so a test can see which scene
// a menu asked for without loading a whole environment. Every start is a fresh program's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/MainMenuManager.h"
#include "menus/OutOfCashMenu.h"
#include "monetisation/AdsManager.h"
#include "state/MConstants.h"
#include "support/GameRun.h"

// The game's assets with stand-in gameplay scenes (each a single object named after its scene).
struct MenuAssets {
    TempDir dir;
    MenuAssets() {
        namespace fs = std::filesystem;
        fs::path from = GameSession::defaultAssetsDir();
        fs::path to = dir.path;
        fs::create_directories(to / "scenes");
        fs::copy(from / "templates", to / "templates", fs::copy_options::recursive);
        fs::copy_file(from / "settings.json", to / "settings.json");
        fs::copy_file(from / "scenes" / "UIScene.json", to / "scenes" / "UIScene.json");
        for (const char* scene : {"MegaCity", "Offroad5Day", "Race_Track_01", "Race_Track_02-2"}) {
            std::ofstream(to / "scenes" / (std::string(scene) + ".json"))
                << R"({"objects": [{"name": "Stand-in )" << scene << R"("}]})";
        }
    }
    // Adds a scene file of the test data (tests/data/menus/NAME.json).
    void addFixture(const std::string& name) const {
        std::filesystem::copy_file(std::string(HV_TEST_DATA) + "/menus/" + name + ".json",
                                   dir.path + "/scenes/" + name + ".json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

struct MenuRun : GameRun {
    MenuAssets assets;
    std::vector<std::string> sets;  // KEY=VALUE settings of the run

    explicit MenuRun(const std::string& scene = "UIScene", std::vector<std::string> settings = {})
        : sets(std::move(settings)) {
        start(scene);
    }
    // A second start of the game on the same data folder (a new run of the program).
    void restart(const std::string& scene = "UIScene") {
        session.reset();
        start(scene);
    }
    void start(const std::string& scene) {
        if (scene != "UIScene") assets.addFixture(scene);
        RunConfig c;
        c.assets = assets.dir.path;
        c.sets = sets;
        c.seed = 1;
        std::string error;
        ASSERT_TRUE(GameRun::start(c, scene, error)) << error;
        session->frames(1);
    }

    MainMenuManager& menu() { return *MainMenuManager::Instance; }
    std::string activeScene() { return hv::SceneManager::ActiveSceneName(); }
    // Runs frames until `done` holds, for at most `limit` frames.
    template <class F>
    bool until(F done, long limit = 600) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Clicks as a player: the widget must be shown and the topmost at its centre. No frame runs,
    // so a scene load the click asks for has not happened yet.
    bool click(const std::string& path) {
        hv::GameObject* g = find(path);
        if (!g) return false;
        std::string why;
        bool ok = clickCentre(*g, &why);
        if (!ok) ADD_FAILURE() << "click " << path << ": " << why;
        return ok;
    }
    void press(hv::KeyCode key) {
        input().keyDown(key);
        frames(1);
        input().keyUp(key);
        frames(1);
    }
    const std::vector<std::string>& opened() { return engine().services().application.urlOpener().opened(); }
    bool logged(const std::string& part) { return logContains(part); }

    // The popup shown now, or -1 when none is.
    int shownPopup() {
        if (!MainMenuManager::Instance) {
            ADD_FAILURE() << "the menu scene is gone";
            return -2;
        }
        int shown = -1;
        for (size_t i = 0; i < menu().subMenusList.size(); ++i)
            if (menu().subMenusList[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "more than one popup is shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    // The full-screen menus shown now.
    std::vector<MenuNames> shownMenus() {
        std::vector<MenuNames> out;
        for (size_t i = 0; i < menu().menusList.size(); ++i)
            if (menu().menusList[i]->activeSelf()) out.push_back(static_cast<MenuNames>(i));
        return out;
    }
};

inline int popupIndex(SubMenuNames s) { return static_cast<int>(s); }
