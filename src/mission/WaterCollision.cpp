/*
 * Ends the mission as lost to water when an object tagged "PlayerMain" or "PlayerCollider"
 * collides; other objects, or none, change nothing.
 */
#include "mission/WaterCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "mission/MissionFailure.h"

HV_REGISTER(WaterCollision, hv::Behaviour) {}

void WaterCollision::OnCollisionEnter(hv::Collision& collision) {
    hv::GameObject* other = collision.gameObject;
    if (other && (other->CompareTag("PlayerMain") || other->CompareTag("PlayerCollider")))
        MissionFailure::Fail(MissionFailure::kWater);
}
