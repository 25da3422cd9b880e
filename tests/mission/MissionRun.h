#pragma once
// A headless run of the fixture mission scene (tests/data/mission/scenes/MissionTest.json) with
// the game's templates: the global state a menu would have written (level, mode), optionally the
// profile owner of the menu scene first (as when the menus started the level), and helpers to
// drive, place and look at the player's vehicle.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

// The fixture scenes of tests/data/mission and the game's menu scene, with the game's templates.
struct MissionAssets {
    TempDir dir{"hv-mission-assets"};
    MissionAssets() {
        namespace fs = std::filesystem;
        const std::string data = std::string(HV_TEST_DATA) + "/mission";
        fs::create_directory(dir.file("scenes"));
        for (const auto& scene : fs::directory_iterator(data + "/scenes"))
            fs::create_symlink(scene.path(), dir.file("scenes/" + scene.path().filename().string()));
        fs::create_symlink(std::string(HV_SOURCE_DIR) + "/assets/scenes/UIScene.json", dir.file("scenes/UIScene.json"));
        fs::create_directory_symlink(std::string(HV_SOURCE_DIR) + "/assets/templates", dir.file("templates"));
        fs::create_symlink(data + "/settings.json", dir.file("settings.json"));
    }
};

struct MissionStart {
    int level = 1;
    MConstants::GAME_MODES mode = MConstants::LEVEL;
    // Load the menu scene first, so the profile owner (and the ad manager) come along; the hook
    // changes the profile before the mission scene loads.
    bool profileOwner = false;
    std::function<void(PlayerDataSerializeable&)> profile;
    std::uint64_t seed = 1;
    std::string scene = "MissionTest";

    static MissionStart Level(int n) {
        MissionStart s;
        s.level = n;
        return s;
    }
    MissionStart& inMode(MConstants::GAME_MODES m) {
        mode = m;
        return *this;
    }
    MissionStart& withSeed(std::uint64_t s) {
        seed = s;
        return *this;
    }
    MissionStart& withProfile(std::function<void(PlayerDataSerializeable&)> change = {}) {
        profileOwner = true;
        profile = std::move(change);
        return *this;
    }
};

struct MissionRun : GameRun {
    MissionAssets assets;

    explicit MissionRun(const MissionStart& s = {}) {
        resetRun();
        MConstants::CurrentLevelNumber = s.level;
        MConstants::CurrentGameMode = s.mode;
        RunConfig c;
        c.assets = assets.dir.path;
        c.seed = s.seed;
        c.resetStatics = false;
        std::string err;
        if (s.profileOwner) {
            EXPECT_TRUE(start(c, "UIScene", err)) << err;
            frames(1);  // the menu scene's owners first run there
            if (s.profile) s.profile(profile());
            // The menus' own start-up may have written the level; the run's choice wins.
            MConstants::CurrentLevelNumber = s.level;
            MConstants::CurrentGameMode = s.mode;
            EXPECT_TRUE(engine().scenes().loadNow(s.scene, err)) << err;
        } else {
            EXPECT_TRUE(start(c, s.scene, err)) << err;
        }
        frames(1);
    }

    hv::GameObject* player() { return world().findWithTag("PlayerMain"); }
    hv::Vec3 playerPosition() {
        hv::GameObject* p = player();
        return p ? p->transform().position() : hv::Vec3{};
    }
    float fill() {
        auto* img = component<hv::Image>("Canvas/Hud/PickRadial");
        return img ? img->fillAmount() : -1.0f;
    }
    // Presses START on the mission panel, as the player does.
    void pressStart() {
        hv::GameObject* b = find("Canvas/MissionPanel/Start");
        std::string why;
        ASSERT_TRUE(b && clickAnywhere(*b, &why)) << why;
        frames(1);
    }
    // Puts the player's vehicle down at rest at (x, z), heading along +z.
    void placePlayer(float x, float z) {
        hv::GameObject* p = player();
        ASSERT_NE(p, nullptr);
        p->transform().setPositionAndRotation({x, 0.05f, z}, hv::Quat::identity());
        if (auto* rb = p->GetComponent<hv::Rigidbody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
    // Frames until `cond` holds, at most `s` seconds; false when it never did.
    bool until(const std::function<bool()>& cond, double s) {
        for (long i = 0; i < std::lround(s / session->config().dt); ++i) {
            if (cond()) return true;
            frames(1);
        }
        return cond();
    }
    Level* level() { return LevelsManager::current(); }
};
