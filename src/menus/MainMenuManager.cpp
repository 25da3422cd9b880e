/*
 * Runs the menu scene's screens: one full menu at a time, with popups, the leaderboard, the exit
 * menu and short notices beside it. showMenu pushes onto menusStack and handleBackMenu pops it, so
 * the stack is the way back; popups are not stacked, and only the last one shown is remembered.
 * Button handlers read the shared profile and choose a menu or popup from it. Awake gives the ads
 * code a way to open popups here, and OnEnable rebuilds the stack from the main menu.
 */
#include "menus/MainMenuManager.h"

#include "menus/MenuProfile.h"
#include "menus/OutOfCashMenu.h"
#include "menus/SaveFailedNotice.h"
#include "monetisation/AdsManager.h"
#include "monetisation/PromoDataController.h"
#include "engine/services/Application.h"
#include "engine/core/Input.h"
#include "engine/services/Log.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/QualitySettings.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"
#include "kits/VehicleSettings.h"
#include "state/MConstants.h"
#include "state/QualityChoice.h"
#include "state/Money.h"

HV_REGISTER(MainMenuManager, hv::Behaviour) {
    t.field("PlayerGoldText", &MainMenuManager::PlayerGoldText)
        .field("PlayerCashText", &MainMenuManager::PlayerCashText)
        .field("PlayerRankText", &MainMenuManager::PlayerRankText)
        .field("currentMenuName", &MainMenuManager::currentMenuName)
        .field("previousMenuName", &MainMenuManager::previousMenuName)
        .field("currentSubMenu", &MainMenuManager::currentSubMenu)
        .field("menusList", &MainMenuManager::menusList)
        .field("subMenusList", &MainMenuManager::subMenusList)
        .field("menusStack", &MainMenuManager::menusStack)
        .field("promoIcon", &MainMenuManager::promoIcon)
        .field("promoSpriteList", &MainMenuManager::promoSpriteList)
        .field("promoImage", &MainMenuManager::promoImage)
        .field("isSubMenuVisible", &MainMenuManager::isSubMenuVisible)
        .field("exitMenu", &MainMenuManager::exitMenu)
        .field("shareNotice", &MainMenuManager::shareNotice)
        .field("leaderboard", &MainMenuManager::leaderboard)
        .op("showMenu", &MainMenuManager::showMenu)
        .op("showSubMenu", &MainMenuManager::showSubMenu)
        .op("CloseSubMenu", &MainMenuManager::CloseSubMenu)
        .op("handleBackMenu", &MainMenuManager::handleBackMenu)
        .op("RefreshData", &MainMenuManager::RefreshData)
        .op("ToggleSound", &MainMenuManager::ToggleSound)
        .op("ChangeController", &MainMenuManager::ChangeController)
        .op("StartMenuDrive", &MainMenuManager::StartMenuDrive)
        .op("openGameModesMenu", &MainMenuManager::openGameModesMenu)
        .op("openCarUnlockPopup", &MainMenuManager::openCarUnlockPopup)
        .op("openCarUpGradePopup", &MainMenuManager::openCarUpGradePopup)
        .op("BackToStartMenu", &MainMenuManager::BackToStartMenu)
        .op("openSettings", &MainMenuManager::openSettings)
        .op("QuitGame", &MainMenuManager::QuitGame)
        .op("RateUs", &MainMenuManager::RateUs)
        .op("MoreGames", &MainMenuManager::MoreGames)
        .op("FB", &MainMenuManager::FB)
        .op("PrivacyPolicyGame", &MainMenuManager::PrivacyPolicyGame)
        .op("OpenPrivacyPolicyPage", &MainMenuManager::OpenPrivacyPolicyPage)
        .op("ShowLeaderBoard", &MainMenuManager::ShowLeaderBoard)
        .op("AdGold", &MainMenuManager::AdGold)
        .op("FreeGoldVideo", &MainMenuManager::FreeGoldVideo)
        .op("shareText", &MainMenuManager::shareText)
        .op("PromoteGame", &MainMenuManager::PromoteGame)
        .op("refreshPromoData", &MainMenuManager::refreshPromoData)
        .op("CloseExitMenu", &MainMenuManager::CloseExitMenu)
        .op("hideShareNotice", &MainMenuManager::hideShareNotice)
        .op("CloseLeaderBoard", &MainMenuManager::CloseLeaderBoard);
}

hv::Handle<MainMenuManager> MainMenuManager::Instance;
// Both flags are static, so they can be set while no menu controller exists; OnEnable acts on each
// one once and clears it.
bool MainMenuManager::isRankUp = false;
bool MainMenuManager::isGoToGrage = false;

