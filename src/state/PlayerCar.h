#pragma once
// One car of the player's garage as stored in the profile (members in file order).

struct PlayerCar {
    int ID = 0;
    int UnlockPrice = 0;
    int UpgradePrice = 0;
    int UpgradeLevel = 0;
    float Speed = 0.0f;
    float Acceleration = 0.0f;
    float Control = 0.0f;
    float N2O = 0.0f;
    bool isLocked = false;
    bool isFullyUpgraded = false;

    bool operator==(const PlayerCar&) const = default;
};
