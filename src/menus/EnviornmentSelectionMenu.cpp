/*
 * Takes an environment button's press to a scene load, a purchase popup or the out-of-cash popup,
 * depending on the lock and the player's gold. The choice is kept in the profile's
 * CurrentEnvironment, from which UnlockEnviornment later learns what to buy. After a purchase it
 * runs the selection again, so loading has a single path.
 */
#include "menus/EnviornmentSelectionMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "menus/OutOfCashMenu.h"
#include "engine/services/Log.h"
#include "engine/core/SceneManager.h"
#include "state/MConstants.h"
#include "state/Money.h"

HV_REGISTER(EnviornmentSelectionMenu, hv::Behaviour) {
    t.field("menuManger", &EnviornmentSelectionMenu::menuManger)
        .op("SelectEnviornMent", &EnviornmentSelectionMenu::SelectEnviornMent)
        .op("UnlockEnviornment", &EnviornmentSelectionMenu::UnlockEnviornment);
}

void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
    PlayerDataSerializeable* p = menus::profile();
    MainMenuManager* menu = menuManger.get();
    if (!p || !menu) return;
    std::string scene = MConstants::SceneForEnvironment(id);
    if (scene.empty()) {
        hv::Log::Error("EnviornmentSelectionMenu on " + gameObject().path() + ": environment " + std::to_string(id) +
                       " has no scene; nothing is loaded");
        return;
    }
    // Set before the lock check because the purchase popup reads its price, and UnlockEnviornment
    // its record, through CurrentEnvironment.
    p->CurrentEnvironment = id;
    PlayerEnvironment* record = menus::environment(*p, id);
    // A missing record, or one whose own ID differs from id, does not count as locked, and the
    // scene loads.
    if (record && record->ID == id && record->isLocked) {
        if (!Money::canPay(p->PlayerGold, record->UnlockPrice)) {
            // Both flags are cleared so that values left by an earlier vehicle purchase or upgrade
            // do not carry over.
            OutOfCashMenu::isCarBuy = false;
            OutOfCashMenu::isUpgrade = false;
            menu->showSubMenu(SubMenuNames::OUT_OF_CASH);
        } else {
            menu->showSubMenu(SubMenuNames::ENV_UNLOCK_POPUP);
        }
        return;
    }
    hv::SceneManager::LoadScene(scene);
    menu->showSubMenu(SubMenuNames::LOADING);
    menus::sendEvent("SelectEnviroment", {{"Enviroment", std::to_string(id)}});
}

void EnviornmentSelectionMenu::UnlockEnviornment() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    PlayerEnvironment* record = menus::environment(*p, p->CurrentEnvironment);
    if (!record) return;
    if (!Money::pay(p->PlayerGold, record->UnlockPrice)) {
        SelectEnviornMent(p->CurrentEnvironment);  // still locked: shows what is missing
        return;
    }
    record->isLocked = false;
    menus::saveProfile();
    if (MainMenuManager* menu = menuManger.get()) menu->RefreshData();
    // The lock is now cleared, so this pass goes on to the scene load instead of a popup.
    SelectEnviornMent(p->CurrentEnvironment);
    menus::sendEvent("UnlockEnviroment", {{"Enviroment", std::to_string(p->CurrentEnvironment)}});
}
