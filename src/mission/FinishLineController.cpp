#include "mission/FinishLineController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "mission/ExplosionController.h"
#include "mission/HudMenuManager.h"
#include "state/MConstants.h"

HV_REGISTER(FinishLineController, hv::Behaviour) {
    t.field("isValidFinishLineCrossing", &FinishLineController::isValidFinishLineCrossing)
        .op("gameOver", &FinishLineController::gameOver);
}

hv::Handle<FinishLineController> FinishLineController::instance;

void FinishLineController::Awake() { instance = this; }

void FinishLineController::OnTriggerEnter(hv::Collider& other) {
    const hv::GameObject& g = other.gameObject();
    if (g.CompareTag("PlayerCollider") && isValidFinishLineCrossing) {
        enterTime = hv::Time::time();
        if (HudMenuManager* hud = HudMenuManager::instance.get())
            if (hv::GameObject* parking = hud->parkingProgress.get()) parking->SetActive(true);
        MConstants::isGameOver = true;
    }
    if (g.CompareTag("PlayerTrigger") && !isValidFinishLineCrossing) {
        hv::World* world = gameObject().world();
        ExplosionController* explosion = world ? world->FindObjectOfType<ExplosionController>() : nullptr;
        if (explosion) {
            explosion->Explode();
            MConstants::isPlayerWin = false;
            MConstants::isPassengerMissed = false;
            Invoke("gameOver", kExplosionGameOverDelay);
        } else {
            MConstants::isPassengerMissed = false;
            MConstants::isPlayerWin = false;
            gameOver();
        }
    }
}

void FinishLineController::gameOver() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameOver();
}
