/*
 * Turns a choice of mode into the next step of the menu. SelectMode records the id in the profile,
 * then LoadLevel sets the global game mode and either loads the free-drive scene behind the
 * loading popup or opens the environment menu. The lock is checked on waking and again at each
 * enabling.
 */
#include "menus/ModeSelectionMenu.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "monetisation/AdsManager.h"
#include "engine/core/SceneManager.h"
#include "state/MConstants.h"

HV_REGISTER(ModeSelectionMenu, hv::Behaviour) {
    t.field("endlessModeInfo", &ModeSelectionMenu::endlessModeInfo)
        .field("lockOverlay", &ModeSelectionMenu::lockOverlay)
        .op("showEndlessLockInfo", &ModeSelectionMenu::showEndlessLockInfo)
        .op("hideEndlessLockInfo", &ModeSelectionMenu::hideEndlessLockInfo)
        .op("SelectMode", &ModeSelectionMenu::SelectMode)
        .op("LoadLevel", &ModeSelectionMenu::LoadLevel);
}

// Hides the overlay but does not show it, so the lock appears only if the scene has it active. A
// LastUnlockedLevel of 5 keeps it and 6 removes it; without a profile it stays.
void ModeSelectionMenu::removeLockWhenEarned() {
    PlayerDataSerializeable* p = menus::profile();
    if (p && p->LastUnlockedLevel > 5) menus::setActive(lockOverlay, false);
}

void ModeSelectionMenu::Awake() { removeLockWhenEarned(); }

void ModeSelectionMenu::OnEnable() {
    removeLockWhenEarned();
    if (AdsManager* ads = AdsManager::instance.get()) ads->RequestBanner();
}

void ModeSelectionMenu::showEndlessLockInfo() { menus::setActive(endlessModeInfo, true); }
void ModeSelectionMenu::hideEndlessLockInfo() { menus::setActive(endlessModeInfo, false); }

void ModeSelectionMenu::SelectMode(int id) {
    // Stored before LoadLevel runs, so the menu opened there already finds the new mode in the
    // profile.
    if (PlayerDataSerializeable* p = menus::profile()) p->CurrentMode = id;
    LoadLevel(id);
    menus::sendEvent("SelectMode", {{"GameMode", std::to_string(id)}});
}

void ModeSelectionMenu::LoadLevel(int id) {
    if (id == 1) {
        MConstants::CurrentGameMode = MConstants::FREE;
        // The popup goes up first, because the menu scene stays on screen while the asynchronous
        // load runs.
        if (MainMenuManager* menu = MainMenuManager::Instance.get()) menu->showSubMenu(SubMenuNames::LOADING);
        hv::SceneManager::LoadSceneAsync(MConstants::Env_1);
    } else if (id == 2 || id == 3) {
        // Ids 2 and 3 take the same path; what tells them apart afterwards is the CurrentMode that
        // SelectMode stored.
        MConstants::CurrentGameMode = MConstants::LEVEL;
        if (MainMenuManager* menu = MainMenuManager::Instance.get()) menu->showMenu(MenuNames::ENVIORNMENT_SELECTION);
    }
}
