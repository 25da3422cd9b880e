#pragma once
// Settings shared by every vehicle of the kit: the driving-behaviour preset, the two steering
// switches of the on-screen controls and the flag that marks a vehicle reset in progress.

namespace hv {

class VehicleSettings {
public:
    // How a car handles; the kit's cars read the current preset every physics step.
    struct Behavior {
        const char* name;
        float forwardGrip;      // multiplies each wheel's forward friction
        float sidewaysGrip;     // multiplies each wheel's sideways friction
        float steerHelper;      // 0..1: how much of the sideways drift is turned into heading
        float tractionHelper;   // 0..1: cuts the motor while the driven wheels spin
        float highSpeedSteer;   // share of the steering angle left at top speed
        float angularDrag;      // yaw damping of the body
        float antiRoll;         // anti-roll bars, as a share of the wheels' spring rate
        bool abs;               // releases brakes that lock the wheels
    };
    static constexpr int kBehaviorCount = 6;
    static const Behavior& preset(int index);  // index clamped to 0..5
    static const Behavior& behavior() { return preset(behaviorIndex); }
    // Stores index when it is 0..5; false (and nothing changes) otherwise.
    static bool SetBehavior(int index);

    static int behaviorIndex;
    static bool useAccelerometerForSteering;
    static bool useSteeringWheelForSteering;
    static bool isResetting;

    // Back to the values a new run starts with.
    static void ResetToDefaults();
};

}  // namespace hv
