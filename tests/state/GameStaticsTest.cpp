// One call puts every static of the game back as a new program has it: tests rely on it between
// runs, so a static that a folder forgets shows here.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "menus/CarUnlockPopupMenu.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/MainMenuManager.h"
#include "menus/OutOfCashMenu.h"
#include "monetisation/AdNetworkAds.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "monetisation/PromoDataController.h"
#include "garage/VehicleMenuManager.h"
#include "state/GameStatics.h"
#include "state/MConstants.h"
#include "support/GameRun.h"

namespace {

TEST(GameStatics, EveryGameFolderAddsItsReset) {
    // Sorted because the order in which the folders add themselves is not part of the rule. A
    // folder that gains its own reset has to be added to the expected names.
    std::vector<std::string> folders = GameStatics::folders();
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"garage", "menus", "mission", "monetisation", "state"}));
}

TEST(GameStatics, ResetAllPutsBackWhatARunChanged) {
    // Each case pairs a function that moves some statics away from their first values with one
    // that tells whether all of them are back. A new static belongs in both: left out of the
    // second, a forgotten reset would go unseen.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> first;  // the static has its first value
    } cases[] = {
        {"MConstants", [] { MConstants::CurrentLevelNumber = 7; MConstants::isPlayerWin = true; },
         [] { return MConstants::CurrentLevelNumber == 1 && !MConstants::isPlayerWin; }},
        {"MainMenuManager flags", [] { MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = true; },
         [] { return !MainMenuManager::isRankUp && !MainMenuManager::isGoToGrage; }},
        {"OutOfCashMenu flags", [] { OutOfCashMenu::isCarBuy = OutOfCashMenu::isUpgrade = true; },
         [] { return !OutOfCashMenu::isCarBuy && !OutOfCashMenu::isUpgrade; }},
        {"purchase popups' callback", [] { CarUnlockPopupMenu::confirmPurchase = [](bool) {}; },
         [] { return !CarUnlockPopupMenu::confirmPurchase; }},
        {"garage stat bars", [] { VehicleMenuManager::MAX_SPEED = 1; VehicleMenuManager::MAX_N2O = 2; },
         [] { return VehicleMenuManager::MAX_SPEED == 220 && VehicleMenuManager::MAX_ACC == 50 &&
                     VehicleMenuManager::MAX_CTRL == 100 && VehicleMenuManager::MAX_N2O == 100; }},
        {"ad pacing", [] {
             // None of these equals its first value: count and menuCount start at 2, adsCounter at
             // 0, the flags at false, Zone_ID at "rewardedVideo" and BANNER_ID empty.
             AdsManager::count = 5;
             AdsManager::menuCount = 9;
             AdsManager::adsCounter = 3;
             AdsManager::isShowMenuAd = AdsManager::isUnLockLevel = AdsManager::isRevive = true;
             AdsManager::Zone_ID = "other";
             AdsManager::BANNER_ID = "banner";
         },
         [] { return AdsManager::count == 2 && AdsManager::menuCount == 2 && AdsManager::adsCounter == 0 &&
                     !AdsManager::isShowMenuAd && !AdsManager::isUnLockLevel && !AdsManager::isRevive &&
                     AdsManager::Zone_ID == "rewardedVideo" && AdsManager::BANNER_ID.empty(); }},
        {"ad hooks", [] {
             // The hooks are callables that convert to false when empty, so any lambda serves as
             // the changed state; what it returns does not matter.
             AdsManager::showPopup = [](AdsManager::Popup) { return true; };
             AdsManager::unlockNextLevel = [] { return true; };
             AdNetworkAds::onVideoRewarded = [] {};
         },
         [] { return !AdsManager::showPopup && !AdsManager::unlockNextLevel && !AdNetworkAds::onVideoRewarded; }},
    };
    // Every pass ends with a full reset, so each case starts from first values and the order of
    // the table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Proves that the change took hold. Without it, a change that happened to set the first
        // value would let the check after the reset pass even if nothing had been reset.
        ASSERT_FALSE(c.first());
        GameStatics::ResetAll();
        EXPECT_TRUE(c.first());
    }
}

// The instances of a whole menu run, with the hooks its components set, are all let go.
TEST(GameStatics, ResetAllLetsGoOfTheInstancesOfARun) {
    GameRun run;
    std::string error;
    ASSERT_TRUE(run.start({}, "UIScene", error)) << error;
    run.frames(2);
    // These have to be set before the reset, or the empty handles below would prove nothing.
    ASSERT_TRUE(PlayerDataController::Instance && PromoDataController::Instance && MainMenuManager::Instance &&
                AdsManager::instance && AdNetworkAds::instance && AnalyticsScript::instance);
    ASSERT_TRUE(AdsManager::showPopup && AdNetworkAds::onVideoRewarded);
    // The run is still alive here, so the handles are emptied by the reset itself and not because
    // their objects were destroyed.
    GameStatics::ResetAll();
    EXPECT_FALSE(PlayerDataController::Instance);
    EXPECT_FALSE(PromoDataController::Instance);
    EXPECT_FALSE(MainMenuManager::Instance);
    EXPECT_FALSE(LevelSelectionMenuManager::Instance);
    EXPECT_FALSE(AdsManager::instance);
    EXPECT_FALSE(AdNetworkAds::instance);
    EXPECT_FALSE(AnalyticsScript::instance);
    EXPECT_FALSE(AdsManager::showPopup || AdsManager::unlockNextLevel || AdNetworkAds::onVideoRewarded);
}

}  // namespace
