#pragma once
// The video-ad service as game code calls it: initialise with a game id, ask whether a placement
// ("rewardedVideo", or the default placement) has a video ready, show it and learn how it ended.

#include <string>

#include "engine/services/ads/ShowOptions.h"

namespace hv {

class VideoAdService {
public:
    static bool isSupported();
    static bool isInitialized();
    static void Initialize(const std::string& gameId, bool testMode);
    // The default placement.
    static bool IsReady();
    static bool IsReady(const std::string& placementId);
    // The default placement, without a callback.
    static void Show();
    static void Show(const std::string& placementId, ShowOptions options);
};

}  // namespace hv
