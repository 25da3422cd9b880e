#pragma once
// What the three ad-network ads share: an ad unit, a loaded flag and the five events. The ads are
// held by shared_ptr; answers that arrive for an ad that has been dropped are discarded.

#include <memory>
#include <string>

#include "engine/services/ads/AdEvent.h"
#include "engine/services/ads/AdFailedToLoadEventArgs.h"
#include "engine/services/ads/AdRequest.h"

namespace hv {

class NetworkAd : public std::enable_shared_from_this<NetworkAd> {
public:
    enum class Kind { Banner, Interstitial, RewardedVideo };

    virtual ~NetworkAd() = default;
    NetworkAd(const NetworkAd&) = delete;
    NetworkAd& operator=(const NetworkAd&) = delete;

    Kind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    // Frees the ad: it shows nothing more and raises no more events.
    void Destroy();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // For the ad network behind the ad.
    void setLoaded(bool loaded) { loaded_ = loaded; }

protected:
    NetworkAd(Kind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) {}
    void requestLoad(const AdRequest& request);
    void requestShow();
    void setAdUnitId(std::string id) { adUnitId_ = std::move(id); }

private:
    Kind kind_;
    std::string adUnitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace hv
