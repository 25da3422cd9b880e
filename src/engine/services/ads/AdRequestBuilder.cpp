/*
 * Collects test device ids and copies them into each request, so a builder can be used again.
 */
#include "engine/services/ads/AdRequestBuilder.h"

namespace hv {

AdRequestBuilder& AdRequestBuilder::AddTestDevice(const std::string& deviceId) {
    testDevices_.push_back(deviceId);
    return *this;
}

AdRequest AdRequestBuilder::Build() const { return AdRequest(testDevices_); }

}  // namespace hv
