// The garage inside the menu scene: reached from the main menu, buying and upgrading through the
// menu controller's popups, which test the balance first.

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "garage/VehicleMenuManager.h"
#include "menus/MainMenuManager.h"
#include "menus/OutOfCashMenu.h"
#include "monetisation/AdsManager.h"
#include "support/GameRun.h"

namespace {

// Starts the menu scene and clicks through to the garage, so each test begins with the garage
// open. The options in sets go into the run's configuration before the scene starts.
struct MenuGarage : GameRun {
    explicit MenuGarage(std::vector<std::string> sets = {}) {
        RunConfig c;
        c.sets = std::move(sets);
        std::string error;
        EXPECT_TRUE(start(c, "UIScene", error)) << error;
        session->frames(1);
        click("bound:MainMenuManager.StartMenuDrive");
        session->frames(1);
    }
    // Throws with the lookup's reason when nothing matches, which ends the test at once instead of
    // handing back a null object.
    hv::GameObject& at(const std::string& path) {
        std::string why;
        hv::GameObject* g = lookup(path, &why);
        if (!g) throw std::runtime_error(path + ": " + why);
        return *g;
    }
    // A click that does not land is recorded as a failure, but the test goes on; a path that is
    // not found throws through at().
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(clickAnywhere(at(path), &why)) << path << ": " << why;
    }
    // A mistyped path throws instead of reading as inactive, so a check that something is hidden
    // cannot pass by mistake.
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return at(path).GetComponent<hv::Text>()->text; }
    // Vehicles count from 1 and the list from 0: car(2) is CarsList[1]. The result refers into the
    // live profile, so it shows later changes.
    PlayerCar& car(int n) { return (*profile().CarsList)[static_cast<size_t>(n - 1)]; }
    // The next vehicle, after the step has finished.
    void next() {
        click("bound:VehicleMenuManager.loadNextCar");
        session->frames(120);
    }
};

// The text with the missing amount. Its being active also serves as the sign that the out of cash
// popup is open.
constexpr const char* kOutOfCash = "ref:OutOfCashMenu.requiredCoins";
constexpr const char* kHave = "ref:OutOfCashMenu.totalCoins";

}  // namespace

// Checks both directions of the switch: the garage replaces the main menu, and Back undoes it,
// display vehicle included.
TEST(GarageInMenus, TheMainMenuOpensTheGarageOnTheSelectedVehicle) {
    MenuGarage run;
    EXPECT_TRUE(run.active("Garage/GarageCanvas/VehicleMenu"));
    EXPECT_FALSE(run.active("Canvas/MainMenu"));
    EXPECT_TRUE(run.active("Garage/GarageWorld/DisplayCars/Vehicle1"));
    EXPECT_TRUE(run.active("ref:VehicleMenuManager.UpgradeButton"));
    EXPECT_EQ(run.text("ref:VehicleMenuManager.UpgradePrice"), "400");
    // Back returns to the main menu and hides the vehicle.
    run.click("bound:GarageMenu.Back");
    EXPECT_TRUE(run.active("Canvas/MainMenu"));
    EXPECT_FALSE(run.active("Garage/GarageWorld/DisplayCars/Vehicle1"));
}

TEST(GarageInMenus, BuyingTestsTheGoldFirst) {
    MenuGarage run;
    run.next();  // vehicle 2, 1000 gold; the first profile has 300
    EXPECT_TRUE(run.active("ref:VehicleMenuManager.BuyButton"));
    EXPECT_EQ(run.text("ref:VehicleMenuManager.BuyPrice"), "1000");
    run.click("bound:GarageMenu.BuyVehicle");
    EXPECT_TRUE(run.active(kOutOfCash));
    // 1000 for the vehicle less the 300 held leaves 700 missing.
    EXPECT_EQ(run.text(kOutOfCash), "700");
    EXPECT_EQ(run.text(kHave), "300");
    EXPECT_TRUE(run.car(2).isLocked);
    run.click("bound:MainMenuManager.CloseSubMenu");

    // The balance is changed in the live profile, with no reload, so the next click on Buy has to
    // read it afresh. 1500 less 1000 leaves 500.
    run.profile().PlayerGold = 1500;
    run.click("bound:GarageMenu.BuyVehicle");
    run.click("bound:CarUnlockPopupMenu.Confirm");
    EXPECT_FALSE(run.car(2).isLocked);
    EXPECT_EQ(run.profile().PlayerGold, 500);
    // The purchase must be in the stored profile as well as in the live one. Index 1 is vehicle 2.
    EXPECT_FALSE((*run.stored().CarsList)[1].isLocked);
    EXPECT_TRUE(run.sent("Unlock", {{"CarId", "2"}}));
    EXPECT_EQ(run.text("ref:MainMenuManager.PlayerGoldText"), "500");
    EXPECT_FALSE(run.active("ref:VehicleMenuManager.BuyButton"));
    EXPECT_TRUE(run.active("ref:VehicleMenuManager.UpgradeButton"));
}

