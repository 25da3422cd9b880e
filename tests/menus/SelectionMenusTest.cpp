/*
 * Walks the menu scene by clicks, as a player would, and checks what the mode, environment and
 * level choices lead to: the popup shown, the events sent, the data stored and the scene loaded.
 * The helpers share one path, toModes up to the mode list and toEnvironments one click further,
 * where the level list is also found. Profile fields are mostly set before that walk because the
 * menus read them as they open. A click runs no frame, so popups and stored data can be checked
 * before frames are run to let a requested scene load happen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "menus/EnviornmentSelectionMenu.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/LevelUIController.h"
#include "menus/MenuRun.h"
#include "engine/services/ads/AdServices.h"
#include "state/MConstants.h"

namespace {

using M = MenuNames;
using S = SubMenuNames;

// The level grid lies below the same EnvironmentSelection object as the environment buttons, which
// is why the level tests also begin with toEnvironments.
const char* const kModes = "Canvas/ModeSelectionMenu";
const char* const kEnvironments = "Canvas/EnvironmentSelection/Environments";
const char* const kLevels = "Canvas/EnvironmentSelection/LevelList/Grid";

// Goes from the main menu through the garage to the mode list. It returns void because the ASSERT
// macros need that; they leave this helper, not the calling test. The last check makes sure that
// the mode list is the one full-screen menu shown, so a later click cannot land on a menu left
// open.
void toModes(MenuRun& run) {
    ASSERT_TRUE(run.click("bound:MainMenuManager.StartMenuDrive"));
    ASSERT_TRUE(run.click("bound:GarageMenu.Play"));
    ASSERT_EQ(run.shownMenus(), std::vector<M>{M::MODE_SELCT_MENU});
}

// Mode 2 is one of the two modes that lead to the environments instead of loading a scene. Passing
// through here therefore also sets CurrentMode to 2 and the game mode to LEVEL.
void toEnvironments(MenuRun& run) {
    toModes(run);
    ASSERT_TRUE(run.click("bound:ModeSelectionMenu.SelectMode(2)"));
    ASSERT_EQ(run.shownMenus(), std::vector<M>{M::ENVIORNMENT_SELECTION});
}

// Levels are numbered from 1 in the object names, as in levelID, while the list of the manager
// counts from 0.
std::string levelPath(int n) { return std::string(kLevels) + "/Level" + std::to_string(n); }

// Neither the found object nor its component is tested for null, so n must name a button of the
// grid, 1 to 20.
LevelUIController& level(MenuRun& run, int n) { return *run.find(levelPath(n))->GetComponent<LevelUIController>(); }

}  // namespace

// Tests both sides of the limit: with LastUnlockedLevel at 5 the overlay is shown, with 6 it is
// gone.
TEST(ModeMenu, FreeDriveLockOpensOnlyAfterLevelFive) {
    MenuRun run;
    run.profile().LastUnlockedLevel = 5;
    toModes(run);
    EXPECT_TRUE(run.active(std::string(kModes) + "/FreeDrive/LockOverlay"));
    // The lock explains itself.
    ASSERT_TRUE(run.click("bound:ModeSelectionMenu.showEndlessLockInfo"));
    EXPECT_TRUE(run.active("ref:ModeSelectionMenu.endlessModeInfo"));
    ASSERT_TRUE(run.click("bound:ModeSelectionMenu.hideEndlessLockInfo"));
    EXPECT_FALSE(run.active("ref:ModeSelectionMenu.endlessModeInfo"));

    // Changing the profile does not by itself redraw the open menu. Escape goes back to the garage
    // and Play opens the mode list again, which works out the lock from the new value.
    run.profile().LastUnlockedLevel = 6;
    run.press(hv::KeyCode::Escape);
    ASSERT_TRUE(run.click("bound:GarageMenu.Play"));
    EXPECT_FALSE(run.active(std::string(kModes) + "/FreeDrive/LockOverlay"));
}

TEST(ModeMenu, ModesStartFreeDriveOrLeadToTheEnvironments) {
    struct Case {
        int mode;
        MConstants::GAME_MODES gameMode;
        const char* scene;  // empty: stays in the menu
    };
    const Case cases[] = {{1, MConstants::FREE, "MegaCity"}, {2, MConstants::LEVEL, ""}, {3, MConstants::LEVEL, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        MenuRun run;
        run.profile().LastUnlockedLevel = 6;
        // Starts from the opposite of the expected game mode, LEVEL for mode 1 and FREE for modes
        // 2 and 3, so the check below can pass only if the click really changed it.
        MConstants::CurrentGameMode = c.mode == 1 ? MConstants::LEVEL : MConstants::FREE;
        toModes(run);
        ASSERT_TRUE(run.click("bound:ModeSelectionMenu.SelectMode(" + std::to_string(c.mode) + ")"));
        EXPECT_EQ(MConstants::CurrentGameMode, c.gameMode);
        EXPECT_EQ(run.profile().CurrentMode, c.mode);
        EXPECT_TRUE(run.sent("SelectMode", {{"GameMode", std::to_string(c.mode)}}));
        // An empty scene name has the terminating zero as its first character, so modes 2 and 3
        // take the other branch.
        if (*c.scene) {
            EXPECT_EQ(run.shownPopup(), popupIndex(S::LOADING));
            EXPECT_EQ(run.stored().CurrentMode, 1);  // kept in memory only
            // The click has only asked for the scene; these frames let the load take place.
            run.frames(2);
            EXPECT_EQ(run.activeScene(), c.scene);
        } else {
            EXPECT_EQ(run.shownMenus(), std::vector<M>{M::ENVIORNMENT_SELECTION});
            // The stack keeps the way here with the oldest menu first, which is what lets the back
            // key retrace it one menu at a time.
            EXPECT_EQ(run.menu().menusStack, (std::vector<M>{M::MAIN_MENU, M::VEHICLE_MENU, M::MODE_SELCT_MENU,
                                                             M::ENVIORNMENT_SELECTION}));
        }
    }
}

TEST(EnvironmentMenu, ButtonsShowTheirLocksAndPrices) {
    MenuRun run;
    // Environment numbers start at 1 but the list at 0, so index 2 opens environment 3, the
    // CityExpress button.
    run.profile().envioronmentList->at(2).isLocked = false;
    toEnvironments(run);
    struct Row {
        const char* button;
        bool locked;
        const char* price;
    };
    const Row rows[] = {{"MegaCity", false, "0"}, {"OffRoad", true, "1500"}, {"CityExpress", false, "3000"}};
    for (const auto& r : rows) {
        std::string path = std::string(kEnvironments) + "/" + r.button;
        EXPECT_EQ(run.active(path + "/LockOverlay"), r.locked) << r.button;
        // The price text is compared even where the overlay is hidden: the unlocked CityExpress
        // still holds 3000 although the player does not see it.
        EXPECT_EQ(run.text(path + "/LockOverlay/Price"), r.price) << r.button;
    }
}

TEST(EnvironmentMenu, ChoosingAnEnvironmentLoadsItOrOffersItsPurchase) {
    struct Case {
        int environment;
        int gold;
        bool unlocked;
        int popup;
        const char* missing;  // out-of-cash figures
        const char* scene;
    };
    // The gold is set around the prices of 1500 and 3000. Exactly 1500 is enough for the purchase
    // offer, 1499 leaves 1 missing, and 300 against 3000 leaves 2700. An unlocked environment
    // loads with no gold at all, and environments 1 and 3 share the MegaCity scene.
    const Case cases[] = {
        {1, 300, false, popupIndex(S::LOADING), "", "MegaCity"},
        {2, 1500, false, popupIndex(S::ENV_UNLOCK_POPUP), "", "UIScene"},
        {2, 1499, false, popupIndex(S::OUT_OF_CASH), "1", "UIScene"},
        {3, 300, false, popupIndex(S::OUT_OF_CASH), "2700", "UIScene"},
        {2, 0, true, popupIndex(S::LOADING), "", "Offroad5Day"},
        {3, 0, true, popupIndex(S::LOADING), "", "MegaCity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("environment " + std::to_string(c.environment) + ", gold " + std::to_string(c.gold));
        MenuRun run;
        run.profile().PlayerGold = c.gold;
        if (c.unlocked) run.profile().envioronmentList->at(static_cast<size_t>(c.environment - 1)).isLocked = false;
        OutOfCashMenu::isCarBuy = true;  // left over from a vehicle purchase attempt
        toEnvironments(run);
        ASSERT_TRUE(run.click("bound:EnviornmentSelectionMenu.SelectEnviornMent(" + std::to_string(c.environment) + ")"));
        EXPECT_EQ(run.profile().CurrentEnvironment, c.environment);
        EXPECT_EQ(run.shownPopup(), c.popup);
        // The selection is reported only when the environment is really loaded, so the expected
        // result of sent is whether the loading popup is up. A locked environment stays unreported
        // at this point, whichever popup it brings.
        EXPECT_EQ(run.sent("SelectEnviroment", {{"Enviroment", std::to_string(c.environment)}}),
                  c.popup == popupIndex(S::LOADING));
        if (c.popup == popupIndex(S::OUT_OF_CASH)) {
            // The flag has to be cleared before the popup opens, or the missing gold would be
            // worked out from the price of a vehicle instead of the environment.
            EXPECT_FALSE(OutOfCashMenu::isCarBuy);
            EXPECT_EQ(run.text("ref:OutOfCashMenu.requiredCoins"), c.missing);
            EXPECT_EQ(run.text("ref:OutOfCashMenu.totalCoins"), std::to_string(c.gold));
            EXPECT_EQ(run.text("ref:OutOfCashMenu.titleText"), "NOT ENOUGH GOLD");
        }
        if (c.popup == popupIndex(S::ENV_UNLOCK_POPUP)) {
            EXPECT_EQ(run.text("ref:EnvironmentPopupManager.requiredCoins"), "1500");
        }
        // The frames also run for the purchase and out-of-cash cases, to show that no load was
        // queued behind those popups.
        run.frames(2);
        EXPECT_EQ(run.activeScene(), c.scene);
    }
}

// The purchase popup's button pays only with the gold there: otherwise nothing is bought and
// the popup shows what is missing.
TEST(EnvironmentMenu, BuyingWithoutTheGoldBuysNothing) {
    // 1499 is one short of the price. INT_MIN is the extreme case: 1500 minus INT_MIN is
    // 2147485148, more than an int can hold, so the amount missing cannot be a plain int
    // subtraction.
    for (int gold : {1499, -1, INT_MIN}) {
        SCOPED_TRACE(gold);
        MenuRun run;
        // The first click needs at least 1500 gold, otherwise the out-of-cash popup would come up
        // and there would be no purchase button to press.
        run.profile().PlayerGold = 2000;
        toEnvironments(run);
        ASSERT_TRUE(run.click(std::string(kEnvironments) + "/OffRoad"));
        ASSERT_EQ(run.shownPopup(), popupIndex(S::ENV_UNLOCK_POPUP));
        run.profile().PlayerGold = gold;  // spent elsewhere while the popup was open
        ASSERT_TRUE(run.click("bound:EnviornmentSelectionMenu.UnlockEnviornment"));
        EXPECT_EQ(run.profile().PlayerGold, gold);
        // Index 1 is environment 2. The lock is checked in memory and in the stored profile, since
        // a purchase changes both.
        EXPECT_TRUE(run.profile().envioronmentList->at(1).isLocked);
        EXPECT_TRUE(run.stored().envioronmentList->at(1).isLocked);
        EXPECT_EQ(run.shownPopup(), popupIndex(S::OUT_OF_CASH));
        EXPECT_FALSE(run.sent("UnlockEnviroment", {{"Enviroment", "2"}}));
    }
}

TEST(EnvironmentMenu, BuyingPaysSavesRefreshesTheHeaderAndLoads) {
    MenuRun run;
    run.profile().PlayerGold = 2000;
    toEnvironments(run);
    ASSERT_TRUE(run.click(std::string(kEnvironments) + "/OffRoad"));
    ASSERT_EQ(run.shownPopup(), popupIndex(S::ENV_UNLOCK_POPUP));
    // Counted after the environment button was clicked, so the two events looked at below come
    // from the purchase alone.
    size_t before = run.events().size();
    ASSERT_TRUE(run.click("bound:EnviornmentSelectionMenu.UnlockEnviornment"));
    // 2000 less the price of 1500 leaves 500, and the stored copy is read to show that the payment
    // was saved before the scene changes.
    EXPECT_EQ(run.stored().PlayerGold, 500);
    EXPECT_FALSE(run.stored().envioronmentList->at(1).isLocked);
    ASSERT_EQ(run.events().size(), before + 2);
    // The order matters here: the selection is reported first and the unlock after it.
    EXPECT_EQ(run.events()[before].name, "SelectEnviroment");
    EXPECT_EQ(run.events()[before].params, (hv::AnalyticsParams{{"Enviroment", "2"}}));
    EXPECT_EQ(run.events()[before + 1].name, "UnlockEnviroment");
    EXPECT_EQ(run.events()[before + 1].params, (hv::AnalyticsParams{{"Enviroment", "2"}}));
    // No frame has run since the purchase, so the header must be refreshed by the purchase itself
    // and not by a later update.
    EXPECT_EQ(run.text("HeaderCanvas/Header/Gold/Value"), "500");
    run.frames(2);
    EXPECT_EQ(run.activeScene(), "Offroad5Day");
}

TEST(EnvironmentMenu, ANumberWithoutAnEnvironmentLoadsNothingAndSaysSo) {
    // 0 and 4 lie just outside the environments 1 to 3.
    for (int bad : {0, 4}) {
        SCOPED_TRACE(bad);
        MenuRun run;
        toEnvironments(run);
        // Called directly on the component, because click needs a widget and would test the
        // button's number instead of the one given here.
        run.find(kEnvironments)->GetComponent<EnviornmentSelectionMenu>()->SelectEnviornMent(bad);
        EXPECT_EQ(run.shownPopup(), -1);
        // The environment stays at the value of a fresh profile, so a bad number is turned down
        // before it is written.
        EXPECT_EQ(run.profile().CurrentEnvironment, 1);
        EXPECT_TRUE(run.logged("environment " + std::to_string(bad) + " has no scene"));
        run.frames(2);
        EXPECT_EQ(run.activeScene(), "UIScene");
    }
}

TEST(LevelList, EveryLevelButtonNamesItsEnvironment) {
    MenuRun run;
    toEnvironments(run);
    auto& list = LevelSelectionMenuManager::Instance->levelsList;
    ASSERT_EQ(list.size(), 20u);
    // The levels that belong to environment 2; the other eleven belong to environment 1.
    const std::set<int> offRoad = {2, 5, 6, 9, 10, 14, 15, 18, 19};
    for (int n = 1; n <= 20; ++n) {
        LevelUIController& l = *list[static_cast<size_t>(n - 1)];
        // The entry at position n - 1 must be the very component found under LevelN in the grid. A
        // list in another order would tie the buttons to the wrong levels.
        EXPECT_EQ(&l, &level(run, n));
        EXPECT_EQ(l.levelID, n);
        EXPECT_EQ(l.lvlEnv, offRoad.count(n) ? 2 : 1) << "level " << n;
        EXPECT_EQ(run.text(levelPath(n) + "/Number"), std::to_string(n));
    }
}

TEST(LevelList, ButtonsShowSelectedLockedAndVideoLevels) {
    struct Row {
        int level;
        bool current, video, lock, interactable;
    };
    // Levels 1 to 3 unlocked, 2 selected; level 4 can be opened by a video only while one is ready.
    for (bool videoReady : {false, true}) {
        SCOPED_TRACE(videoReady ? "a video is ready" : "no video");
        // A fill rate of 1 lets a video become ready, while 0 keeps the list without one for the
        // whole run.
        MenuRun run("UIScene", {videoReady ? "ads.fillRate=1" : "ads.fillRate=0"});
        run.profile().LastUnlockedLevel = 3;
        run.profile().currentSelectLevel = 2;
        if (videoReady) {
            // The wait comes before the walk to the list, so the list opens with the video already
            // there. The next test covers a video that arrives later.
            ASSERT_TRUE(run.until([] { return AdsManager::instance->isAdReady(); }));
        }
        toEnvironments(run);
        // With LastUnlockedLevel at 3 the next level is 4. It shows either the video sign and can
        // be clicked, or the lock and cannot. Level 5 stays locked in both runs, since a video
        // opens just the level after the last unlocked one.
        const Row rows[] = {{1, false, false, false, true},
                            {2, true, false, false, true},
                            {3, false, false, false, true},
                            {4, false, videoReady, !videoReady, videoReady},
                            {5, false, false, true, false}};
        for (const auto& r : rows) {
            std::string p = levelPath(r.level);
            EXPECT_EQ(run.active(p + "/Current"), r.current) << r.level;
            EXPECT_EQ(run.active(p + "/Video"), r.video) << r.level;
            EXPECT_EQ(run.active(p + "/Lock"), r.lock) << r.level;
            EXPECT_EQ(run.find(p)->GetComponent<hv::Button>()->interactable, r.interactable) << r.level;
        }
        // Opening the list also takes the stored selection over into the level number that
        // gameplay uses.
        EXPECT_EQ(MConstants::CurrentLevelNumber, 2);
    }
}

TEST(LevelList, TheNextLevelFollowsTheVideoWhileTheListIsOpen) {
    // The list opens before the first video is loaded; levels 1 and 2 unlocked.
    MenuRun run;
    run.profile().LastUnlockedLevel = 2;
    run.profile().currentSelectLevel = 2;
    toEnvironments(run);
    ASSERT_FALSE(AdsManager::instance->isAdReady());
    // Checks level 3, the next one, whose video sign and lock must be opposites. Levels 2 and 4
    // are looked at each time to show that a refresh leaves its neighbours alone.
    auto shows = [&](const char* when, bool video) {
        SCOPED_TRACE(when);
        EXPECT_EQ(run.active(levelPath(3) + "/Video"), video);
        EXPECT_EQ(run.active(levelPath(3) + "/Lock"), !video);
        EXPECT_EQ(run.find(levelPath(3))->GetComponent<hv::Button>()->interactable, video);
        // The other buttons keep their state.
        EXPECT_TRUE(run.active(levelPath(2) + "/Current"));
        EXPECT_TRUE(run.find(levelPath(2))->GetComponent<hv::Button>()->interactable);
        EXPECT_TRUE(run.active(levelPath(4) + "/Lock"));
        EXPECT_FALSE(run.active(levelPath(4) + "/Video"));
    };
    shows("no video yet", false);
    // until returns right after the frame in which the video became ready, and the button must
    // already match it then.
    ASSERT_TRUE(run.until([] { return AdsManager::instance->isAdReady(); }));
    shows("a video has loaded", true);
    // Takes the ready video away at once, but the button follows only in the next frame, hence the
    // single frame before the check.
    hv::AdServices::of(run.engine()).forceNext(hv::AdOutcome::Unfilled);
    ASSERT_FALSE(AdsManager::instance->isAdReady());
    run.frames(1);
    shows("the video was withdrawn", false);
    ASSERT_TRUE(run.until([] { return AdsManager::instance->isAdReady(); }));
    shows("a video has loaded again", true);
}

TEST(LevelList, ALevelBeyondTheNextDoesNothing) {
    MenuRun run;
    toEnvironments(run);
    auto* list = LevelSelectionMenuManager::Instance.get();
    // The handler is called directly with the button object, so its own check is tested and not
    // the button being disabled. In a fresh profile only level 1 is unlocked, which makes 2 the
    // next level and 3 one too far.
    list->onLevelClick(run.find(levelPath(3)));
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_FALSE(run.sent("level_start", {{"level_index", "3"}}));
    // The next one offers the video.
    list->onLevelClick(run.find(levelPath(2)));
    EXPECT_EQ(run.shownPopup(), popupIndex(S::LEVEL_UNLOCK_POPUP));
}

TEST(LevelList, StartingAnUnlockedLevelSavesReportsAndLoadsItsEnvironment) {
    struct Case {
        int level;
        int environment;
        const char* scene;
    };
    // Levels 13 and 14 are neighbours in different environments, so the scene must come from the
    // level's own environment and not from a range of numbers.
    const Case cases[] = {{1, 1, "MegaCity"}, {2, 2, "Offroad5Day"}, {14, 2, "Offroad5Day"}, {13, 1, "MegaCity"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        MenuRun run;
        run.profile().LastUnlockedLevel = 20;
        // No level belongs to environment 3, so the stored 1 or 2 below proves that the level's
        // environment replaced it.
        run.profile().CurrentEnvironment = 3;
        toEnvironments(run);
        ASSERT_TRUE(run.click(levelPath(c.level)));
        EXPECT_TRUE(run.sent("level_start", {{"level_index", std::to_string(c.level)}}));
        EXPECT_EQ(MConstants::CurrentLevelNumber, c.level);
        EXPECT_EQ(run.shownPopup(), popupIndex(S::LOADING));
        // Read before any frame runs: the choice has to be in the file by the time the scene is
        // loaded.
        PlayerDataSerializeable stored = run.stored();
        EXPECT_EQ(stored.currentSelectLevel, c.level);
        EXPECT_EQ(stored.CurrentEnvironment, c.environment);
        run.frames(3);
        EXPECT_EQ(run.activeScene(), c.scene);
    }
}

TEST(LevelList, ALevelInABadEnvironmentTakesTheLoadingPopupDown) {
    MenuRun run;
    toEnvironments(run);
    // A level button set to a wrong environment: nothing is reported, saved or loaded.
    level(run, 1).lvlEnv = 7;
    // The click is refused before anything is written, so the stored environment is still 1 below.
    ASSERT_TRUE(run.click(levelPath(1)));
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_FALSE(run.sent("level_start", {{"level_index", "1"}}));
    EXPECT_TRUE(run.logged("names environment 7, which has no scene"));
    EXPECT_EQ(run.stored().CurrentEnvironment, 1);

    // A stored environment without a scene: the loading popup closes again.
    run.menu().showSubMenu(S::LOADING);
    // This goes past the check made on a click. LoadLevel takes the environment from the profile,
    // so it needs a check of its own, and it must close a loading popup that is already open or
    // the player would be stuck behind it.
    run.profile().CurrentEnvironment = 9;
    LevelSelectionMenuManager::Instance->LoadLevel();
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_TRUE(run.logged("environment 9 has no scene"));
    run.frames(3);
    EXPECT_EQ(run.activeScene(), "UIScene");
}

TEST(LevelList, UnlockingByVideoRaisesBothCountersSavesAndRefreshesTheButtons) {
    MenuRun run("UIScene", {"ads.fillRate=0"});
    toEnvironments(run);
    EXPECT_TRUE(run.active(levelPath(2) + "/Lock"));
    // Called directly in place of a watched video. With LastUnlockedLevel at 1 it unlocks level 2
    // and selects it, so the Current sign moves from level 1 to level 2 without a frame in
    // between.
    LevelSelectionMenuManager::Instance->UnlockLevel();
    EXPECT_EQ(run.stored().LastUnlockedLevel, 2);
    EXPECT_EQ(run.stored().currentSelectLevel, 2);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 2);
    EXPECT_FALSE(run.active(levelPath(2) + "/Lock"));
    EXPECT_TRUE(run.active(levelPath(2) + "/Current"));
    EXPECT_FALSE(run.active(levelPath(1) + "/Current"));
}

TEST(LevelList, TheWatchButtonAsksForALevelUnlockVideo) {
    MenuRun run("UIScene", {"ads.fillRate=0"});
    toEnvironments(run);
    // The popup is opened directly because the button must be shown before it can be clicked.
    run.menu().showSubMenu(S::LEVEL_UNLOCK_POPUP);
    ASSERT_TRUE(run.click("bound:LevelSelectionMenuManager.UnlockLevelButtonClik"));
    EXPECT_TRUE(AdsManager::isUnLockLevel);
    // No video: the no-video popup, and nothing unlocked.
    EXPECT_EQ(run.shownPopup(), popupIndex(S::NO_VIDEO_POPUP));
    // Asking for a video unlocks nothing by itself; the counter rises in UnlockLevel.
    EXPECT_EQ(run.profile().LastUnlockedLevel, 1);
}
