#pragma once
// The pause menu of a gameplay scene: while it is open the game runs a thousand times slower and
// is silent; its buttons resume, leave for the menu scene or start the level again.

#include "engine/core/Behaviour.h"

class PauseMenuManager : public hv::Behaviour {
    HV_TYPE(PauseMenuManager)
public:
    // Not 0: the game still creeps on, so nothing waiting on game time is stuck for good.
    static constexpr float kPausedTimeScale = 0.001f;

    void OnEnable() override;
    // However the pause menu goes (its buttons, or the scene left under it by the back key), the
    // game does not stay slowed and silent.
    void OnDisable() override;

    void Resume();
    void Continue();
    void Retry();

private:
    // Time scale 1, and full volume when the profile's sound is on.
    static void unpause();
    static void showLoading();
};
