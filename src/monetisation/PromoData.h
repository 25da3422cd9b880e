#pragma once
// Scene-side default list of promoted games.

#include <vector>

#include "monetisation/PromoDataScript.h"
#include "engine/core/Behaviour.h"

class PromoData : public hv::Behaviour {
    HV_TYPE(PromoData)
public:
    std::vector<hv::Handle<PromoDataScript>> PromoListList;
};
