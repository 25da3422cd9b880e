/*
 * Watches for the key chord each frame and flips the panel's active state, which is itself the
 * only record of whether the panel is open.
 */
#include "menus/DeveloperPanelOpener.h"

#include "engine/core/Input.h"

HV_REGISTER(DeveloperPanelOpener, hv::Behaviour) {
    t.field("panel", &DeveloperPanelOpener::panel)
        .field("developerKeys", &DeveloperPanelOpener::developerKeys)
        .op("Toggle", &DeveloperPanelOpener::Toggle);
}

void DeveloperPanelOpener::Update() {
    using hv::Input;
    using hv::KeyCode;
    bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Ctrl and Shift may already be held, but D must go down in this frame, so holding the chord
    // toggles once.
    if (ctrl && shift && Input::GetKeyDown(KeyCode::D)) Toggle();
}

void DeveloperPanelOpener::Toggle() {
    hv::GameObject* p = panel.get();
    if (!p) return;
    bool open = !p->activeSelf();
    p->SetActive(open);
    if (hv::GameObject* keys = developerKeys.get(); keys && open) keys->SetActive(true);
}
