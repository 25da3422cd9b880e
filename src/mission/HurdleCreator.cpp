#include "mission/HurdleCreator.h"

#include "engine/core/World.h"
#include "mission/OpponentRules.h"

HV_REGISTER(HurdleCreator, hv::Behaviour) { t.field("eneyVehicle", &HurdleCreator::eneyVehicle); }

void HurdleCreator::Start() {
    const hv::GameObject* original = eneyVehicle.get();
    hv::World* w = gameObject().world();
    if (!original || !w) return;
    // The opponent it places starts under the game's rules, like the level's own.
    OpponentRules::install();
    const hv::Transform& at = transform();
    created_ = w->Instantiate(*original, at.position(), at.rotation());
}
