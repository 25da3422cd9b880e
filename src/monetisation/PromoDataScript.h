#pragma once
// Scene-side default of one promoted game, read only when the promotion list is first built.

#include <string>

#include "engine/core/Behaviour.h"

class PromoDataScript : public hv::Behaviour {
    HV_TYPE(PromoDataScript)
public:
    int Id = 0;
    std::string gameLink;
    bool isPromoClicked = false;
};
