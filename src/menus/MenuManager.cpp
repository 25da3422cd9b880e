/*
 * Binds two scene loads to named operations, so a track can be started by name, and checks the
 * Escape key once a frame to quit.
 */
#include "menus/MenuManager.h"

#include "engine/services/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"

HV_REGISTER(MenuManager, hv::Behaviour) {
    t.op("playCarScene", &MenuManager::playCarScene).op("playBikeScene", &MenuManager::playBikeScene);
}

void MenuManager::Update() {
    if (hv::Input::GetKeyDown(hv::KeyCode::Escape)) hv::Application::Quit();
}

void MenuManager::playCarScene() { hv::SceneManager::LoadScene("Race_Track_01"); }
void MenuManager::playBikeScene() { hv::SceneManager::LoadScene("Race_Track_02-2"); }
