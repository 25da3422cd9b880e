/*
 * Checks small menu behaviours one at a time, mostly in a fixture scene named SmallUi where a test
 * switches on the object it needs, then calls a method, presses a key or runs frames. Popups fill
 * in their texts as they are activated, so the profile and the static flags are set before that.
 * Timed effects are counted in frames of 1/60 s. The developer panel is tested in the real menu
 * scene instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "menus/CongratsPopup.h"
#include "menus/MenuRun.h"
#include "menus/MenuScript.h"
#include "menus/RateUIMenuManager.h"
#include "menus/ScreenShotTaker.h"
#include "engine/core/Time.h"
#include "state/MConstants.h"

namespace {

struct SmallUi : MenuRun {
    SmallUi() : MenuRun("SmallUi") {}
    // Activates the object and hands it back. Its component reacts during SetActive, so texts can
    // be read without a frame in between. The path must exist, as the result of find is not
    // tested.
    hv::GameObject& show(const std::string& path) {
        hv::GameObject* g = find(path);
        g->SetActive(true);
        return *g;
    }
};

}  // namespace

TEST(Popups, OutOfCashShowsWhatIsMissingForEachKindOfPurchase) {
    struct Case {
        bool carBuy, upgrade;
        int gold, cash;
        const char* required;
        const char* total;
        const char* title;
    };
    // The vehicle costs 1000 gold or 400 cash an upgrade; the environment costs 800 gold.
    const Case cases[] = {
        {true, false, 300, 150, "700", "300", "NOT ENOUGH GOLD"},
        {false, false, 300, 150, "500", "300", "NOT ENOUGH GOLD"},
        {true, true, 300, 150, "250", "150", "NOT ENOUGH CASH"},
        {false, true, 300, 150, "250", "150", "NOT ENOUGH CASH"},
        {true, false, 1200, 150, "-200", "1200", "NOT ENOUGH GOLD"},
        // What is missing is held within the range of a balance, never wrapped round.
        {true, false, INT_MIN, 150, "2147483647", "-2147483648", "NOT ENOUGH GOLD"},
        {true, true, 300, INT_MIN, "2147483647", "-2147483648", "NOT ENOUGH CASH"},
    };
    // Worked through: 1000 - 300 = 700 for the vehicle, 800 - 300 = 500 for the environment and
    // 400 - 150 = 250 for an upgrade, which counts cash whatever isCarBuy says. With 1200 gold the
    // result is -200, so a surplus is shown as negative and not cut to zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.carBuy ? "vehicle" : "environment") + (c.upgrade ? " upgrade" : ""));
        SmallUi ui;
        // These two are static and outlive a run, so each row sets both, and does so before the
        // popup is shown.
        OutOfCashMenu::isCarBuy = c.carBuy;
        OutOfCashMenu::isUpgrade = c.upgrade;
        ui.profile().PlayerGold = c.gold;
        ui.profile().PlayerCash = c.cash;
        ui.show("Canvas/OutOfCash");
        EXPECT_EQ(ui.text("Canvas/OutOfCash/Required"), c.required);
        EXPECT_EQ(ui.text("Canvas/OutOfCash/Total"), c.total);
        EXPECT_EQ(ui.text("Canvas/OutOfCash/Title"), c.title);
    }
}

TEST(Popups, PurchasePopupsShowTheVehiclesPrice) {
    SmallUi ui;
    ui.show("Canvas/CarUnlock");
    ui.show("Canvas/CarUpgrade");
    EXPECT_EQ(ui.text("Canvas/CarUnlock/Price"), "1000");
    EXPECT_EQ(ui.text("Canvas/CarUpgrade/Price"), "400");
}

TEST(Popups, CongratulationPaysOnlyWhenCollected) {
    SmallUi ui;
    hv::GameObject& popup = ui.show("Canvas/Congrats");
    EXPECT_EQ(ui.text("Canvas/Congrats/Reward"), "50");
    // Showing the popup a second time must not pay either, so the gold is still 300 below.
    popup.SetActive(false);
    popup.SetActive(true);
    EXPECT_EQ(ui.profile().PlayerGold, 300);
    auto* congrats = popup.GetComponent<CongratsPopup>();
    // Each call pays the reward of 50 and saves, so two calls give 300 + 2 * 50 = 400 in memory
    // and in the file.
    congrats->giveReward();
    congrats->giveReward();
    EXPECT_EQ(ui.profile().PlayerGold, 400);
    EXPECT_EQ(ui.stored().PlayerGold, 400);
}

TEST(Popups, CongratulationHoldsGoldAtTheLimitsOfItsField) {
    // The sum stops at INT_MAX: INT_MAX - 10 would pass it, while INT_MAX - 50 lands on it
    // exactly. Negative balances add up as usual, so -20 becomes 30.
    const std::pair<int, int> cases[] = {
        {INT_MAX, INT_MAX}, {INT_MAX - 10, INT_MAX}, {INT_MAX - 50, INT_MAX}, {INT_MIN, INT_MIN + 50}, {-20, 30}};
    for (auto [gold, after] : cases) {
        SCOPED_TRACE(gold);
        SmallUi ui;
        ui.profile().PlayerGold = gold;
        ui.show("Canvas/Congrats").GetComponent<CongratsPopup>()->giveReward();
        EXPECT_EQ(ui.profile().PlayerGold, after);
        EXPECT_EQ(ui.stored().PlayerGold, after);
    }
}

TEST(Popups, RatingPanelSteps) {
    struct Case {
        // A pointer to the member function lets one loop run the four steps of the panel.
        void (RateUIMenuManager::*step)();
        bool panelOpen, step2, rated, browser;
    };
    const Case cases[] = {
        {&RateUIMenuManager::enjoyingGame, true, true, false, false},
        {&RateUIMenuManager::closeRateUs, false, false, false, false},
        {&RateUIMenuManager::RateUSURL, false, false, true, true},
        {&RateUIMenuManager::NeverShoRateUS, false, false, true, false},
    };
    for (const auto& c : cases) {
        SmallUi ui;
        hv::GameObject& panel = ui.show("Canvas/Rate");
        EXPECT_TRUE(ui.active("Canvas/Rate/Step1"));
        EXPECT_FALSE(ui.active("Canvas/Rate/Step2"));
        (panel.GetComponent<RateUIMenuManager>()->*c.step)();
        EXPECT_EQ(panel.activeSelf(), c.panelOpen);
        // In a closed panel Step2 is inactive along with its parent, so the check would say
        // nothing there.
        if (c.panelOpen) {
            EXPECT_EQ(ui.active("Canvas/Rate/Step2"), c.step2);
        }
        EXPECT_EQ(ui.profile().isRateUSDone, c.rated);
        EXPECT_FALSE(ui.stored().isRateUSDone);  // reaches the file with the next save
        EXPECT_EQ(ui.opened(), c.browser ? std::vector<std::string>{MConstants::RATE_US} : std::vector<std::string>{});
        // Opened again, it starts at step one.
        panel.SetActive(false);
        panel.SetActive(true);
        EXPECT_TRUE(ui.active("Canvas/Rate/Step1"));
        EXPECT_FALSE(ui.active("Canvas/Rate/Step2"));
    }
}

TEST(SmallBehaviours, BlinkingAlternatesEveryThreeTenthsAndRestartsVisible) {
    SmallUi ui;
    auto* label = ui.show("Canvas/BlinkLabel").GetComponent<hv::Text>();
    auto* picture = ui.show("Canvas/BlinkPicture").GetComponent<hv::Image>();
    // Frames of 1/60 s: 0.3 s is 18 frames; look in the middle of each phase.
    ui.frames(9);
    for (bool shown : {true, false, true, false, true}) {
        EXPECT_EQ(label->enabled(), shown);
        EXPECT_EQ(picture->enabled(), shown);
        ui.frames(18);
    }
    // 9 + 5 * 18 = 99 frames have run, which is inside the sixth phase, a hidden one. Switching
    // the object off now shows that the next start does not carry on from it.
    ASSERT_FALSE(label->enabled());
    ui.find("Canvas/BlinkLabel")->SetActive(false);
    ui.frames(5);
    ui.find("Canvas/BlinkLabel")->SetActive(true);
    EXPECT_TRUE(label->enabled());
    // The phase counts from the reactivation: 10 frames are within the first 18, and the 20
    // reached below are past them.
    ui.frames(10);
    EXPECT_TRUE(label->enabled());
    ui.frames(10);
    EXPECT_FALSE(label->enabled());
}

TEST(SmallBehaviours, LoadingBarFillsInOneSecondAndStaysFull) {
    SmallUi ui;
    auto* bar = ui.show("Canvas/LoadingBar").GetComponent<hv::Image>();
    ui.frames(30);
    // 30 frames are half a second. The tolerance is a little more than one frame's share of the
    // bar, 1/60 or about 0.017.
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
    ui.frames(120);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

TEST(SmallBehaviours, BackControllerReturnsToTheMenuScene) {
    SmallUi ui;
    // The fixture scene is active at first, so UIScene afterwards can only come from the key
    // press.
    ui.show("BackKey");
    ui.press(hv::KeyCode::Escape);
    EXPECT_EQ(ui.activeScene(), "UIScene");
}

TEST(SmallBehaviours, OnBackHidesItsObjectAndTheBackKeyQuits) {
    SmallUi ui;
    ui.show("QuitKey");
    // Showing QuitKey has already hidden the other object, and no quit is requested until the key
    // is pressed.
    EXPECT_FALSE(ui.find("Hidden")->activeSelf());
    EXPECT_FALSE(ui.engine().quitRequested());
    ui.press(hv::KeyCode::Escape);
    EXPECT_TRUE(ui.engine().quitRequested());
}

TEST(SmallBehaviours, MenuScriptSwitchesItsPanels) {
    SmallUi ui;
    auto* script = ui.show("Switcher").GetComponent<MenuScript>();
    // The first frame puts the panels into their starting state, with Start shown and the garage
    // hidden.
    ui.frames(1);
    EXPECT_TRUE(ui.find("Panels/Start")->activeSelf());
    EXPECT_FALSE(ui.find("Panels/Garage")->activeSelf());
    struct Step {
        void (MenuScript::*op)();
        const char* panel;
        bool on;
    };
    // The steps come in open and close pairs on the same panel, so each close acts on a panel
    // known to be open.
    const Step steps[] = {
        {&MenuScript::StartMenuDrive, "Panels/Garage", true},   {&MenuScript::BackToStartMenu, "Panels/Garage", false},
        {&MenuScript::openSettings, "Panels/Settings", true},   {&MenuScript::closeSettings, "Panels/Settings", false},
        {&MenuScript::openCarUnlockPopup, "Panels/Unlock", true}, {&MenuScript::closeCarUnlockPopup, "Panels/Unlock", false},
        {&MenuScript::openGameModesMenu, "Panels/Modes", true}, {&MenuScript::closeGameModesMenu, "Panels/Modes", false},
    };
    for (const auto& s : steps) {
        (script->*s.op)();
        EXPECT_EQ(ui.find(s.panel)->activeSelf(), s.on) << s.panel;
    }
    script->StartMenuDrive();
    EXPECT_FALSE(ui.find("Panels/Start")->activeSelf());
}

TEST(SmallBehaviours, LauncherLoadsTheTestTracksAndTheBackKeyQuits) {
    for (const char* op : {"playCarScene", "playBikeScene"}) {
        SmallUi ui;
        hv::GameObject& launcher = ui.show("Launcher");
        // The launcher's script is its last component. The method is then looked up by name
        // through the type information, so the test needs no header for that class.
        hv::Component* c = launcher.components().back().get();
        c->type().findOp(op)->invoke(*c, {});
        ui.frames(1);
        EXPECT_EQ(ui.activeScene(), std::string(op) == "playCarScene" ? "Race_Track_01" : "Race_Track_02-2");
    }
    SmallUi ui;
    ui.show("Launcher");
    ui.press(hv::KeyCode::Escape);
    EXPECT_TRUE(ui.engine().quitRequested());
}

TEST(DeveloperKeys, FreezeResumeAndScreenshot) {
    SmallUi ui;
    ui.show("Shots");
    ui.press(hv::KeyCode::P);
    // Freezing uses a tiny scale and not zero, and R brings it back to 1.
    EXPECT_FLOAT_EQ(hv::Time::timeScale(), 0.0001f);
    ui.press(hv::KeyCode::R);
    EXPECT_FLOAT_EQ(hv::Time::timeScale(), 1.0f);

    // Without a window there is nothing to capture.
    ui.press(hv::KeyCode::S);
    EXPECT_TRUE(ui.logged("no screenshot can be taken"));

    std::vector<std::pair<std::string, int>> taken;
    // Replaces the real capture with one that notes the path and the size factor and reports
    // success. It holds a reference to the local list above.
    hv::Screenshots::setCapture([&](const std::string& path, int superSize, std::string&) {
        taken.emplace_back(path, superSize);
        return true;
    });
    ui.press(hv::KeyCode::S);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].second, 4);
    std::string folder = ui.data.path + "/";
    // rfind with position 0 looks only at the start of the string, so this asks whether the path
    // begins with the data folder.
    ASSERT_EQ(taken[0].first.rfind(folder, 0), 0u) << taken[0].first;
    EXPECT_TRUE(std::regex_match(taken[0].first.substr(folder.size()),
                                 std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png)")))
        << taken[0].first;
    // The capture function is static, so it would outlive this test and the list it refers to.
    hv::Screenshots::setCapture(nullptr);
}

TEST(DeveloperKeys, ScreenshotsAreNamedByTheLocalTimeToTheSecond) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and gives 03 in the
    // name. The single-digit fields are padded to two digits.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // Two in the same second share the name, so the second replaces the first.
    EXPECT_EQ(ScreenShotTaker::FileNameFor(t), "2024-03-05_07-08-09.png");
}

TEST(DeveloperPanel, HiddenUntilCtrlShiftDThenLaunchesATestTrack) {
    MenuRun run;
    EXPECT_FALSE(run.active("PopupCanvas/DeveloperPanel"));
    // D alone must do nothing; the panel needs both modifier keys held.
    run.press(hv::KeyCode::D);
    EXPECT_FALSE(run.active("PopupCanvas/DeveloperPanel"));
    // The modifiers go down before D and come up after it, because press runs its frames with them
    // still held.
    run.engine().input().keyDown(hv::KeyCode::LeftControl);
    run.engine().input().keyDown(hv::KeyCode::LeftShift);
    run.press(hv::KeyCode::D);
    run.engine().input().keyUp(hv::KeyCode::LeftControl);
    run.engine().input().keyUp(hv::KeyCode::LeftShift);
    run.frames(1);
    EXPECT_TRUE(run.active("PopupCanvas/DeveloperPanel"));
    // The developer keys object is switched on together with the panel.
    EXPECT_TRUE(run.active("DeveloperKeys"));
    EXPECT_TRUE(run.active("PopupCanvas/DeveloperPanel/Panel/StartMenu"));
    ASSERT_TRUE(run.click("bound:MenuManager.playBikeScene"));
    // The click only asks for the track; one frame is enough for the load.
    run.frames(1);
    EXPECT_EQ(run.activeScene(), "Race_Track_02-2");
}
