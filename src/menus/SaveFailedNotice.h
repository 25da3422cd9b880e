#pragma once
// A short notice on the menu screen while the profile's last save has failed ("Progress could
// not be saved: disk full"); it goes once a save works again. Made from code under the menu
// scene's top canvas, so no scene file has to place it.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

class SaveFailedNotice : public hv::Behaviour {
    HV_TYPE(SaveFailedNotice)
public:
    hv::Handle<hv::Text> message;  // on a child object, shown only while the notice is up

    void Update() override;

    // Adds a hidden notice under the canvas drawn above the others; null when there is none.
    static SaveFailedNotice* create(hv::World& world);
};
