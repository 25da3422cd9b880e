#pragma once
// The video-ad service of desktop and headless runs. Once initialised it fills the rewarded
// placement "rewardedVideo" and the default placement ("videoAds.defaultPlacement") on the ad
// worker after "ads.loadDelay" real seconds, each fill drawn from a seeded source of its own
// against "ads.fillRate"; an unfilled placement tries again after the same delay, and a shown
// one refills once its video has ended. Videos play on the AdCanvas.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/services/Random.h"
#include "engine/services/ads/VideoAdBackend.h"

namespace hv {

class AdServices;

class SimulatedVideoAdService : public VideoAdBackend {
public:
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    SimulatedVideoAdService(AdServices& services, std::uint64_t seed);

    bool isSupported() const override;
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    void show(const std::string& placementId, ShowOptions options) override;
    std::string defaultPlacement() const override;

    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    // Every placement is emptied and its next fill finds no video.
    void withdrawFills();

private:
    struct Placement {
        bool ready = false;
        bool filling = false;
        bool noFillNext = false;
    };
    void fill(const std::string& placementId);
    // Hands `result` to `options`' callback on the frame loop, through the ad worker.
    void report(const ShowOptions& options, ShowResult result);

    AdServices& services_;
    RandomSource random_;  // used on the ad worker only
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::map<std::string, Placement> placements_;
};

}  // namespace hv
