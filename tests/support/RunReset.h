#pragma once
// Between two runs in one test program: every static of the game back to its first value
// (GameStatics::ResetAll), and the kits' shared settings and hooks and the platform hooks that
// tests install as a new program has them.

#include "engine/services/PhoneBridge.h"
#include "engine/services/Screenshots.h"
#include "kits/CarController.h"
#include "kits/DrivingControls.h"
#include "kits/OpponentCarController.h"
#include "kits/VehicleSettings.h"
#include "state/GameStatics.h"

inline void resetRun() {
    GameStatics::ResetAll();
    hv::VehicleSettings::ResetToDefaults();
    hv::CarController::onTriggerContact = nullptr;
    hv::DrivingControls::Instance = nullptr;
    hv::DrivingControls::frameRule = nullptr;
    hv::OpponentCarController::onEnabled = nullptr;
    hv::OpponentCarController::onStarted = nullptr;
    hv::PhoneBridge::install(nullptr);
    hv::Screenshots::setCapture(nullptr);
}
