#pragma once
// The ad network of desktop and headless runs. A load is answered on the ad worker after the
// "ads.loadDelay" setting (real seconds, so the same in every headless run); whether it gets an ad
// is drawn from a seeded source of its own against the "ads.fillRate" setting. Ad unit ids must
// be in the network's format ("ca-app-pub-" 16 digits "/" 10 digits); others fail to load.
// Shown ads appear on the AdCanvas.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Random.h"
#include "engine/services/ads/AdNetworkBackend.h"
#include "engine/services/ads/NetworkAd.h"

namespace hv {

class AdServices;
class BannerView;

class SimulatedAdNetwork : public AdNetworkBackend {
public:
    // One load request as the network received it.
    struct LoadRequest {
        NetworkAd::Kind kind;
        std::string adUnitId;
        std::vector<std::string> testDevices;
    };

    SimulatedAdNetwork(AdServices& services, std::uint64_t seed);

    void load(NetworkAd& ad, const AdRequest& request) override;
    void show(NetworkAd& ad) override;
    void adChanged(NetworkAd& ad) override;

    const std::vector<LoadRequest>& requests() const { return requests_; }
    // The loaded interstitials and rewarded videos are withdrawn and the next load of each kind
    // finds no fill.
    void withdrawFills();
    // Shows or hides the strip for the banner shown last (each frame).
    void refreshBanner();

    static bool validAdUnitId(const std::string& id);

private:
    // Runs `deliver` on the frame loop for `ad`, after passing through the ad worker.
    void emit(std::shared_ptr<NetworkAd> ad, std::function<void(NetworkAd&)> deliver);

    AdServices& services_;
    RandomSource random_;  // used on the ad worker only
    std::vector<LoadRequest> requests_;
    std::vector<std::weak_ptr<NetworkAd>> ads_;
    std::set<NetworkAd::Kind> noFillNext_;
    std::weak_ptr<BannerView> banner_;  // the banner shown or loaded last
};

}  // namespace hv
