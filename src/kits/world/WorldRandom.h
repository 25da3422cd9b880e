#pragma once
// The world builders' own seeded generator (SplitMix64): the same seed gives the same numbers on
// every machine and run, whatever the game's run-time random source does.

#include <cstdint>

namespace hv {

class WorldRandom {
public:
    explicit WorldRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    std::uint64_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Uniform whole number in [0, n); 0 when n <= 0.
    int index(int n);

private:
    std::uint64_t state_;
};

}  // namespace hv
