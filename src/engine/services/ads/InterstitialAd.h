#pragma once
// A full-screen ad of the ad network: load once, show once.

#include <string>

#include "engine/services/ads/NetworkAd.h"

namespace hv {

class InterstitialAd : public NetworkAd {
public:
    explicit InterstitialAd(const std::string& adUnitId) : NetworkAd(Kind::Interstitial, adUnitId) {}

    void LoadAd(const AdRequest& request) { requestLoad(request); }
    // Shows the ad when it is loaded; otherwise nothing happens.
    void Show() { requestShow(); }
};

}  // namespace hv
