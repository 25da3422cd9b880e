#pragma once
// The seedable uniform random source. Headless runs seed it from a setting so they repeat.

#include <cstdint>

namespace hv {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next();
    // A whole number from a to b, both included, each with equal chance.
    int range(int a, int b);
    // A number in [0, 1).
    float value();
    float range(float a, float b) { return a + (b - a) * value(); }

private:
    std::uint64_t s_[4] = {};
};

// What game code calls.
class Random {
public:
    static int Int(int a, int b);
    static float Float(float a, float b);
    static float value();
};

}  // namespace hv
