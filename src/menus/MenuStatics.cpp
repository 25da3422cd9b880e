// The statics of the menu scene's components, for GameStatics::ResetAll.

#include "menus/CarUnlockPopupMenu.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/MainMenuManager.h"
#include "menus/OutOfCashMenu.h"
#include "state/GameStatics.h"

namespace {

// Statics outlive a scene, so without this a pending rank-up or garage request would still be set
// after a reset.
void resetMenuStatics() {
    MainMenuManager::Instance = nullptr;
    MainMenuManager::isRankUp = false;
    MainMenuManager::isGoToGrage = false;
    LevelSelectionMenuManager::Instance = nullptr;
    OutOfCashMenu::isCarBuy = false;
    OutOfCashMenu::isUpgrade = false;
    CarUnlockPopupMenu::confirmPurchase = nullptr;
}

// Registers the function during static initialisation. The variable exists for that side effect
// and is not read.
[[maybe_unused]] const bool added = GameStatics::add("menus", &resetMenuStatics);

}  // namespace
