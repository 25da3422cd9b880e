/*
 * Drives the menu scene through clicks, the Escape key and direct calls, then checks the shown
 * menus, popups, header texts, profile, reported events and opened addresses. Each test builds its
 * own MenuRun, so the menu stack and the profile start afresh; cases with different profiles build
 * one per case. The profile is usually changed in memory after the start and then read by the
 * click that follows, so the order of those lines matters. Some state is static (the garage and
 * rank-up flags, the out-of-cash kind, the steering switches), and tests that depend on it set it
 * themselves. The last test makes the operating system refuse file writes.
 */
#include <gtest/gtest.h>

#include "menus/MenuRun.h"

#include <sys/resource.h>

#include <csignal>
#include "monetisation/PromoDataController.h"
#include "engine/services/QualitySettings.h"
#include "state/MConstants.h"

namespace {

using M = MenuNames;
using S = SubMenuNames;

// Scene paths of the header's value labels, read as text, so the expected values below are strings
// and not numbers.
const char* const kHeaderGold = "HeaderCanvas/Header/Gold/Value";
const char* const kHeaderCash = "HeaderCanvas/Header/Cash/Value";
const char* const kHeaderRank = "HeaderCanvas/Header/Rank/Value";

}  // namespace

// Pins the defaults of an untouched profile: 300 gold, 2500 cash, rank 1. A popup index of -1
// means that none is shown, and the quit panel is checked on its own because it is not reported as
// a popup.
TEST(MainMenu, FirstStartShowsTheMainMenuWithTheHeaderFromTheSceneDefaults) {
    MenuRun run;
    EXPECT_EQ(run.shownMenus(), std::vector<M>{M::MAIN_MENU});
    EXPECT_EQ(run.menu().menusStack, std::vector<M>{M::MAIN_MENU});
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_FALSE(run.active("PopupCanvas/ExitMenu"));
    EXPECT_EQ(run.text(kHeaderGold), "300");
    EXPECT_EQ(run.text(kHeaderCash), "2500");
    EXPECT_EQ(run.text(kHeaderRank), "1");
    // Every menu and popup the controller addresses by number is there, in order.
    ASSERT_EQ(run.menu().menusList.size(), 4u);
    // The sizes are asserted, not just expected, so that a short list ends the test before an
    // entry is read by index.
    ASSERT_EQ(run.menu().subMenusList.size(), 13u);
    EXPECT_EQ(run.menu().menusList[1]->path(), "Garage/GarageCanvas/VehicleMenu");
    for (const auto& popup : run.menu().subMenusList) EXPECT_NE(popup.get(), nullptr);
}

// The body is a fixed sentence followed by the store address. The address is compared with a
// literal as well, since the body check alone would still pass if the constant changed.
TEST(MainMenu, ShareTextNamesTheGameAndItsStorePage) {
    MenuRun run;
    EXPECT_EQ(run.menu().shareSubject(), "Bramblefox");
    EXPECT_EQ(run.menu().shareBody(), "Free Download Haulvane Game from Google Play Store. " + MConstants::RATE_US);
    EXPECT_EQ(MConstants::RATE_US, "https://play.google.com/store/apps/details?id=com.haulvane.transporter");
}

