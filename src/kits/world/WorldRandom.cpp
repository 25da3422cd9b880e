#include "kits/world/WorldRandom.h"

namespace hv {

std::uint64_t WorldRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float WorldRandom::unit() {
    // The top 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

int WorldRandom::index(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

}  // namespace hv
