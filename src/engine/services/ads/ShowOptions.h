#pragma once
// Options of a video shown by the video-ad service: the callback that learns how it ended.

#include <functional>

#include "engine/services/ads/ShowResult.h"

namespace hv {

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;  // runs on the frame loop
};

}  // namespace hv