// The garage's Back button pushes the main menu instead of popping, so the stack holds three
// entries before the first Escape. Each Escape then removes the top one, and with a single entry
// left it opens the quit panel instead.
TEST(MainMenu, BackKeyWalksTheStackDownToTheQuitPanel) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.StartMenuDrive"));
    EXPECT_TRUE(run.sent("MainMenuPlay"));
    ASSERT_TRUE(run.click("bound:GarageMenu.Back"));
    EXPECT_EQ(run.menu().menusStack, (std::vector<M>{M::MAIN_MENU, M::VEHICLE_MENU, M::MAIN_MENU}));

    struct Step {
        std::vector<M> shown;
        bool quitPanel;
    };
    // From main, vehicle, main: the first Escape shows the vehicle menu, the second the main menu,
    // and the third keeps the main menu and opens the panel.
    const Step steps[] = {{{M::VEHICLE_MENU}, false}, {{M::MAIN_MENU}, false}, {{M::MAIN_MENU}, true}};
    for (const auto& step : steps) {
        run.press(hv::KeyCode::Escape);
        EXPECT_EQ(run.shownMenus(), step.shown);
        EXPECT_EQ(run.active("PopupCanvas/ExitMenu"), step.quitPanel);
        // After a step back both names hold the menu now shown; the previous name does not keep
        // the menu just left.
        EXPECT_EQ(run.menu().currentMenuName, step.shown.front());
        EXPECT_EQ(run.menu().previousMenuName, step.shown.front());
    }
    // The panel's "no" keeps the game; its "quit" ends it.
    ASSERT_TRUE(run.click("PopupCanvas/ExitMenu/Panel/StayButton"));
    EXPECT_FALSE(run.active("PopupCanvas/ExitMenu"));
    EXPECT_FALSE(run.engine().quitRequested());
    // Staying does not alter the stack, which is still at its last entry, so one Escape is enough
    // to bring the panel back.
    run.press(hv::KeyCode::Escape);
    ASSERT_TRUE(run.click("bound:MainMenuManager.QuitGame"));
    EXPECT_TRUE(run.engine().quitRequested());
}

TEST(MainMenu, BackKeyWithAPopupOpenClosesOnlyThePopup) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_EQ(run.shownPopup(), popupIndex(S::SETTING_MENU));
    run.press(hv::KeyCode::Escape);
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_FALSE(run.menu().isSubMenuVisible);
    EXPECT_EQ(run.shownMenus(), std::vector<M>{M::MAIN_MENU});
    EXPECT_FALSE(run.active("PopupCanvas/ExitMenu"));

    // A popup that closed itself leaves the flag set: the next back key only closes again.
    run.menu().showSubMenu(S::NO_VIDEO_POPUP);
    // Hiding the object directly goes past the manager, which still counts a popup as open. The
    // first Escape is spent on clearing that, and only the second reaches the quit panel.
    run.menu().subMenusList[popupIndex(S::NO_VIDEO_POPUP)]->SetActive(false);
    run.press(hv::KeyCode::Escape);
    EXPECT_FALSE(run.active("PopupCanvas/ExitMenu"));
    run.press(hv::KeyCode::Escape);
    EXPECT_TRUE(run.active("PopupCanvas/ExitMenu"));
}

// No popup is closed between the rounds, so from the second round on each call has to replace the
// one before it.
TEST(MainMenu, OpeningAPopupClosesEveryOther) {
    MenuRun run;
    for (S s : {S::SETTING_MENU, S::FREE_GOLD_POPUP, S::PRIVACY_POLICY, S::NO_VIDEO_POPUP}) {
        run.menu().showSubMenu(s);
        EXPECT_EQ(run.shownPopup(), popupIndex(s));
        EXPECT_EQ(run.menu().currentSubMenu, s);
    }
}

// The flags are static and so outlive the scene change; the new menu reads them and clears them,
// which keeps a later load from repeating the jump. Both are set here to show that the garage and
// the rank-up popup can open together.
TEST(MainMenu, FlagsFromAGameplaySceneOpenTheGarageOrTheRankUpOnce) {
    MenuRun run;
    MainMenuManager::isGoToGrage = true;
    MainMenuManager::isRankUp = true;
    std::string error;
    ASSERT_TRUE(run.session->loadScene("UIScene", error)) << error;
    run.frames(1);
    EXPECT_FALSE(MainMenuManager::isGoToGrage);
    EXPECT_FALSE(MainMenuManager::isRankUp);
    EXPECT_EQ(run.shownMenus(), std::vector<M>{M::VEHICLE_MENU});
    // The main menu lies beneath the garage although it was never shown, which gives the back key
    // somewhere to return to.
    EXPECT_EQ(run.menu().menusStack, (std::vector<M>{M::MAIN_MENU, M::VEHICLE_MENU}));
    EXPECT_EQ(run.shownPopup(), popupIndex(S::LEVEL_UP));
    run.press(hv::KeyCode::Escape);  // closes the rank-up popup
    run.press(hv::KeyCode::Escape);
    EXPECT_EQ(run.shownMenus(), std::vector<M>{M::MAIN_MENU});
}

