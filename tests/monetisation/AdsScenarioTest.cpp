#include <sstream>

#include "AdsTestGame.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"

using adtest::AdRun;
using adtest::AdsTest;

// A player's way through rewarded videos on the menu fixture, with "ads next" fixing outcomes
// and the ad card's own buttons clicked like any other.
TEST_F(AdsTest, ScriptsFixAdOutcomesAndClickTheAdCards) {
    AdRun run({}, 1, "AdsMenu");
    std::ostringstream out, err;
    ScenarioRunner runner(*run.session, out, err);
    auto play = [&](const char* text) { return runner.run(ScenarioScript::parse(text, "ads.hvs")); };

    EXPECT_EQ(play(R"(
wait 1
expect active AdCanvas/Banner
ads next skipped
click bound:AdsManager.ShowRewardedAdd
frames 2
expect log "Video was skipped."
expect inactive AdCanvas/Card
wait 1
ads next failed
click bound:AdsManager.ShowRewardedAdd
frames 2
expect log "Video failed to show."
wait 1
click bound:AdsManager.ShowRewardedAdd
expect active AdCanvas/Card
)"), 0) << err.str();
    // The card covers the menu while it plays.
    EXPECT_EQ(play("click bound:AdsManager.ShowRewardedAdd\n"), 1);
    EXPECT_NE(err.str().find("not accepted"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(play(R"(
click AdCanvas/Card/Skip
expect inactive AdCanvas/Card
wait 1
ads next finished
click bound:AdsManager.ShowRewardedAdd
expect inactive AdCanvas/Card/Skip
until active Canvas/Menu/Popups/CONGRATS_POPUP within 5
expect profile PlayerGold == 300
click Canvas/Menu/Popups/CONGRATS_POPUP/Collect
expect profile PlayerGold == 350
wait 1
ads next unfilled
click bound:AdsManager.ShowRewardedAdd
expect active Canvas/Menu/Popups/NO_VIDEO_POPUP
expect inactive AdCanvas/Card
)"), 0) << err.str();
}
