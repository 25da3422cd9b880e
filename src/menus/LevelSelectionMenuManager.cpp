/*
 * Turns a press on a level button into a scene load, or into an offer to unlock the next level by
 * watching a video. A press on an unlocked level runs through onLevelClick, SelectEnviornMent and
 * LoadLevel, which pass the choice on through the profile and MConstants::CurrentLevelNumber. The
 * video path goes from UnlockLevelButtonClik to the ads manager and comes back through the hook
 * set in Awake, which calls UnlockLevel on the current instance.
 */
#include "menus/LevelSelectionMenuManager.h"

#include "menus/LevelUIController.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "monetisation/AdsManager.h"
#include "engine/services/Log.h"
#include "engine/core/SceneManager.h"
#include "state/MConstants.h"

HV_REGISTER(LevelSelectionMenuManager, hv::Behaviour) {
    t.field("menuManger", &LevelSelectionMenuManager::menuManger)
        .field("levelsList", &LevelSelectionMenuManager::levelsList)
        .op("showAd", &LevelSelectionMenuManager::showAd)
        .op("onLevelClick", &LevelSelectionMenuManager::onLevelClick)
        .op("SelectEnviornMent", &LevelSelectionMenuManager::SelectEnviornMent)
        .op("LoadLevel", &LevelSelectionMenuManager::LoadLevel)
        .op("UnlockLevelButtonClik", &LevelSelectionMenuManager::UnlockLevelButtonClik)
        .op("UnlockLevel", &LevelSelectionMenuManager::UnlockLevel);
}

hv::Handle<LevelSelectionMenuManager> LevelSelectionMenuManager::Instance;

void LevelSelectionMenuManager::Awake() {
    Instance = this;
    // A watched video that pays a level unlocks it on whichever level list is the instance then.
    AdsManager::unlockNextLevel = [] {
        // Returning false tells the caller that there was no level list to unlock on.
        LevelSelectionMenuManager* levels = Instance.get();
        if (!levels) return false;
        levels->UnlockLevel();
        return true;
    };
}

void LevelSelectionMenuManager::OnEnable() {
    AdsManager* ads = AdsManager::instance.get();
    if (ads && ads->isMenuAdReadyToShow()) {
        if (MainMenuManager* menu = MainMenuManager::Instance.get()) menu->showSubMenu(SubMenuNames::VIEWING_AD);
        // The viewing-ad popup goes up first and the delay leaves it on screen for a moment;
        // showAd then closes it, even when the ads manager has gone by that time.
        Invoke("showAd", 1.0f);
    }
    playerData = menus::profile();
    // Brings the shared level number in line with the profile, so both name the same level before
    // any button is pressed.
    if (playerData) MConstants::CurrentLevelNumber = playerData->currentSelectLevel;
}

void LevelSelectionMenuManager::showAd() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->showMenuInterstitial();
    if (MainMenuManager* menu = MainMenuManager::Instance.get()) menu->CloseSubMenu();
}

void LevelSelectionMenuManager::onLevelClick(hv::GameObject* button) {
    LevelUIController* level = button ? button->GetComponent<LevelUIController>() : nullptr;
    PlayerDataSerializeable* p = menus::profile();
    if (!level || !p) return;
    // With LastUnlockedLevel at 4, levels 1 to 4 start, level 5 opens the unlock popup and level 6
    // does nothing.
    if (p->LastUnlockedLevel >= level->levelID) {
        p->currentSelectLevel = level->levelID;
        MConstants::CurrentLevelNumber = level->levelID;
        SelectEnviornMent(level->lvlEnv);
    } else if (level->levelID == p->LastUnlockedLevel + 1) {
        if (MainMenuManager* menu = menuManger.get()) menu->showSubMenu(SubMenuNames::LEVEL_UNLOCK_POPUP);
    }
}

void LevelSelectionMenuManager::SelectEnviornMent(int lvlEnv) {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    // Checked before the event, the save and the loading popup, so a level with a wrong
    // environment number leaves CurrentEnvironment as it was.
    if (MConstants::SceneForEnvironment(lvlEnv).empty()) {
        hv::Log::Error("LevelSelectionMenuManager on " + gameObject().path() + ": level " +
                       std::to_string(MConstants::CurrentLevelNumber) + " names environment " +
                       std::to_string(lvlEnv) + ", which has no scene; nothing is loaded");
        return;
    }
    menus::sendEvent("level_start", {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
    // Must be set before LoadLevel runs, which takes the environment from the profile and not from
    // an argument.
    p->CurrentEnvironment = lvlEnv;
    menus::saveProfile();
    Invoke("LoadLevel", 0.0f);
    if (MainMenuManager* menu = menuManger.get()) menu->showSubMenu(SubMenuNames::LOADING);
}

void LevelSelectionMenuManager::LoadLevel() {
    PlayerDataSerializeable* p = menus::profile();
    int environment = p ? p->CurrentEnvironment : 0;
    std::string scene = MConstants::SceneForEnvironment(environment);
    if (scene.empty()) {
        // Nothing will come: take the loading popup down again.
        hv::Log::Error("LevelSelectionMenuManager on " + gameObject().path() + ": environment " +
                       std::to_string(environment) + " has no scene; nothing is loaded");
        if (MainMenuManager* menu = menuManger.get()) menu->CloseSubMenu();
        return;
    }
    hv::SceneManager::LoadSceneAsync(scene);
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() {
    // Set before the video is requested: it marks the reward as a level, where FreeGoldVideo in
    // the main menu clears it for gold.
    AdsManager::isUnLockLevel = true;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedAdd();
}

void LevelSelectionMenuManager::UnlockLevel() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) return;
    p->LastUnlockedLevel += 1;
    p->currentSelectLevel += 1;
    menus::saveProfile();
    MConstants::CurrentLevelNumber = p->currentSelectLevel;
    // The buttons need this call because their own Update redraws only when the video's readiness
    // changes, not when the profile does.
    for (const auto& level : levelsList)
        if (LevelUIController* l = level.get()) l->RefreshState();
}
