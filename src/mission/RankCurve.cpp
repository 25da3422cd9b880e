#include "mission/RankCurve.h"

#include <algorithm>

namespace {

constexpr double kMaxPoints = 1e6;
constexpr int kMaxRank = 1000000;

}  // namespace

RankCurve RankCurve::fromSettings(const hv::Settings& settings) {
    RankCurve c;
    // A curve that never rises would rank a player up after every mission: keep it positive.
    auto read = [&](const char* key, double fallback, double low) {
        return static_cast<std::int64_t>(std::clamp(settings.getNumber(key, fallback), low, kMaxPoints));
    };
    c.firstXp = read("rank.firstXp", kDefaultFirstXp, 1);
    c.xpStep = read("rank.xpStep", kDefaultXpStep, 0);
    return c;
}

std::int64_t RankCurve::xpFor(int rank) const {
    if (rank <= 1) return 0;
    // Far beyond any experience a profile can hold, and small enough not to overflow.
    const std::int64_t steps = std::min(rank - 1, kMaxRank);
    return steps * firstXp + xpStep * steps * (steps - 1) / 2;
}
