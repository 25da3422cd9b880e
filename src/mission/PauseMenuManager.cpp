/*
 * Ties the pause to the menu object's own active state: enabling it slows time and mutes the
 * sound, and disabling it undoes both if the game is still slowed. The buttons restore the time
 * scale themselves before any scene load, since it is global and would carry over into the next
 * scene.
 */
#include "mission/PauseMenuManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/QualitySettings.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "mission/HudMenuManager.h"
#include "monetisation/AdsManager.h"
#include "state/MConstants.h"

HV_REGISTER(PauseMenuManager, hv::Behaviour) {
    t.op("Resume", &PauseMenuManager::Resume)
        .op("Continue", &PauseMenuManager::Continue)
        .op("Retry", &PauseMenuManager::Retry);
}

void PauseMenuManager::OnEnable() {
    hv::Time::setTimeScale(kPausedTimeScale);
    hv::AudioListener::setVolume(0);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowVideosAd();
}

void PauseMenuManager::OnDisable() {
    // Any other scale means a button has already restored the time, so nothing is left to undo.
    if (hv::Time::timeScale() == kPausedTimeScale) unpause();
}

void PauseMenuManager::unpause() {
    hv::Time::setTimeScale(1);
    // With no profile, or with its sound off, the volume stays where it is, which is 0 after
    // OnEnable.
    if (PlayerDataSerializeable* p = menus::profile(); p && p->isSoundOn) hv::AudioListener::setVolume(1);
}

void PauseMenuManager::showLoading() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) menus::setActive(hud->loading, true);
}

void PauseMenuManager::Resume() {
    gameObject().SetActive(false);
    unpause();
    menus::sendEvent("PauseResume");
}

void PauseMenuManager::Continue() {
    showLoading();
    hv::Time::setTimeScale(1);
    // Set ahead of the load, as a static keeps its value across the scene change.
    MainMenuManager::isGoToGrage = true;
    hv::SceneManager::LoadScene("UIScene");
    if (PlayerDataSerializeable* p = menus::profile(); p && p->isSoundOn) hv::AudioListener::setVolume(1);
    if (AdsManager* ads = AdsManager::instance.get()) ads->RemoveBanner();
    menus::sendEvent("PauseExit");
}

void PauseMenuManager::Retry() {
    showLoading();
    unpause();
    // The level is played again in the environment the profile chose for it; a run without a
    // profile plays the scene it is in.
    PlayerDataSerializeable* p = menus::profile();
    const std::string scene = p ? MConstants::SceneForEnvironment(p->CurrentEnvironment) : hv::SceneManager::ActiveSceneName();
    // An empty name loads nothing, though unpause has already run by then.
    if (!scene.empty()) hv::SceneManager::LoadScene(scene);
    menus::sendEvent("PauseRetry");
}
