#pragma once
// The video-ad service behind VideoAdService. Called on the frame loop; result callbacks run on
// the frame loop.

#include <string>

#include "engine/services/ads/ShowOptions.h"

namespace hv {

class VideoAdBackend {
public:
    virtual ~VideoAdBackend() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual void show(const std::string& placementId, ShowOptions options) = 0;
    virtual std::string defaultPlacement() const = 0;
};

}  // namespace hv
