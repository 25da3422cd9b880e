#pragma once
// A banner of the ad network: a strip shown over the game while it is loaded and not hidden.

#include <string>

#include "engine/services/ads/AdSize.h"
#include "engine/services/ads/NetworkAd.h"

namespace hv {

enum class AdPosition { Top, Bottom };

class BannerView : public NetworkAd {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);

    void LoadAd(const AdRequest& request) { requestLoad(request); }
    // Banners show as soon as they are loaded unless hidden.
    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;
};

}  // namespace hv
