/*
 * Fetches the shared rewarded video and loads it, storing the unit id first because the network
 * reads it from the ad.
 */
#include "engine/services/ads/RewardBasedVideoAd.h"

#include "engine/services/ads/AdServices.h"

namespace hv {

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() { return AdServices::current().sharedRewardedVideo(); }

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    setAdUnitId(adUnitId);
    requestLoad(request);
}

}  // namespace hv
