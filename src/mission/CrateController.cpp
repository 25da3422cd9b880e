#include "mission/CrateController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "mission/MissionFailure.h"

HV_REGISTER(CrateController, hv::Behaviour) {}

void CrateController::Start() {
    transform().SetParent(nullptr, true);
    gameObject().setTag("Goods");
}

void CrateController::OnCollisionEnter(hv::Collision& collision) {
    hv::GameObject* other = collision.gameObject;
    // Mud is ground too: the off-road builders tag their mud hollows apart from the terrain.
    if (other && (other->CompareTag("Land") || other->CompareTag("Mud") || other->CompareTag("Water")))
        MissionFailure::Fail(MissionFailure::kCargoLost);
}
