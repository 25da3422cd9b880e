#pragma once
// Places an opponent vehicle, a copy of its template, where this component stands.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class HurdleCreator : public hv::Behaviour {
    HV_TYPE(HurdleCreator)
public:
    hv::Handle<hv::GameObject> eneyVehicle;

    void Start() override;
    // The copy made at the first run, or null.
    hv::GameObject* created() const { return created_.get(); }

private:
    hv::Handle<hv::GameObject> created_;
};
