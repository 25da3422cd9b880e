/*
 * Draws one level button from the player's progress and from whether a rewarded video can be
 * shown. RefreshState does all the drawing; OnEnable calls it once, the level list calls it after
 * an unlock, and Update calls it when the video's readiness no longer matches shownVideoReady_.
 */
#include "menus/LevelUIController.h"

#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "monetisation/AdsManager.h"

HV_REGISTER(LevelUIController, hv::Behaviour) {
    t.field("levelID", &LevelUIController::levelID)
        .field("currentImage", &LevelUIController::currentImage)
        .field("freeLockedImage", &LevelUIController::freeLockedImage)
        .field("lockImage", &LevelUIController::lockImage)
        .field("levelButton", &LevelUIController::levelButton)
        .field("levelNoText", &LevelUIController::levelNoText)
        .field("lvlEnv", &LevelUIController::lvlEnv)
        .op("RefreshState", &LevelUIController::RefreshState)
        .op("explainLock", &LevelUIController::explainLock);
}

namespace {
bool rewardedVideoReady() {
    AdsManager* ads = AdsManager::instance.get();
    return ads && ads->isAdReady();
}
}  // namespace

void LevelUIController::OnEnable() {
    playerData = menus::profile();
    menus::setText(levelNoText, std::to_string(levelID));
    RefreshState();
}

void LevelUIController::Update() {
    if (rewardedVideoReady() != shownVideoReady_) RefreshState();
}

void LevelUIController::RefreshState() {
    // Recorded before the profile check, so that a missing profile does not make Update call this
    // again on every frame.
    shownVideoReady_ = rewardedVideoReady();
    playerData = menus::profile();
    if (!playerData) return;
    bool unlocked = levelID <= playerData->LastUnlockedLevel;
    // With LastUnlockedLevel at 4, level 5 gets the video marker while a video is ready and the
    // lock otherwise; level 6 gets the lock either way.
    bool byVideo = !unlocked && levelID == playerData->LastUnlockedLevel + 1 && shownVideoReady_;
    menus::setActive(currentImage, unlocked && levelID == playerData->currentSelectLevel);
    menus::setActive(freeLockedImage, byVideo);
    menus::setActive(lockImage, !unlocked && !byVideo);
    if (hv::Button* b = levelButton.get()) b->interactable = unlocked || byVideo;
}

std::string LevelUIController::lockHint(int level) {
    return "Level " + std::to_string(level) + " is locked: win level " + std::to_string(level - 1) + " to open it";
}

void LevelUIController::explainLock() {
    if (MainMenuManager* menu = MainMenuManager::Instance.get()) menu->showNotice(lockHint(levelID));
}
