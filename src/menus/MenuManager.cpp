#include "menus/MenuManager.h"

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"

HV_REGISTER(MenuManager, hv::Behaviour) {
    t.op("playCarScene", &MenuManager::playCarScene).op("playBikeScene", &MenuManager::playBikeScene);
}

void MenuManager::Update() {
    if (hv::Input::GetKeyDown(hv::KeyCode::Escape)) hv::Application::Quit();
}

void MenuManager::playCarScene() { hv::SceneManager::LoadScene("Race_Track_01"); }
void MenuManager::playBikeScene() { hv::SceneManager::LoadScene("Race_Track_02-2"); }