MainMenuManager::MainMenuManager()
    : subject("Bramblefox"), body("Free Download Haulvane Game from Google Play Store. " + MConstants::RATE_US) {}

void MainMenuManager::Awake() {
    Instance = this;
    // A watched video's popups open on whichever menu controller is the instance then.
    AdsManager::showPopup = [](AdsManager::Popup popup) {
        MainMenuManager* menu = Instance.get();
        // False tells the caller that no menu was there to open the popup.
        if (!menu) return false;
        menu->showSubMenu(popup == AdsManager::Popup::NoVideo ? SubMenuNames::NO_VIDEO_POPUP
                                                              : SubMenuNames::CONGRATS_POPUP);
        return true;
    };
    if (hv::World* world = gameObject().world()) SaveFailedNotice::create(*world);
    // The enum values are used as indexes into these lists, so a short or reordered list would
    // open the wrong screen or none. A wrong size is only logged; the bounds checks in
    // setMenuActive, showSubMenu and CloseSubMenu then skip entries that do not exist.
    if (menusList.size() != kMenuCount || subMenusList.size() != kSubMenuCount) {
        hv::Log::Error("MainMenuManager on " + gameObject().path() + ": menusList needs " + std::to_string(kMenuCount) +
                       " menus and subMenusList " + std::to_string(kSubMenuCount) +
                       " popups, in the order of their names; the scene gives " + std::to_string(menusList.size()) +
                       " and " + std::to_string(subMenusList.size()));
    }
}

void MainMenuManager::OnEnable() {
    RefreshData();
    // The stack is a registered field and may hold entries from before; emptied here, it gets
    // MAIN_MENU as its bottom entry, the one from which a back press offers to exit.
    menusStack = {};
    showMenu(MenuNames::MAIN_MENU);
    if (PlayerDataSerializeable* p = menus::profile()) {
        ToggleSound(p->isSoundOn);
        ChangeController(p->SelectedControl);
    }
    // Shown on top of the main menu rather than instead of it: the stack is then MAIN_MENU,
    // VEHICLE_MENU, and one back press returns to the main menu.
    if (isGoToGrage) {
        isGoToGrage = false;
        showMenu(MenuNames::VEHICLE_MENU);
    }
    // Comes after the menus, so the level-up popup opens over whichever menu was chosen above.
    if (isRankUp) {
        isRankUp = false;
        showSubMenu(SubMenuNames::LEVEL_UP);
    }
    if (AdsManager* ads = AdsManager::instance.get()) ads->RequestBanner();
}

void MainMenuManager::Update() {
    if (hv::Input::GetKeyDown(hv::KeyCode::Escape)) handleBackMenu();
}

void MainMenuManager::setMenuActive(MenuNames menu, bool active) {
    auto i = static_cast<size_t>(menu);
    if (i < menusList.size()) menus::setActive(menusList[i], active);
}

void MainMenuManager::showMenu(MenuNames menu) {
    previousMenuName = currentMenuName;
    // The old menu is hidden before the new one is shown; in the other order, showing the menu
    // that is already current would leave it hidden.
    setMenuActive(currentMenuName, false);
    setMenuActive(menu, true);
    menusStack.push_back(menu);
    currentMenuName = menu;
}

void MainMenuManager::showSubMenu(SubMenuNames subMenu) {
    // Clearing the whole list first keeps at most one popup of the list open, even when one popup
    // leads straight to another.
    for (const auto& popup : subMenusList) menus::setActive(popup, false);
    isSubMenuVisible = true;
    currentSubMenu = subMenu;
    auto i = static_cast<size_t>(subMenu);
    if (i < subMenusList.size()) menus::setActive(subMenusList[i], true);
}

void MainMenuManager::CloseSubMenu() {
    // currentSubMenu keeps its value after closing, so isSubMenuVisible is what tells whether a
    // popup is open.
    isSubMenuVisible = false;
    auto i = static_cast<size_t>(currentSubMenu);
    if (i < subMenusList.size()) menus::setActive(subMenusList[i], false);
}

// Undoes one layer for each press, in the order leaderboard, popup, menu, and offers the exit menu
// when only the bottom menu is left. The leaderboard has a check of its own because it is opened
// directly and isSubMenuVisible does not cover it.
void MainMenuManager::handleBackMenu() {
    if (hv::GameObject* board = leaderboard.get(); board && board->activeInHierarchy()) {
        CloseLeaderBoard();
        return;
    }
    if (isSubMenuVisible) {
        CloseSubMenu();
        return;
    }
    // With MAIN_MENU, VEHICLE_MENU, MODE_SELCT_MENU on the stack, this drops the last and shows
    // VEHICLE_MENU. showMenu is not used for that, since it would push the menu a second time.
    if (menusStack.size() > 1) {
        MenuNames top = menusStack.back();
        menusStack.pop_back();
        MenuNames below = menusStack.back();
        currentMenuName = below;
        previousMenuName = below;
        // Hiding comes first so that the menu stays visible when both entries name the same one.
        setMenuActive(top, false);
        setMenuActive(below, true);
        return;
    }
    menus::setActive(exitMenu, true);
}

