#pragma once
// Developer keys: P near-freezes the game, R resumes it, S saves a screenshot at 4 times the
// screen resolution named by the local time ("yyyy-MM-dd_HH-mm-ss.png") in the data folder.

#include <ctime>
#include <string>

#include "engine/core/Behaviour.h"

class ScreenShotTaker : public hv::Behaviour {
    HV_TYPE(ScreenShotTaker)
public:
    void Update() override;

    // The file name for a moment of local time.
    static std::string FileNameFor(const std::tm& localTime);
};
