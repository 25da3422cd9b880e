#pragma once
// Test launcher: loads the car and bike test tracks; the back key ends the application.

#include "engine/core/Behaviour.h"

class MenuManager : public hv::Behaviour {
    HV_TYPE(MenuManager)
public:
    void Update() override;
    void playCarScene();
    void playBikeScene();
};