// Vehicle 2 costs 1000 gold, and the cases sit on both sides of that price. Only the unlocked
// vehicle leaves the garage and reports the play event; a locked one keeps the garage open under a
// popup.
TEST(MainMenu, PlayWithTheSelectedVehicleOrItsPurchasePath) {
    struct Case {
        int vehicle;
        int gold;
        S popup;  // shown popup; SETTING_MENU stands for none
        bool modeMenu;
    };
    const Case cases[] = {
        {1, 300, S::SETTING_MENU, true},       // unlocked: on to the modes
        {2, 1000, S::CAR_UNLOCK_POPUP, false},  // locked, gold enough (exactly the price)
        {2, 999, S::OUT_OF_CASH, false},        // locked, one gold short
        {2, -1, S::OUT_OF_CASH, false},         // a negative balance buys nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle) + ", gold " + std::to_string(c.gold));
        MenuRun run;
        // The selection and the gold are set before the garage is opened and Play is clicked, so
        // both clicks work on the case's values.
        run.profile().CurrentSelectedVehicle = c.vehicle;
        run.profile().PlayerGold = c.gold;
        ASSERT_TRUE(run.click("bound:MainMenuManager.StartMenuDrive"));
        ASSERT_TRUE(run.click("bound:GarageMenu.Play"));
        EXPECT_EQ(run.shownMenus(), std::vector<M>{c.modeMenu ? M::MODE_SELCT_MENU : M::VEHICLE_MENU});
        EXPECT_EQ(run.sent("VehicleMenuPlay"), c.modeMenu);
        EXPECT_EQ(run.shownPopup(), c.modeMenu ? -1 : popupIndex(c.popup));
        if (c.popup == S::OUT_OF_CASH) {
            EXPECT_TRUE(OutOfCashMenu::isCarBuy);
            // The required figure is the shortfall, not the price: 999 gold gives 1, and a balance
            // of -1 gives 1001. The total shows the balance as it is, minus sign included.
            EXPECT_EQ(run.text("ref:OutOfCashMenu.requiredCoins"), std::to_string(1000 - c.gold));
            EXPECT_EQ(run.text("ref:OutOfCashMenu.totalCoins"), std::to_string(c.gold));
        }
        if (c.popup == S::CAR_UNLOCK_POPUP) {
            EXPECT_EQ(run.text("ref:CarUnlockPopupMenu.requiredCoins"), "1000");
        }
    }
}

