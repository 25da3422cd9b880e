// The gameplay HUD's screens laid out at 1280 x 720, as a player sees them: every label and
// button of the screen shown lies on screen, labels are big enough to read, buttons do not
// overlap and each is the topmost widget at its centre, so a tap reaches it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"
#include "mission/HudRun.h"

namespace {

constexpr float kMinFontSize = 24;

bool under(const hv::GameObject& g, const hv::GameObject& root) {
    for (const hv::Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

bool overlap(const hv::UiRect& a, const hv::UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Checks the widgets shown under `root` (its path for the messages).
void checkScreen(HudRun& run, const std::string& rootPath) {
    SCOPED_TRACE(rootPath);
    hv::GameObject* root = run.find(rootPath);
    ASSERT_TRUE(root && root->activeInHierarchy());
    const std::vector<hv::UiNode> nodes = hv::UiLayout::build(run.world(), GameRun::kScreen);
    const hv::UiRect screen{0, 0, GameRun::kScreen.x, GameRun::kScreen.y};
    std::vector<const hv::UiNode*> buttons;
    int labels = 0;
    for (const hv::UiNode& n : nodes) {
        if (!under(*n.object, *root)) continue;
        auto* text = n.object->GetComponent<hv::Text>();
        auto* button = n.object->GetComponent<hv::Button>();
        if (!text && !button) continue;
        const std::string at = n.object->path();
        EXPECT_GE(n.rect.x, screen.x) << at;
        EXPECT_GE(n.rect.y, screen.y) << at;
        EXPECT_LE(n.rect.x + n.rect.w, screen.w) << at;
        EXPECT_LE(n.rect.y + n.rect.h, screen.h) << at;
        if (text && !text->text.empty()) {
            ++labels;
            EXPECT_GE(static_cast<float>(text->fontSize) * n.scale, kMinFontSize) << at;
            EXPECT_GE(n.rect.h, static_cast<float>(text->fontSize) * n.scale) << at << ": the text is taller than its box";
        }
        if (button) buttons.push_back(&n);
    }
    EXPECT_GT(labels, 0);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const hv::UiNode& b = *buttons[i];
        EXPECT_EQ(hv::UiLayout::interactableAt(nodes, b.rect.center()), b.object) << b.object->path() << " is covered";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(b.rect, buttons[j]->rect)) << b.object->path() << " and " << buttons[j]->object->path();
    }
}

TEST(HudLayout, EveryScreenFitsAt1280x720) {
    HudRun run;
    run.play(5);  // a race: the lap and position texts show too
    checkScreen(run, "ref:ReadyToGO.MissionInfo");
    run.startMission();
    run.seconds(5);  // past the race's 3-2-1-GO
    checkScreen(run, "Hud");
    run.hud().WrongWay();
    run.hud().LapComplete();
    checkScreen(run, "ref:HudMenuManager.wrongWay");
    checkScreen(run, "ref:HudMenuManager.LapCompleteGo");
    ASSERT_TRUE(run.click("bound:PlayerVehicleManager.PauseGame"));
    checkScreen(run, "ref:PlayerVehicleManager.PauseMenu");
}

TEST(HudLayout, TheResultsAndTheirPanelsFitAt1280x720) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        HudRun run;
        run.profile().PlayerGold = 900;
        run.profile().LastUnlockedLevel = run.profile().currentSelectLevel = 2;
        run.play(2, 2);
        run.endMission(won);
        if (won) {
            checkScreen(run, "ref:GameOverMenuManager.RateUsUI");
            run.results().closeRateUs();
            checkScreen(run, "ref:HudMenuManager.gameOverMenu");
        } else {
            ASSERT_TRUE(run.results().skipButton->activeSelf());
            checkScreen(run, "ref:HudMenuManager.gameOverMenu");
            ASSERT_TRUE(run.click("bound:GameOverMenuManager.skipButtonClick"));
            checkScreen(run, "ref:GameOverMenuManager.SkipUI");
        }
        run.results().Continue();
        checkScreen(run, "ref:HudMenuManager.loading");
    }
}

}  // namespace
