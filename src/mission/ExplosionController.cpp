#include "mission/ExplosionController.h"

#include "engine/physics/Rigidbody.h"
#include "mission/MissionFailure.h"
#include "state/MConstants.h"

HV_REGISTER(ExplosionController, hv::Behaviour) {
    t.field("partsToDeactive", &ExplosionController::partsToDeactive)
        .field("partsToExplode", &ExplosionController::partsToExplode)
        .field("particle", &ExplosionController::particle)
        .op("Explode", &ExplosionController::Explode);
}

void ExplosionController::Explode() {
    // An explosion only ever ends a mission as lost: the results screen names it as the reason.
    MConstants::failReason = MissionFailure::kExplosion;
    if (hv::GameObject* effect = particle.get()) {
        effect->transform().SetParent(nullptr, true);
        effect->SetActive(true);
    }
    const hv::Vec3 centre = transform().position();
    for (const auto& handle : partsToExplode) {
        hv::GameObject* part = handle.get();
        if (!part) continue;
        part->transform().SetParent(nullptr, true);
        if (auto* body = part->GetComponent<hv::Rigidbody>()) {
            // Parts ride on the vehicle held still; thrown off, physics takes them.
            body->setIsKinematic(false);
            body->AddExplosionForce(kForce, centre, kRadius, kUpwardsModifier, hv::ForceMode::Impulse);
        }
    }
    for (const auto& handle : partsToDeactive)
        if (hv::GameObject* part = handle.get()) part->SetActive(false);
}