// Having exactly the price is enough: 400 cash offers the upgrade, 399 lacks 1 and 150 lacks 250.
TEST(MainMenu, UpgradeOffersThePopupOrShowsTheMissingCash) {
    struct Case {
        int cash;
        S popup;
        const char* missing;
    };
    // Vehicle 1's upgrade costs 400 cash.
    const Case cases[] = {{400, S::CAR_UPGRADE_POPUP, ""}, {399, S::OUT_OF_CASH, "1"}, {150, S::OUT_OF_CASH, "250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash));
        MenuRun run;
        // An earlier vehicle purchase attempt left the gold case selected.
        OutOfCashMenu::isCarBuy = true;
        run.profile().PlayerCash = c.cash;
        ASSERT_TRUE(run.click("bound:MainMenuManager.StartMenuDrive"));
        ASSERT_TRUE(run.click("bound:GarageMenu.UpgradeVehicle"));
        EXPECT_EQ(run.shownPopup(), popupIndex(c.popup));
        if (c.popup == S::CAR_UPGRADE_POPUP) {
            EXPECT_EQ(run.text("PopupCanvas/Popups/CarUpgradePopup/Panel/Price/RequiredCoins"), "400");
        } else {
            EXPECT_EQ(run.text("ref:OutOfCashMenu.requiredCoins"), c.missing);
            EXPECT_EQ(run.text("ref:OutOfCashMenu.totalCoins"), std::to_string(c.cash));
            // The title shows that the upgrade path chose the cash case itself, despite the gold
            // case selected beforehand.
            EXPECT_EQ(run.text("ref:OutOfCashMenu.titleText"), "NOT ENOUGH CASH");
        }
    }
}

// Stepping on by one car shows vehicle 2, which is index 1 in the list but "2" in the event. One
// purchase takes 1000 from 1200 gold and leaves 200; the lock is checked in the stored profile, so
// the purchase must also have been saved.
TEST(MainMenu, ConfirmingThePurchasePopupBuysTheShownVehicleOnce) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.StartMenuDrive"));
    ASSERT_TRUE(run.click("bound:VehicleMenuManager.loadNextCar"));
    run.profile().PlayerGold = 1200;
    ASSERT_TRUE(run.click("bound:GarageMenu.BuyVehicle"));
    ASSERT_EQ(run.shownPopup(), popupIndex(S::CAR_UNLOCK_POPUP));
    ASSERT_TRUE(run.click("PopupCanvas/Popups/CarUnlockPopup/Panel/ConfirmButton"));
    EXPECT_EQ(run.shownPopup(), -1);
    EXPECT_EQ(run.profile().PlayerGold, 200);
    EXPECT_FALSE((*run.stored().CarsList)[1].isLocked);
    EXPECT_EQ(run.text(kHeaderGold), "200");
    EXPECT_TRUE(run.sent("Unlock", {{"CarId", "2"}}));
}

TEST(MainMenu, PageButtonsOpenTheirAddressAndReport) {
    struct Case {
        const char* button;
        const char* url;  // empty: nothing opened
        const char* event;
        hv::AnalyticsParams params;
        int popup;
    };
    const Case cases[] = {
        {"RateButton", "https://play.google.com/store/apps/details?id=com.haulvane.transporter", "Rate Us", {}, -1},
        {"MoreGamesButton", "https://play.google.com/store/apps/developer?id=Haulvane+Games", "More Games", {}, -1},
        {"SocialButton", "https://www.facebook.com/haulvanegames", "FB", {}, -1},
        {"LeaderboardButton", "", "Leaderboard", {}, -1},
        {"PrivacyButton", "", "Privacy Policy", {}, popupIndex(S::PRIVACY_POLICY)},
        {"FreeGoldButton", "", "FreeGold", {{"position", "MainMenu"}}, popupIndex(S::FREE_GOLD_POPUP)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        MenuRun run;
        // The start may already have reported events, so the test counts from here: one click must
        // add exactly one.
        size_t before = run.events().size();
        ASSERT_TRUE(run.click(std::string("Canvas/MainMenu/") + c.button));
        EXPECT_EQ(run.opened(), std::string(c.url).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
        ASSERT_EQ(run.events().size(), before + 1);
        EXPECT_EQ(run.events().back().name, c.event);
        EXPECT_EQ(run.events().back().params, c.params);
        EXPECT_EQ(run.shownPopup(), c.popup);
    }
    // The privacy popup opens no address by itself; the single entry expected below comes from its
    // read button.
    MenuRun run;
    run.menu().PrivacyPolicyGame();
    ASSERT_TRUE(run.click("PopupCanvas/Popups/PrivacyPolicyPopup/Panel/ReadButton"));
    EXPECT_EQ(run.opened(), std::vector<std::string>{"https://haulvane.example.org/privacy"});
}

TEST(MainMenu, ShareKeepsTheTextLogsItAndShowsANoticeForTwoSeconds) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.shareText"));
    const auto& share = hv::PhoneBridge::current().lastShare();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->subject, "Bramblefox");
    EXPECT_EQ(share->text, run.menu().shareBody());
    EXPECT_TRUE(run.logged("share: Free Download Haulvane Game from Google Play Store. https://play.google.com/"));
    EXPECT_TRUE(run.active("ref:MainMenuManager.shareNotice"));
    run.frames(100);  // about 1.7 s
    EXPECT_TRUE(run.active("ref:MainMenuManager.shareNotice"));
    // Together with the 100 frames above this makes 130, about 2.2 s, which is just past the
    // notice's two seconds.
    run.frames(30);
    EXPECT_FALSE(run.active("ref:MainMenuManager.shareNotice"));
}

