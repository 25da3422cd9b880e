#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiLayout.h"
#include "state/MConstants.h"
#include "support/FixtureAssets.h"
#include "support/RunReset.h"
#include "support/TempDir.h"

namespace {

// The results' WATCH REPLAY button of the gameplay HUD.
constexpr const char* kWatch = "Hud/Results/Panel/WatchReplay";

// Presses and releases the pointer over the widget, as a player's click.
bool click(GameSession& s, hv::GameObject& widget) {
    hv::UiRect r;
    if (!hv::UiLayout::rectOf(s.engine().world(), widget, hv::UiScreen::of(s.engine().input()), r)) return false;
    s.engine().input().pointerMove(r.center());
    s.engine().input().pointerButton(0, true);
    s.frame();
    s.engine().input().pointerButton(0, false);
    s.frame();
    return true;
}

// A fresh run of the fixture's level 1 (seed 5) on a 1280x720 screen; `savesAtGameOver`: a free
// run's saving of its replay as the level ends.
std::unique_ptr<GameSession> levelOneSession(const FixtureAssets& assets, const TempDir& data, bool savesAtGameOver) {
    resetRun();
    MConstants::CurrentLevelNumber = 1;
    SessionConfig c;
    c.dataDir = data.path;
    c.assetsDir = assets.path();
    c.seed = 5;
    c.echoLog = false;
    c.saveAtGameOver = savesAtGameOver;
    auto session = std::make_unique<GameSession>(c);
    session->engine().input().setScreenSize({1280, 720});
    return session;
}

}  // namespace

// A level played to its results saves its replay as it ends; the results then offer WATCH
// REPLAY, which plays that replay back (to the very same end) and brings the player back to the
// menu with a fresh run on the same data folder.
TEST(WatchReplay, PlaysTheLevelJustPlayedAndReturnsToTheMenu) {
    FixtureAssets assets{"mission"};
    TempDir data{"hv-watch"};
    auto session = levelOneSession(assets, data, true);
    session->startRecording("AutopilotCity");
    std::string error;
    ASSERT_TRUE(session->loadScene("AutopilotCity", error)) << error;
    // No replay yet: the button stays hidden.
    EXPECT_TRUE(session->lastReplay().empty());

    session->autopilot().pressNext = false;
    session->setAutopilot(true);
    for (int n = 0; n < 60 * 120 && !MConstants::isGameOver; ++n) session->frame();
    ASSERT_TRUE(MConstants::isGameOver && MConstants::isPlayerWin);
    session->setAutopilot(false);
    session->frames(300);  // the results come up
    const std::string file = session->lastReplay();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(file.find("-level1.hvr"), std::string::npos);

    hv::GameObject* watch = session->engine().world().findPath(kWatch);
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->activeInHierarchy());
    ASSERT_TRUE(click(*session, *watch));
    ASSERT_TRUE(session->watchRequested());

    std::ostringstream out, err;
    auto back = watchReplay(std::move(session), "MissionTest", out, err);
    ASSERT_NE(back, nullptr) << err.str();
    EXPECT_NE(out.str().find("matches its recorded end"), std::string::npos) << out.str() << err.str();
    EXPECT_EQ(back->engine().scenes().activeScene(), "MissionTest");
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_FALSE(back->watchRequested());
    EXPECT_EQ(back->config().dataDir, data.path);
    EXPECT_TRUE(back->recording());
    back.reset();
    resetRun();
}

// Without a saved replay the button stays hidden, and pressing WATCH REPLAY asks for nothing.
TEST(WatchReplay, WithoutAReplayThereIsNothingToWatch) {
    FixtureAssets assets{"mission"};
    TempDir data{"hv-watch"};
    auto session = levelOneSession(assets, data, false);  // not recording
    std::string error;
    ASSERT_TRUE(session->loadScene("AutopilotCity", error)) << error;
    session->setAutopilot(true);
    session->autopilot().pressNext = false;
    for (int n = 0; n < 60 * 120 && !MConstants::isGameOver; ++n) session->frame();
    ASSERT_TRUE(MConstants::isGameOver);
    session->frames(300);
    hv::GameObject* results = session->engine().world().findPath("Hud/Results/Panel");
    ASSERT_TRUE(results && results->activeInHierarchy());
    hv::GameObject* watch = session->engine().world().findPath(kWatch);
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->activeSelf());
    EXPECT_TRUE(session->lastReplay().empty());
    EXPECT_FALSE(session->watchRequested());
    session.reset();
    resetRun();
}
