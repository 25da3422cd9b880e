/*
 * Hands out the ad services' shared rewarded video; LoadAd stores the unit id first, then requests
 * the load.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/AdServices.h"

namespace hv {

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() { return AdServices::current().sharedRewardedVideo(); }

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    setAdUnitId(adUnitId);
    requestLoad(request);
}

}  // namespace hv
