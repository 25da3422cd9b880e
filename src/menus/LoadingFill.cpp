/*
 * Advances the image's fill amount by each frame's delta time, skipping a missing image.
 */
#include "menus/LoadingFill.h"

#include "engine/core/Time.h"

HV_REGISTER(LoadingFill, hv::Behaviour) { t.field("fillSprite", &LoadingFill::fillSprite); }

void LoadingFill::Update() {
    if (hv::Image* i = fillSprite.get()) i->setFillAmount(i->fillAmount() + hv::Time::deltaTime());
}