TEST(GarageInMenus, AnUpgradeShortOfCashShowsTheMissingCash) {
    MenuGarage run;
    // The flag is static, so it outlives any one menu. With it set, the popup must still count
    // cash: 400 less 150 is 250 missing, and the balance shown is 150, not the 300 gold.
    OutOfCashMenu::isCarBuy = true;  // left over from an earlier vehicle purchase
    run.profile().PlayerCash = 150;  // the upgrade costs 400
    run.click("bound:GarageMenu.UpgradeVehicle");
    EXPECT_TRUE(run.active(kOutOfCash));
    EXPECT_EQ(run.text(kOutOfCash), "250");
    EXPECT_EQ(run.text(kHave), "150");
    // The refused upgrade must leave the level alone; only Confirm in the second half raises it.
    EXPECT_EQ(run.car(1).UpgradeLevel, 0);
    run.click("bound:MainMenuManager.CloseSubMenu");

    // A balance equal to the price is enough, and the upgrade takes it down to 0.
    run.profile().PlayerCash = 400;  // exactly the price
    run.click("bound:GarageMenu.UpgradeVehicle");
    run.click("bound:CarUnlockPopupMenu.Confirm");
    EXPECT_EQ(run.car(1).UpgradeLevel, 1);
    EXPECT_EQ(run.profile().PlayerCash, 0);
    EXPECT_EQ(run.stored().PlayerCash, 0);
    EXPECT_TRUE(run.sent("Upgrade", {{"CarId", "1"}}));
}

// Play depends on the lock of the vehicle being viewed. With vehicle 2 the garage stays open under
// the popup, because 300 gold does not cover its price.
TEST(GarageInMenus, PlayGoesOnWithAnUnlockedVehicleAndOffersTheLockedOneForSale) {
    MenuGarage run;
    run.next();  // vehicle 2 is locked
    run.click("bound:GarageMenu.Play");
    EXPECT_TRUE(run.active(kOutOfCash));
    EXPECT_TRUE(run.active("Garage/GarageCanvas/VehicleMenu"));
    run.click("bound:MainMenuManager.CloseSubMenu");
    // Unlike next(), no 120 frames are run after this step, so Play has to go by the vehicle now
    // selected and not by a finished move.
    run.click("bound:VehicleMenuManager.loadPreviousCar");
    run.click("bound:GarageMenu.Play");
    EXPECT_FALSE(run.active("Garage/GarageCanvas/VehicleMenu"));
    EXPECT_TRUE(run.sent("VehicleMenuPlay", {}));
}

TEST(GarageInMenus, FreeGoldWithoutAVideoOpensTheNoVideoPopupAndIsReported) {
    // A fill rate of 0 means no rewarded video is to be had, which forces the popup path.
    MenuGarage run({"ads.fillRate=0"});
    // Set beforehand so that finding it false afterwards shows that the click cleared it.
    AdsManager::isUnLockLevel = true;
    run.click("bound:VehicleMenuManager.ShowRewardedAdd");
    EXPECT_FALSE(AdsManager::isUnLockLevel);
    EXPECT_TRUE(run.active("ref:MainMenuManager.subMenusList[10]"));
    EXPECT_TRUE(run.sent("ShowRewardedAdd", {{"Positon", "Garage"}}));
}

// The static flag carries the request across the scene load. The new scene must act on it and
// clear it, or later loads would open the garage again.
TEST(GarageInMenus, ReturningFromAMissionOpensTheGarageOverTheMainMenu) {
    MenuGarage run;
    // The garage is closed first, so that finding it open after the load comes from the flag.
    run.click("bound:GarageMenu.Back");
    MainMenuManager::isGoToGrage = true;
    hv::SceneManager::LoadScene("UIScene");
    run.session->frames(2);
    EXPECT_FALSE(MainMenuManager::isGoToGrage);
    EXPECT_TRUE(run.active("Garage/GarageCanvas/VehicleMenu"));
    EXPECT_TRUE(run.active("Garage/GarageWorld/DisplayCars/Vehicle1"));
    // One back press returns to the main menu.
    run.session->engine().input().keyDown(hv::KeyCode::Escape);
    run.session->frames(1);
    EXPECT_TRUE(run.active("Canvas/MainMenu"));
    EXPECT_FALSE(run.active("Garage/GarageCanvas/VehicleMenu"));
}