void MainMenuManager::RefreshData() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    menus::setText(PlayerGoldText, std::to_string(p->PlayerGold));
    menus::setText(PlayerCashText, std::to_string(p->PlayerCash));
    menus::setText(PlayerRankText, std::to_string(p->Rank));
    // The icon is only taken away here; a profile without the click leaves it as the scene has it.
    if (p->isPromoClicked) menus::setActive(promoIcon, false);
}

void MainMenuManager::ToggleSound(bool isOn) {
    hv::AudioListener::setVolume(isOn ? 1.0f : 0.0f);
    PlayerDataSerializeable* p = menus::profile();
    // The quality level is applied again from the profile on each call, whatever isOn says; the
    // sound choice itself is not stored here.
    hv::QualitySettings::SetQualityLevel(QualityChoice::level(p), true);
}

void MainMenuManager::ChangeController(int index) {
    // Index 1 steers by accelerometer, 2 by steering wheel, and 0 clears both flags; a number
    // outside 0 to 2 leaves the present control in place.
    if (index < 0 || index > 2) return;
    hv::VehicleSettings::useAccelerometerForSteering = index == 1;
    hv::VehicleSettings::useSteeringWheelForSteering = index == 2;
}

void MainMenuManager::StartMenuDrive() {
    showMenu(MenuNames::VEHICLE_MENU);
    menus::sendEvent("MainMenuPlay");
}

void MainMenuManager::openGameModesMenu() {
    PlayerDataSerializeable* p = menus::profile();
    PlayerCar* car = p ? menus::selectedVehicle(*p) : nullptr;
    // A locked vehicle cannot be taken on to the mode menu; the player is sent to the purchase or
    // out-of-cash popup instead.
    if (car && car->isLocked) {
        openCarUnlockPopup();
        return;
    }
    showMenu(MenuNames::MODE_SELCT_MENU);
    menus::sendEvent("VehicleMenuPlay");
}

void MainMenuManager::openCarUnlockPopup() {
    PlayerDataSerializeable* p = menus::profile();
    PlayerCar* car = p ? menus::selectedVehicle(*p) : nullptr;
    if (!car) return;
    // Unlocking is priced in gold, while openCarUpGradePopup compares the upgrade price with cash.
    if (Money::canPay(p->PlayerGold, car->UnlockPrice)) {
        showSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);
        return;
    }
    // The flags are set before the popup is shown, so they already describe this purchase when it
    // becomes active.
    OutOfCashMenu::isCarBuy = true;
    OutOfCashMenu::isUpgrade = false;
    showSubMenu(SubMenuNames::OUT_OF_CASH);
}

void MainMenuManager::openCarUpGradePopup() {
    PlayerDataSerializeable* p = menus::profile();
    PlayerCar* car = p ? menus::selectedVehicle(*p) : nullptr;
    if (!car) return;
    if (!Money::canPay(p->PlayerCash, car->UpgradePrice)) {
        // The out-of-cash popup then shows the cash missing for the upgrade.
        OutOfCashMenu::isUpgrade = true;
        showSubMenu(SubMenuNames::OUT_OF_CASH);
    } else {
        showSubMenu(SubMenuNames::CAR_UPGRADE_POPUP);
    }
}

void MainMenuManager::BackToStartMenu() { showMenu(MenuNames::MAIN_MENU); }

void MainMenuManager::openSettings() { showSubMenu(SubMenuNames::SETTING_MENU); }

void MainMenuManager::QuitGame() { hv::Application::Quit(); }

namespace {
// Said while the browser starts, which can take a few seconds.
constexpr const char* kOpeningBrowser = "Opening your browser...";
}  // namespace

void MainMenuManager::RateUs() {
    showNotice(kOpeningBrowser);
    hv::Application::OpenURL(MConstants::RATE_US);
    menus::sendEvent("Rate Us");
}

void MainMenuManager::MoreGames() {
    showNotice(kOpeningBrowser);
    hv::Application::OpenURL(hv::Settings::current().getString("developerPage"));
    menus::sendEvent("More Games");
}

void MainMenuManager::FB() {
    showNotice(kOpeningBrowser);
    hv::Application::OpenURL(hv::Settings::current().getString("socialPage"));
    menus::sendEvent("FB");
}

