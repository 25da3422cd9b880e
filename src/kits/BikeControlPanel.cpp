/*
 * Merges held buttons with the driving keys once per frame and writes the result into the bikes'
 * input fields. The list of bikes is filled at start if it was left empty, and again once every
 * bike in it is gone.
 */
#include "kits/BikeControlPanel.h"

#include <algorithm>

#include "engine/core/World.h"
#include "kits/DrivingKeys.h"
#include "kits/HudOutline.h"
#include "kits/TouchArea.h"

namespace hv {

HV_REGISTER(BikeControlPanel, Behaviour) {
    t.field("gasButton", &BikeControlPanel::gasButton)
        .field("brakeButton", &BikeControlPanel::brakeButton)
        .field("leftButton", &BikeControlPanel::leftButton)
        .field("rightButton", &BikeControlPanel::rightButton)
        .field("bikes", &BikeControlPanel::bikes)
        .op("RefreshBikeList", &BikeControlPanel::RefreshBikeList);
}

namespace {
bool held(const Handle<GameObject>& b) { return b && TouchArea::held(*b); }
}  // namespace

void BikeControlPanel::Awake() { HudOutline::apply(gameObject()); }

void BikeControlPanel::Start() {
    if (bikes.empty()) RefreshBikeList();
}

void BikeControlPanel::RefreshBikeList() {
    bikes.clear();
    if (World* w = gameObject().world())
        w->forEachObject([&](GameObject& g) {
            for (BikeController* b : g.GetComponents<BikeController>()) bikes.emplace_back(b);
            return true;
        });
}

void BikeControlPanel::Update() {
    float gas = std::max(held(gasButton) ? 1.0f : 0.0f, DrivingKeys::gas());
    float brake = std::max(held(brakeButton) ? 1.0f : 0.0f, DrivingKeys::brake());
    float steer = DrivingKeys::steer();
    // Keys win over the buttons, which steer only when the keys give 0; left and right held
    // together cancel out.
    if (steer == 0) steer = (held(rightButton) ? 1.0f : 0.0f) - (held(leftButton) ? 1.0f : 0.0f);
    bool live = false;
    for (auto& h : bikes)
        if (BikeController* b = h.get()) {
            // Set before the canControl test, so bikes that are merely locked do not cause a new
            // search of the scene.
            live = true;
            if (!b->canControl) continue;
            b->gasInput = gas;
            b->brakeInput = brake;
            b->steerInput = steer;
        }
    if (!live && !bikes.empty()) RefreshBikeList();
}

void BikeControlPanel::OnDisable() {
    // The bikes keep their last inputs, so without this a pedal held while the panel closes would
    // stay pressed.
    for (auto& h : bikes)
        if (BikeController* b = h.get()) b->gasInput = b->brakeInput = b->steerInput = 0;
}

}  // namespace hv
