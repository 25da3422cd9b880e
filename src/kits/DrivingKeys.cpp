/*
 * Merges the keyboard and controller axes into single driving values, each read straight from
 * Input with no state kept between calls.
 */
#include "kits/DrivingKeys.h"

#include <algorithm>

#include "engine/core/Input.h"

namespace hv {

namespace {
bool held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }
}  // namespace

float DrivingKeys::gas() {
    // The clamp drops a negative axis reading, and the larger of key and axis counts.
    return std::max(held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f, std::clamp(Input::GetAxis("Gas"), 0.0f, 1.0f));
}

float DrivingKeys::brake() {
    return std::max(held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f, std::clamp(Input::GetAxis("Brake"), 0.0f, 1.0f));
}

float DrivingKeys::steer() {
    float keys = (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
    // Opposite keys held together cancel to 0, and the axis then decides.
    if (keys != 0) return keys;
    return std::clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f);
}

bool DrivingKeys::handbrake() { return Input::GetKey(KeyCode::Space); }

bool DrivingKeys::nitro() { return held(KeyCode::LeftShift, KeyCode::RightShift); }

bool DrivingKeys::reset() { return Input::GetKeyDown(KeyCode::R); }

}  // namespace hv
