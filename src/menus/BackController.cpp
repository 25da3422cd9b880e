/*
 * Leaves for UIScene on the frame Escape goes down; without an ads manager only the banner step is
 * skipped.
 */
#include "menus/BackController.h"

#include "monetisation/AdsManager.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"

HV_REGISTER(BackController, hv::Behaviour) {}

void BackController::Update() {
    if (!hv::Input::GetKeyDown(hv::KeyCode::Escape)) return;
    if (AdsManager* ads = AdsManager::instance.get()) ads->RemoveBanner();
    hv::SceneManager::LoadScene("UIScene");
}
