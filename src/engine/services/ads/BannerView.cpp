/*
 * Records whether the game wants its banner visible and tells the ad network at once, so the strip
 * follows without a new load. With no ad services running, just the flag changes.
 */
#include "engine/services/ads/BannerView.h"

#include "engine/services/ads/AdNetworkBackend.h"
#include "engine/services/ads/AdServices.h"

namespace hv {

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : NetworkAd(Kind::Banner, adUnitId), size_(size), position_(position) {}

void BannerView::Show() {
    shown_ = true;
    if (AdServices* s = AdServices::tryCurrent()) s->network().adChanged(*this);
}

void BannerView::Hide() {
    shown_ = false;
    if (AdServices* s = AdServices::tryCurrent()) s->network().adChanged(*this);
}

}  // namespace hv