TEST(MainMenu, DesktopShareGoesToTheClipboardWhenThereIsOne) {
    MenuRun run;
    std::string clipboard;
    hv::PhoneBridge::current().setClipboard([&](const std::string& t) { clipboard = t; });
    run.menu().shareText();
    EXPECT_EQ(clipboard, run.menu().shareBody());
}

TEST(MainMenu, ClickedPromotionFlagHidesThePromotionButton) {
    MenuRun run;
    EXPECT_TRUE(run.active("Canvas/MainMenu/PromoHolder"));
    run.profile().isPromoClicked = true;
    run.menu().RefreshData();
    EXPECT_FALSE(run.active("Canvas/MainMenu/PromoHolder"));
}

// A promotion has to be drawn by refreshPromoData before PromoteGame has anything to open. After
// one draw, a click opens one address and marks exactly one entry as clicked.
TEST(MainMenu, OwnPromotionDrawDoesNothingBeforeItsFirstDraw) {
    MenuRun run;
    auto& list = *PromoDataController::Instance->playerData.PromoListList;
    run.menu().PromoteGame();
    EXPECT_TRUE(run.opened().empty());
    for (const auto& e : list) EXPECT_FALSE(e.isPromoClicked);

    run.menu().refreshPromoData();
    run.menu().PromoteGame();
    ASSERT_EQ(run.opened().size(), 1u);
    int clicked = 0;
    for (const auto& e : list) clicked += e.isPromoClicked;
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(run.sent("PromoClicked"));

    // Every game clicked: the picture hides after 4 x Count draws.
    for (auto& e : list) e.isPromoClicked = true;
    // A copy of the generator, taken before the draw so that both start from the same state. It is
    // advanced by the expected 4 x 3 = 12 draws, and equal next values then show that the menu
    // used up just as many.
    hv::RandomSource expected = run.engine().services().random;
    run.menu().refreshPromoData();
    EXPECT_FALSE(run.menu().promoImage->gameObject().activeSelf());
    for (int i = 0; i < 12; ++i) expected.range(0, 2);
    EXPECT_EQ(expected.next(), run.engine().services().random.next());
}

