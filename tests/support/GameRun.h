#pragma once
// A headless run of the game for tests: a data folder of its own, the statics of a fresh
// program, a session on the game's assets or a test assets folder, and the helpers tests drive
// it with (frames, paths, clicks as a pointer would, the log, the stored profile, analytics).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/ScenarioPaths.h"
#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/ProfileCodec.h"
#include "support/RunReset.h"
#include "support/TempDir.h"

// The test assets folder of the engine tests (tests/data/assets).
inline std::string testAssets() { return std::string(HV_TEST_DATA) + "/assets"; }

// A headless session on `dataDir` with a fresh run's statics, for tests that drive the session
// themselves; `assets` empty: the game's own.
inline std::unique_ptr<GameSession> makeSession(const std::string& dataDir, const std::string& assets = "",
                                                std::uint64_t seed = 0, std::vector<std::string> sets = {}) {
    resetRun();
    SessionConfig c;
    c.dataDir = dataDir;
    c.assetsDir = assets;
    c.seed = seed;
    c.echoLog = false;
    c.sets = std::move(sets);
    return std::make_unique<GameSession>(c);
}

// A session on the test assets with one KEY=VALUE setting (none when `set` is empty).
inline std::unique_ptr<GameSession> sessionWithSetting(const TempDir& dir, const std::string& set) {
    return makeSession(dir.path, testAssets(), 0, set.empty() ? std::vector<std::string>{} : std::vector<std::string>{set});
}

// Each KEY=VALUE of `sets` is refused as a session starts with it, in one line that begins with `message`.
inline void expectSettingRefused(const TempDir& dir, std::initializer_list<const char*> sets, const std::string& message) {
    for (const char* set : sets) {
        try {
            sessionWithSetting(dir, set);
            ADD_FAILURE() << set << " was accepted";
        } catch (const hv::EngineError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind(message, 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

struct RunConfig {
    std::string assets;             // empty: the game's own assets
    std::vector<std::string> sets;  // KEY=VALUE settings of the run
    std::uint64_t seed = 0;
    std::string dataDir;            // empty: the run's own folder
    bool resetStatics = true;       // false: the test reset them itself and set some for this run
    std::string audioDump;          // the run keeps its mixed sound (written only when asked)
};

struct GameRun {
    static constexpr hv::Vec2 kScreen{1280, 720};

    TempDir data;
    std::unique_ptr<GameSession> session;

    GameRun() = default;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    virtual ~GameRun() {
        session.reset();
        resetRun();
    }

    // Starts a session and loads `scene` now; false with the reason when it is refused.
    bool start(const RunConfig& config, const std::string& scene, std::string& error) {
        session.reset();
        if (config.resetStatics) resetRun();
        SessionConfig c;
        c.dataDir = config.dataDir.empty() ? data.path : config.dataDir;
        c.assetsDir = config.assets;
        c.seed = config.seed;
        c.echoLog = false;
        c.sets = config.sets;
        c.audioDump = config.audioDump;
        session = std::make_unique<GameSession>(c);
        return session->loadScene(scene, error);
    }

    hv::Engine& engine() { return session->engine(); }
    hv::World& world() { return engine().world(); }
    hv::Input& input() { return engine().input(); }
    std::string dataFolder() const { return session->config().dataDir; }

    void frames(long n) { session->frames(n); }
    // Frames of the fixed step for this many seconds.
    void seconds(double s) { session->frames(std::lround(s / session->config().dt)); }

    // The object a scenario PATH names ("Canvas/Menu/Play", "tag:...", "bound:...", "ref:..."),
    // or null with the reason in `why`.
    hv::GameObject* lookup(const std::string& path, std::string* why = nullptr) {
        std::string reason;
        hv::GameObject* g = resolveScenarioPath(world(), path, reason);
        if (why) *why = reason;
        return g;
    }
    bool activeAt(const std::string& path) {
        hv::GameObject* g = lookup(path);
        return g && g->activeInHierarchy();
    }
    // The object (a failure of the test when there is none), its component of type T (the same),
    // whether it is active, and the text of its Text.
    hv::GameObject* find(const std::string& path) {
        std::string why;
        hv::GameObject* g = lookup(path, &why);
        EXPECT_NE(g, nullptr) << path << ": " << why;
        return g;
    }
    template <class T>
    T* component(const std::string& path) {
        hv::GameObject* g = find(path);
        T* c = g ? g->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path << " has no " << T::staticType().name;
        return c;
    }
    bool active(const std::string& path) {
        hv::GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        auto* t = component<hv::Text>(path);
        return t ? t->text : "";
    }
    // Clicks the widget as a pointer would, at its centre; false with the reason when it is not
    // shown or not the topmost widget there.
    bool clickCentre(hv::GameObject& widget, std::string* why = nullptr) {
        hv::UiRect r;
        if (!hv::UiLayout::rectOf(world(), widget, kScreen, r)) {
            if (why) *why = widget.path() + " is not shown";
            return false;
        }
        hv::Vec2 at = r.center();
        return hv::UiEvents::click(world(), widget, kScreen, &at, why);
    }
    // Clicks the widget at `path` at its centre, then lets `after` frames run.
    void pressCentre(const std::string& path, int after = 2) {
        hv::GameObject* widget = find(path);
        ASSERT_NE(widget, nullptr) << path;
        std::string why;
        ASSERT_TRUE(clickCentre(*widget, &why)) << why;
        frames(after);
    }
    // A fresh run (seed 1) of level `level` of `scene` in the assets folder `assets`, two frames in.
    bool startLevel(const std::string& assets, const std::string& scene, int level) {
        resetRun();
        MConstants::CurrentLevelNumber = level;
        RunConfig c;
        c.assets = assets;
        c.seed = 1;
        c.resetStatics = false;
        std::string err;
        bool ok = start(c, scene, err);
        EXPECT_TRUE(ok) << err;
        frames(2);
        return ok;
    }
    // Clicks the widget through the same path, wherever a pointer would be.
    bool clickAnywhere(hv::GameObject& widget, std::string* why = nullptr) {
        return hv::UiEvents::click(world(), widget, kScreen, nullptr, why);
    }

    // Some log line so far is exactly `text` / contains `part`; the index of the first line that
    // is exactly `text` (the number of lines when none is).
    bool logged(const std::string& text) { return logIndex(text) < engine().log().entries().size(); }
    bool logContains(const std::string& part) { return engine().log().contains(part); }
    size_t logIndex(const std::string& text) {
        const auto& e = engine().log().entries();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].text == text) return i;
        return e.size();
    }

    PlayerDataSerializeable& profile() { return PlayerDataController::Instance->playerData; }
    // The profile as stored in the data folder now.
    PlayerDataSerializeable stored() {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(hv::DataFile::read(dataFolder() + "/GameState.Gd", bytes, error)) << error;
        return hv::decodeProfile(bytes);
    }
    const std::vector<hv::AnalyticsEvent>& events() { return engine().services().analytics.sent(); }
    // An analytics event with exactly these parameters was sent in this run.
    bool sent(const std::string& name, const hv::AnalyticsParams& params = {}) {
        for (const auto& e : events())
            if (e.name == name && e.params == params) return true;
        return false;
    }
};
