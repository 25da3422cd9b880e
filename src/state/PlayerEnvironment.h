#pragma once
// One driving environment as stored in the profile (members in file order).

struct PlayerEnvironment {
    int ID = 0;
    int UnlockPrice = 0;
    bool isLocked = false;

    bool operator==(const PlayerEnvironment&) const = default;
};
