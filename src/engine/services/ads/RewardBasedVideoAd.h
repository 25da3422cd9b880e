#pragma once
// The ad network's one rewarded video: load it with an ad unit, show it, and learn through
// OnAdRewarded when the player has watched it to the end.

#include <memory>
#include <string>

#include "engine/services/ads/NetworkAd.h"
#include "engine/services/ads/Reward.h"

namespace hv {

class RewardBasedVideoAd : public NetworkAd {
public:
    // The shared object of the running engine.
    static std::shared_ptr<RewardBasedVideoAd> Instance();

    RewardBasedVideoAd() : NetworkAd(Kind::RewardedVideo, "") {}

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    void Show() { requestShow(); }

    AdEvent<const Reward&> OnAdRewarded;
};

}  // namespace hv
