/*
 * Passes load and show requests to the running ad network and drops them once the ad is destroyed.
 * Destroy() sets its flags before telling the network, which reads them to take a banner down.
 */
#include "engine/services/ads/NetworkAd.h"

#include "engine/services/ads/AdNetworkBackend.h"
#include "engine/services/ads/AdServices.h"

namespace hv {

void NetworkAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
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