// Sound maps to volume 1 or 0, and high quality to level 5 or 1. Control 0 turns both steering
// switches off, 1 selects tilt and 2 the wheel.
TEST(MainMenu, StartAppliesTheStoredSoundQualityAndControlsWithoutSaving) {
    struct Case {
        bool sound;
        bool high;
        int control;
        float volume;
        int quality;
        bool tilt, wheel;
    };
    const Case cases[] = {
        {true, false, 0, 1.0f, 1, false, false},
        {false, true, 1, 0.0f, 5, true, false},
        {true, true, 2, 1.0f, 5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control));
        MenuRun run;
        run.profile().isSoundOn = c.sound;
        run.profile().isHighQuality = c.high;
        run.profile().SelectedControl = c.control;
        // The save puts the case's values on disk for the restart to load. The write time is taken
        // after it and before the restart, so a save made while starting would show up as a newer
        // time.
        PlayerDataController::Instance->Save();
        auto written = std::filesystem::last_write_time(run.data.file("GameState.Gd"));
        run.restart();
        EXPECT_FLOAT_EQ(hv::AudioListener::volume(), c.volume);
        EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), c.quality);
        EXPECT_EQ(hv::VehicleSettings::useAccelerometerForSteering, c.tilt);
        EXPECT_EQ(hv::VehicleSettings::useSteeringWheelForSteering, c.wheel);
        EXPECT_EQ(std::filesystem::last_write_time(run.data.file("GameState.Gd")), written);
    }
    // An unknown scheme leaves the switches as they are.
    MenuRun run;
    hv::VehicleSettings::useAccelerometerForSteering = true;
    // The cases above use schemes 0 to 2, so 7 matches none of them. Tilt is switched on first
    // because an unchanged "on" can be told apart from a reset to off.
    run.menu().ChangeController(7);
    EXPECT_TRUE(hv::VehicleSettings::useAccelerometerForSteering);
    EXPECT_FALSE(hv::VehicleSettings::useSteeringWheelForSteering);
}

// The calls below ask for menus and popups that this scene's lists do not hold. They must leave
// the stack at its single entry, and so must the back key.
TEST(MainMenu, AMenuSceneWithTooFewMenusSaysSoAndStillRuns) {
    MenuRun run("ShortMenuLists");
    EXPECT_TRUE(run.logged("MainMenuManager on Menu: menusList needs 4 menus and subMenusList 13 popups"));
    EXPECT_TRUE(run.logged("the scene gives 1 and 0"));
    run.menu().StartMenuDrive();
    run.menu().showSubMenu(S::LOADING);
    run.press(hv::KeyCode::Escape);
    run.press(hv::KeyCode::Escape);
    EXPECT_EQ(run.menu().menusStack, std::vector<M>{M::MAIN_MENU});
}

// No file of this process may grow past a few bytes while it lives: every save fails.
struct TinyFileLimit {
    // The limits found at the start, kept so that the destructor can put them back.
    rlimit was{};
    void (*handler)(int);
    TinyFileLimit() {
        getrlimit(RLIMIT_FSIZE, &was);
        rlimit small = was;
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process could not raise it again afterwards.
        small.rlim_cur = 16;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, so this has to come before the
        // limit is set.
        handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TinyFileLimit() {
        // Undone in reverse order: the limit is raised before the old handler returns, so no write
        // meets the small limit with the signal active again.
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, handler);
    }
};

// A save that fails is told on screen, over whatever menu is open, until a save works again.
TEST(MainMenu, AFailedSaveShowsANoticeUntilASaveWorks) {
    MenuRun run;
    const std::string notice = "PopupCanvas/SaveFailedNotice/Message";
    EXPECT_FALSE(run.active(notice));
    // Changed in memory only, which lets 77 tell a save that reached the disk from one that did
    // not.
    run.profile().PlayerGold = 77;
    {
        // The limit lasts for this block only and is lifted even if the assertion leaves the test
        // early. The scene is loaded before it, so only the save made by opening the settings is
        // hit.
        TinyFileLimit limit;
        ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));  // opening the settings saves
        run.frames(1);
    }
    // The limit is already lifted here, yet the notice stays: it goes away on the next successful
    // save, not when the cause ends.
    EXPECT_TRUE(run.active(notice));
    EXPECT_EQ(run.text(notice), "Progress could not be saved: the file grew too large");
    EXPECT_NE(run.stored().PlayerGold, 77);
    run.press(hv::KeyCode::Escape);  // closes the settings: the notice takes no clicks
    EXPECT_TRUE(run.active(notice));
    // Opening the settings again saves again, this time without the limit, so the notice goes and
    // the 77 gold reaches the file.
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    run.frames(1);
    EXPECT_FALSE(run.active(notice));
    EXPECT_EQ(run.stored().PlayerGold, 77);
}
