#include "mission/StartHider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

HV_REGISTER(StartHider, hv::Behaviour) {}

namespace {

bool isPlayer(const hv::GameObject* g) { return g && g->CompareTag("PlayerCollider"); }

}  // namespace

// A trigger or a solid object: either touch takes it away.
void StartHider::OnTriggerEnter(hv::Collider& other) {
    if (isPlayer(&other.gameObject())) gameObject().SetActive(false);
}

void StartHider::OnCollisionEnter(hv::Collision& collision) {
    if (isPlayer(collision.gameObject)) gameObject().SetActive(false);
}
