/*
 * Passes an ad's load, show and destroy on to the ad network when ad services exist; after
 * Destroy, load and show requests do nothing.
 */
#include "platform/ads/NetworkAd.h"

#include "platform/ads/AdNetworkBackend.h"
#include "platform/ads/AdServices.h"

namespace hv {

void NetworkAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
    // Told last, so the network sees both flags already changed.
    if (AdServices* s = AdServices::tryCurrent()) s->network().adChanged(*this);
}

void NetworkAd::requestLoad(const AdRequest& request) {
    if (destroyed_) return;
    if (AdServices* s = AdServices::tryCurrent()) s->network().load(*this, request);
}

void NetworkAd::requestShow() {
    if (destroyed_) return;
    if (AdServices* s = AdServices::tryCurrent()) s->network().show(*this);
}

}  // namespace hv
