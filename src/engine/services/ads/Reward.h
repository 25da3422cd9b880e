#pragma once
// What a watched rewarded video of the ad network pays, as configured for its ad unit.

#include <string>

namespace hv {

struct Reward {
    std::string Type;
    double Amount = 0;
};

}  // namespace hv
