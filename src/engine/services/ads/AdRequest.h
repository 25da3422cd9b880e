#pragma once
// A built ad request: what the ad network is asked along with an ad unit.

#include <string>
#include <vector>

namespace hv {

class AdRequest {
public:
    AdRequest() = default;
    explicit AdRequest(std::vector<std::string> testDevices) : testDevices_(std::move(testDevices)) {}
    // Devices on which the network serves test ads only.
    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    std::vector<std::string> testDevices_;
};

}  // namespace hv
