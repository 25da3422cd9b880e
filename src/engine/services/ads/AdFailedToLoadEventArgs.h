#pragma once
// Why an ad failed to load, in the ad network's words.

#include <string>

namespace hv {

struct AdFailedToLoadEventArgs {
    std::string Message;
};

}  // namespace hv
