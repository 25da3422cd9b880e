#pragma once
// The mission clock: counts down a timed level's limit (ending it at 0, as a loss or, for a
// survival level, a win), or counts the elapsed time up; shows it as minutes and seconds.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class Timer : public hv::Behaviour {
    HV_TYPE(Timer)
public:
    static hv::Handle<Timer> Instance;
    hv::Handle<hv::Text> timerLabel;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void resetTime();
    // 3 stars with 30 % or more of the limit left, 2 with 15 % or more, otherwise 1.
    int getStars() const;
    static int starsFor(float limit, float elapsed);

    // "02 : 05" for 125 seconds.
    static std::string format(float seconds);
    float elapsed() const { return time; }
    float shown() const { return tempTime; }

private:
    void show();
    float time = 0;
    float tempTime = 0;
};
