#pragma once
// The experience a player needs for each rank. Rank r + 1 takes firstXp + (r - 1) * xpStep more
// points than rank r, so early ranks come every few missions and later ones spread out. Both
// numbers are settings ("rank.firstXp", "rank.xpStep").

#include <cstdint>

#include "engine/services/Settings.h"

struct RankCurve {
    static constexpr int kDefaultFirstXp = 500;
    static constexpr int kDefaultXpStep = 250;

    std::int64_t firstXp = kDefaultFirstXp;
    std::int64_t xpStep = kDefaultXpStep;

    static RankCurve fromSettings(const hv::Settings& settings);

    // Experience points in total at which `rank` is reached (rank 1 and below: 0).
    std::int64_t xpFor(int rank) const;
    // A player of `rank` with `xpoints` has earned the next rank.
    bool earnedNextRank(int rank, std::int64_t xpoints) const { return xpoints >= xpFor(rank + 1); }
};
