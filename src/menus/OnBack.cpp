/*
 * Hides one object at each enabling, whatever state it was left in, and quits when Escape goes
 * down.
 */
#include "menus/OnBack.h"

#include "menus/MenuProfile.h"
#include "engine/services/Application.h"
#include "engine/core/Input.h"

HV_REGISTER(OnBack, hv::Behaviour) { t.field("back", &OnBack::back); }

void OnBack::OnEnable() { menus::setActive(back, false); }

void OnBack::Update() {
    if (hv::Input::GetKeyDown(hv::KeyCode::Escape)) hv::Application::Quit();
}
