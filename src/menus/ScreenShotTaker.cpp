/*
 * Checks three keys in one chain, so at most one acts per frame, with P before R before S.
 * FileNameFor formats the time it is given and does not read the clock itself.
 */
#include "menus/ScreenShotTaker.h"

#include "engine/services/Application.h"
#include "engine/core/Input.h"
#include "engine/services/Screenshots.h"
#include "engine/core/Time.h"

HV_REGISTER(ScreenShotTaker, hv::Behaviour) {}

std::string ScreenShotTaker::FileNameFor(const std::tm& localTime) {
    // A four-digit year gives 19 characters and the terminator, which fits with room to spare.
    char name[32];
    std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &localTime);
    return std::string(name) + ".png";
}

void ScreenShotTaker::Update() {
    if (hv::Input::GetKeyDown(hv::KeyCode::P)) {
        // Above zero, so game time still creeps forward at a ten-thousandth of its normal speed.
        hv::Time::setTimeScale(0.0001f);
    } else if (hv::Input::GetKeyDown(hv::KeyCode::R)) {
        hv::Time::setTimeScale(1.0f);
    } else if (hv::Input::GetKeyDown(hv::KeyCode::S)) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        hv::Screenshots::CaptureScreenshot(hv::Application::persistentDataPath() + "/" + FileNameFor(local), 4);
    }
}
