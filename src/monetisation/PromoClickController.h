#pragma once
// The menu's promotion icon: offers a promoted game not clicked yet (hidden when there is none);
// pressing it marks the game clicked for good, opens its link and offers the next one.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

struct PromoDataSerializeableScript;

class PromoClickController : public hv::Behaviour {
    HV_TYPE(PromoClickController)
public:
    std::vector<std::string> promoSpriteList;  // picture of the game with Id n at index n - 1
    hv::Handle<hv::Image> promoImage;

    void OnEnable() override;
    void refreshPromoData();
    void PromoteGame();

    // The entry offered now, or null.
    PromoDataSerializeableScript* currentPromo() const;

private:
    int promo = -1;  // index of the offered entry in the promotion list
};
