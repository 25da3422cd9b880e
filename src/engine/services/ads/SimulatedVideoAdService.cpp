/*
 * Keeps named video placements stocked and plays them on request. A placement goes from filling to
 * ready to shown, and returns to fill() after a video ends, a forced failure or an unlucky draw,
 * so the game does not have to load it. Draws run on the ad worker, while placement state changes
 * in the step posted after it. Results take the same route, so a callback does not run inside
 * show().
 */
#include "engine/services/ads/SimulatedVideoAdService.h"

#include "engine/services/Log.h"
#include "engine/services/ads/AdCanvas.h"
#include "engine/services/ads/AdServices.h"

namespace hv {

SimulatedVideoAdService::SimulatedVideoAdService(AdServices& services, std::uint64_t seed)
    : services_(services), random_(seed ^ 0xAD5EED0000000002ull) {}

bool SimulatedVideoAdService::isSupported() const { return services_.settings().videoSupported(); }

std::string SimulatedVideoAdService::defaultPlacement() const { return services_.settings().defaultPlacement(); }

void SimulatedVideoAdService::initialize(const std::string& gameId, bool testMode) {
    // Once a call has succeeded, later ones are ignored and the first game id and mode stay. An
    // empty id leaves the service open to another try.
    if (initialized_ || !isSupported()) return;
    if (gameId.empty()) {
        Log::Warning("Video ads: no game id is set; the video service stays off");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // If the default placement is also "rewardedVideo", the second fill() returns at once because
    // the first is under way.
    for (const std::string& id : {std::string(kRewardedPlacement), defaultPlacement()}) fill(id);
}

bool SimulatedVideoAdService::isReady(const std::string& placementId) const {
    // find() leaves an unknown id out of the map, where operator[] would add it.
    auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.ready;
}

void SimulatedVideoAdService::fill(const std::string& placementId) {
    Placement& p = placements_[placementId];
    if (p.ready || p.filling) return;
    p.filling = true;
    double fillRate = services_.settings().fillRate();
    AdEventQueue& queue = services_.queue();
    services_.worker().submit(services_.clock() + services_.settings().loadDelay(), [this, &queue, placementId, fillRate] {
        // The fill is drawn here, on the worker, in the order the fills come due.
        bool filled = random_.value() < fillRate;
        queue.post([this, placementId, filled] {
            Placement& q = placements_[placementId];
            q.filling = false;
            q.ready = filled && !q.noFillNext;
            q.noFillNext = false;
            // Relies on filling being cleared above; otherwise fill() would return at once and the
            // placement would stay empty.
            if (!q.ready) fill(placementId);
        });
    });
}

void SimulatedVideoAdService::report(const ShowOptions& options, ShowResult result) {
    if (!options.resultCallback) return;
    AdEventQueue& queue = services_.queue();
    services_.worker().submit(services_.clock(), [&queue, callback = options.resultCallback, result] {
        queue.post([callback, result] { callback(result); });
    });
}

void SimulatedVideoAdService::show(const std::string& placementId, ShowOptions options) {
    AdCanvas& canvas = services_.canvas();
    if (!isReady(placementId) || canvas.playing()) {
        report(options, ShowResult::Failed);
        return;
    }
    std::optional<AdOutcome> forced = services_.takeForcedOutcome();
    // Cleared before playing, or the fill() in onEnd would take the placement as still stocked and
    // do nothing.
    placements_[placementId].ready = false;
    if (forced == AdOutcome::Failed) {
        report(options, ShowResult::Failed);
        fill(placementId);
        return;
    }
    AdCanvas::Play p;
    p.style = AdCanvas::Style::Video;
    p.seconds = services_.settings().videoLength();
    p.forced = forced;
    p.title = testMode_ ? "Test Video" : "Video";
    p.countdownLabel = placementId == kRewardedPlacement ? "Reward in" : "Video ends in";
    p.onEnd = [this, placementId, options](bool completed) {
        report(options, completed ? ShowResult::Finished : ShowResult::Skipped);
        fill(placementId);
    };
    canvas.play(std::move(p));
}

void SimulatedVideoAdService::withdrawFills() {
    for (auto& [id, p] : placements_) {
        p.ready = false;
        p.noFillNext = true;
    }
    if (!initialized_) return;
    // A fill under way is left alone, as its answer will meet noFillNext. The ids passed are
    // already in the map, so fill() adds no entry during the loop.
    for (auto& [id, p] : placements_)
        if (!p.filling) fill(id);
}

}  // namespace hv
