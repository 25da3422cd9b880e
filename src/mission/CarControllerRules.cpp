#include "mission/CarControllerRules.h"

#include "engine/physics/Collider.h"
#include "mission/HudMenuManager.h"
#include "state/MConstants.h"

void CarControllerRules::install() { hv::CarController::onTriggerContact = &CarControllerRules::onTrigger; }

void CarControllerRules::onTrigger(hv::CarController&, hv::Collider& other) {
    if (!other.gameObject().CompareTag("Water")) return;
    // Each collider of the car meets the water; the mission ends once.
    if (MConstants::isGameOver) return;
    MConstants::isPlayerWin = false;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameOver();
}
