#pragma once
// The one way a hazard ends the running mission as lost: the loss and its reason go into the
// global game state, then the HUD's game-over step opens the results screen.

#include <string>

class MissionFailure {
public:
    // What the results screen tells the player.
    static constexpr const char* kWater = "Your vehicle fell into the water!";
    static constexpr const char* kCargoLost = "You lost the cargo!";
    static constexpr const char* kExplosion = "Your vehicle exploded!";
    static constexpr const char* kWrongWay = "You drove into the finish the wrong way!";

    // isPlayerWin = false, failReason = reason, then HudMenuManager.instance->GameOver() when the
    // scene has a HUD.
    static void Fail(const std::string& reason);
};
