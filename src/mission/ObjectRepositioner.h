#pragma once
// Scene data only: names an opponent placed near this object; nothing acts on it.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class ObjectRepositioner : public hv::Behaviour {
    HV_TYPE(ObjectRepositioner)
public:
    hv::Handle<hv::GameObject> enemy;
};
