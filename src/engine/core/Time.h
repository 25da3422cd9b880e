#pragma once
// Game time and real time. The game clock advances by each frame's real duration (capped at
// 1/3 s) times the time scale; physics steps of fixedDeltaTime follow the game clock.

#include <cstdint>

namespace hv {

struct TimeState {
    double time = 0;           // game seconds
    double fixedTime = 0;      // game seconds consumed by physics steps
    double deltaTime = 0;      // scaled duration of this frame
    double unscaledDeltaTime = 0;
    double realtime = 0;       // real seconds since start
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Starts a frame that lasted realSeconds of real time.
    void beginFrame(double realSeconds);
    bool physicsStepDue() const { return fixedTime + fixedDeltaTime <= time + 1e-9; }
};

// What game code reads: Time::deltaTime() is fixedDeltaTime inside physics steps.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::uint64_t frameCount();
};

}  // namespace hv
