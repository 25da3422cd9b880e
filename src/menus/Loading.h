#pragma once
// Marks the loading popup; it has no behaviour of its own.

#include "engine/core/Behaviour.h"

class Loading : public hv::Behaviour {
    HV_TYPE(Loading)
};
