/*
 * Ties the simulated ad services to the frame loop. Each pump advances the ad clock, lets the
 * worker answer what is due, then drains the queue so that those answers run on the frame thread.
 * The canvas and the shared rewarded video are made on first request.
 */
#include "engine/services/ads/AdServices.h"

#include "engine/core/Engine.h"
#include "engine/services/EngineError.h"
#include "engine/services/ads/AdCanvas.h"
#include "engine/services/ads/RewardBasedVideoAd.h"

namespace hv {

AdServices::AdServices(World& world, const Settings& settings, std::uint64_t seed)
    : world_(world), settings_(settings), network_(*this, seed), video_(*this, seed),
      frameThread_(std::this_thread::get_id()) {}

AdServices::AdServices(Engine& engine)
    : AdServices(engine.world(), engine.services().settings, engine.options().seed) {}

AdServices::~AdServices() = default;

AdServices& AdServices::of(Engine& engine) { return engine.subsystem<AdServices>(); }

AdServices& AdServices::current() { return of(Engine::current()); }

AdServices* AdServices::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &of(*e) : nullptr;
}

std::shared_ptr<RewardBasedVideoAd> AdServices::sharedRewardedVideo() {
    if (!rewardedVideo_) rewardedVideo_ = std::make_shared<RewardBasedVideoAd>();
    return rewardedVideo_;
}

AdCanvas& AdServices::canvas() {
    if (!canvas_) canvas_ = AdCanvas::create(world_);
    return *canvas_;
}

AdCanvas* AdServices::existingCanvas() const { return canvas_.get(); }

void AdServices::pump(double realSeconds) {
    // Stored at each pump, so onFrameLoop() stays right if the frames run on another thread than
    // the constructor did.
    frameThread_ = std::this_thread::get_id();
    clock_ += realSeconds;
    worker_.advanceTo(clock_);
    queue_.drain();
    // Asks existingCanvas(), not canvas(), so that frames without ads do not build one.
    if (existingCanvas()) network_.refreshBanner();
}

void AdServices::forceNext(AdOutcome outcome) {
    if (outcome == AdOutcome::Unfilled) {
        network_.withdrawFills();
        video_.withdrawFills();
        return;
    }
    // One outcome is held at a time: a second call before it is taken replaces the first.
    forced_ = outcome;
}

std::optional<AdOutcome> AdServices::takeForcedOutcome() {
    auto o = forced_;
    // Cleared on reading, so a forced outcome applies to one taker.
    forced_.reset();
    return o;
}

void AdServices::runOnFrameLoop(std::function<void()> work) {
    if (onFrameLoop()) work();
    else queue_.post(std::move(work));
}

}  // namespace hv
