#pragma once
// Size of a banner in density-independent pixels.

namespace hv {

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

}  // namespace hv
