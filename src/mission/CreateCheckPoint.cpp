/*
 * Copies clone with its own rotation to the place of transformPos. Nothing happens unless the
 * original, the marker and the world all exist; a missing parent is passed on as null.
 */
#include "mission/CreateCheckPoint.h"

#include "engine/core/World.h"

HV_REGISTER(CreateCheckPoint, hv::Behaviour) {
    t.field("parent", &CreateCheckPoint::parent)
        .field("clone", &CreateCheckPoint::clone)
        .field("transformPos", &CreateCheckPoint::transformPos)
        .op("createObject", &CreateCheckPoint::createObject);
}

void CreateCheckPoint::createObject() {
    hv::GameObject* original = clone.get();
    hv::Transform* at = transformPos.get();
    hv::World* w = gameObject().world();
    if (!original || !at || !w) return;
    hv::GameObject* copy = w->Instantiate(*original, at->position(), original->transform().rotation(), parent.get());
    // Placed again once parented, so the marker's world position holds.
    copy->transform().setPosition(at->position());
}
