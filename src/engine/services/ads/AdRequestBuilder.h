#pragma once
// Builds an ad request: new AdRequestBuilder().AddTestDevice(id).Build().

#include <string>
#include <vector>

#include "engine/services/ads/AdRequest.h"

namespace hv {

class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(const std::string& deviceId);
    AdRequest Build() const;

private:
    std::vector<std::string> testDevices_;
};

}  // namespace hv
