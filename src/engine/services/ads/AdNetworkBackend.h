#pragma once
// The ad network behind BannerView, InterstitialAd and RewardBasedVideoAd. Called on the frame
// loop; answers come back as the ads' events, raised on the frame loop.

#include "engine/services/ads/AdRequest.h"

namespace hv {

class NetworkAd;

class AdNetworkBackend {
public:
    virtual ~AdNetworkBackend() = default;
    virtual void load(NetworkAd& ad, const AdRequest& request) = 0;
    virtual void show(NetworkAd& ad) = 0;
    // A banner was shown or hidden, or an ad destroyed.
    virtual void adChanged(NetworkAd& ad) = 0;
};

}  // namespace hv
