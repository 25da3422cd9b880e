#pragma once
// The running engine's ad services: the ad network behind BannerView, InterstitialAd and
// RewardBasedVideoAd, the video-ad service behind VideoAdService, the ad worker thread on which
// their answers arise, the queue that hands those answers to the frame loop, and the AdCanvas on
// which ads appear. The engine pumps it once a frame, right after input and clicks: the ad clock
// moves on by the frame's real duration, the worker answers what has come due, and the answers
// run on the frame loop before any behaviour of that frame.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/services/ads/AdEventQueue.h"
#include "engine/services/ads/AdOutcome.h"
#include "engine/services/ads/AdSettings.h"
#include "engine/services/ads/AdWorker.h"
#include "engine/services/ads/SimulatedAdNetwork.h"
#include "engine/services/ads/SimulatedVideoAdService.h"

namespace hv {

class AdCanvas;
class RewardBasedVideoAd;
class Settings;
class World;

class AdServices : public EngineSubsystem {
public:
    AdServices(World& world, const Settings& settings, std::uint64_t seed);
    // The engine's, made on first use with its settings and seed.
    explicit AdServices(Engine& engine);
    ~AdServices();
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    // The running engine's; tryCurrent is null when no engine runs.
    static AdServices& current();
    static AdServices* tryCurrent();
    static AdServices& of(Engine& engine);

    AdNetworkBackend& network() { return network_; }
    VideoAdBackend& video() { return video_; }
    SimulatedAdNetwork& simulatedNetwork() { return network_; }
    SimulatedVideoAdService& simulatedVideo() { return video_; }
    std::shared_ptr<RewardBasedVideoAd> sharedRewardedVideo();

    AdWorker& worker() { return worker_; }
    AdEventQueue& queue() { return queue_; }
    AdSettings& settings() { return settings_; }
    // Built on first use.
    AdCanvas& canvas();
    AdCanvas* existingCanvas() const;
    // Real seconds pumped so far.
    double clock() const { return clock_; }

    void pump(double realSeconds);
    void afterInput(double realSeconds) override { pump(realSeconds); }

    // Fixes how the next interstitial, rewarded video or video shown ends; Unfilled withdraws
    // the loaded ads at once instead.
    void forceNext(AdOutcome outcome);
    std::optional<AdOutcome> takeForcedOutcome();

    // True on the thread that runs the frames.
    bool onFrameLoop() const { return std::this_thread::get_id() == frameThread_.load(); }
    // Runs `work` on the frame loop: at once when called there, else at the next pump.
    void runOnFrameLoop(std::function<void()> work);

private:
    World& world_;
    AdSettings settings_;
    AdEventQueue queue_;
    SimulatedAdNetwork network_;
    SimulatedVideoAdService video_;
    std::shared_ptr<RewardBasedVideoAd> rewardedVideo_;
    Handle<AdCanvas> canvas_;
    std::optional<AdOutcome> forced_;
    double clock_ = 0;
    std::atomic<std::thread::id> frameThread_;
    AdWorker worker_;  // last: its thread stops before anything it uses goes
};

}  // namespace hv
