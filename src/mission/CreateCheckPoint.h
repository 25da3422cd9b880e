#pragma once
// An authoring aid: places a copy of a checkpoint zone at a marker, under a parent.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

class CreateCheckPoint : public hv::Behaviour {
    HV_TYPE(CreateCheckPoint)
public:
    hv::Handle<hv::GameObject> parent;
    hv::Handle<hv::GameObject> clone;
    hv::Handle<hv::Transform> transformPos;

    void createObject();
};