void MainMenuManager::PrivacyPolicyGame() {
    showSubMenu(SubMenuNames::PRIVACY_POLICY);
    menus::sendEvent("Privacy Policy");
}

void MainMenuManager::OpenPrivacyPolicyPage() {
    hv::Application::OpenURL(hv::Settings::current().getString("privacyPolicy"));
}

void MainMenuManager::ShowLeaderBoard() {
    menus::setActive(leaderboard, true);
    menus::sendEvent("Leaderboard");
}

void MainMenuManager::CloseLeaderBoard() { menus::setActive(leaderboard, false); }

void MainMenuManager::AdGold() {
    showSubMenu(SubMenuNames::FREE_GOLD_POPUP);
    menus::sendEvent("FreeGold", {{"position", "MainMenu"}});
}

void MainMenuManager::FreeGoldVideo() {
    // A finished video pays the free gold, whatever the last rewarded video was for.
    AdsManager::isUnLockLevel = false;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAdd();
}

void MainMenuManager::shareText() {
    // The phone bridge's answer is shown as the notice; an empty answer shows nothing.
    showNotice(hv::PhoneBridge::current().shareText(subject, body));
}

void MainMenuManager::showNotice(const std::string& notice) {
    hv::Text* label = shareNotice.get();
    if (notice.empty() || !label) return;
    label->text = notice;
    label->gameObject().SetActive(true);
    // Drops the hide still pending from an earlier notice. Without this, a notice shown 1.5
    // seconds after another would vanish after 0.5 seconds instead of staying for its own 2.
    CancelInvoke("hideShareNotice");
    Invoke("hideShareNotice", 2.0f);
}

void MainMenuManager::hideShareNotice() {
    if (hv::Text* label = shareNotice.get()) label->gameObject().SetActive(false);
}

void MainMenuManager::CloseExitMenu() { menus::setActive(exitMenu, false); }

// Looks up the promo chosen by refreshPromoData and returns null when the controller or its list
// is missing or promo is out of range, as it is at -1. The pointer leads into the controller's own
// list, so it must not be kept across a change to that list.
PromoDataSerializeableScript* MainMenuManager::drawnPromo() const {
    PromoDataController* owner = PromoDataController::Instance.get();
    if (!owner || !owner->playerData.PromoListList) return nullptr;
    auto& list = *owner->playerData.PromoListList;
    if (promo < 0 || promo >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(promo)];
}

void MainMenuManager::refreshPromoData() {
    PromoDataController* owner = PromoDataController::Instance.get();
    int count = owner && owner->playerData.PromoListList ? static_cast<int>(owner->playerData.PromoListList->size()) : 0;
    // Forgets the earlier draw first, so that with an empty list drawnPromo returns null and the
    // image is hidden.
    promo = -1;
    if (count > 0) {
        auto& list = *owner->playerData.PromoListList;
        // Draws at random until an entry not yet clicked comes up. The limit of four draws for
        // each entry, 12 for a list of 3, ends the loop when all have been clicked; promo then
        // rests on a clicked entry, and the check below hides the image.
        for (int draws = 0;;) {
            promo = hv::Random::Int(0, count - 1);
            if (!list[static_cast<size_t>(promo)].isPromoClicked) break;
            if (++draws >= 4 * count) break;
        }
    }
    hv::Image* image = promoImage.get();
    if (!image) return;
    PromoDataSerializeableScript* drawn = drawnPromo();
    if (drawn && !drawn->isPromoClicked) {
        image->gameObject().SetActive(true);
        // Ids count from 1 and sprites from 0, so Id 3 takes promoSpriteList[2]. An Id without a
        // sprite leaves the image with the picture it had.
        int picture = drawn->Id - 1;
        if (picture >= 0 && picture < static_cast<int>(promoSpriteList.size()))
            image->sprite = promoSpriteList[static_cast<size_t>(picture)];
    } else {
        image->gameObject().SetActive(false);
    }
}

void MainMenuManager::PromoteGame() {
    PromoDataSerializeableScript* drawn = drawnPromo();
    if (!drawn) return;  // nothing drawn yet
    // The Id and link are copied out before the list is marked and saved, so the later steps do
    // not depend on the drawn pointer.
    int id = drawn->Id;
    std::string link = drawn->gameLink.value_or("");
    // Marks each entry with this Id, so a game listed twice is not offered again through its other
    // entry.
    for (auto& entry : *PromoDataController::Instance->playerData.PromoListList)
        if (entry.Id == id) entry.isPromoClicked = true;
    PromoDataController::Instance->Save();
    hv::Application::OpenURL(link);
    // Runs after the marking, so the new draw passes over the promo just opened while others
    // remain.
    refreshPromoData();
    menus::sendEvent("PromoClicked");
}
