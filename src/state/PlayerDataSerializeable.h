#pragma once
// The player profile kept in GameState.Gd (members in file order). The two lists are absent
// (null in the file) until the first run fills them; an absent list differs from an empty one.

#include "state/PlayerCar.h"
#include "state/PlayerEnvironment.h"

#include <optional>
#include <vector>

struct PlayerDataSerializeable {
    int PlayerGold = 10000;
    int PlayerCash = 100000;
    int Rank = 1;
    int xpoints = 0;
    std::optional<std::vector<PlayerCar>> CarsList;
    std::optional<std::vector<PlayerEnvironment>> envioronmentList;
    int CurrentSelectedVehicle = 1;
    int LastUnlockedVehicle = 1;
    int CurrentMode = 1;
    int CurrentEnvironment = 1;
    int SelectedControl = 0;
    bool isSoundOn = true;
    bool isPromoClicked = false;
    int currentSelectLevel = 1;
    bool isRateUSDone = false;
    int LastUnlockedLevel = 1;
    float BestTime = 500000.0f;
    bool isNotFirstTime = false;
    bool isHighQuality = false;

    bool operator==(const PlayerDataSerializeable&) const = default;
};
