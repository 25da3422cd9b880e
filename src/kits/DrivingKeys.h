#pragma once
// The keyboard and game-controller side of driving: arrows or WASD, space for the handbrake,
// shift for nitro, R to put the vehicle back on the road, and the controller axes "Horizontal",
// "Gas" and "Brake".

namespace hv {

class DrivingKeys {
public:
    static float gas();       // 0..1
    static float brake();     // 0..1
    static float steer();     // -1 (left) .. 1 (right)
    static bool handbrake();
    static bool nitro();
    static bool reset();  // pressed this frame
};

}  // namespace hv
