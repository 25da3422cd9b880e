/*
 * Plays the part of an ad network whose answers come back as events on the ad. An answer takes two
 * hops: a job on the ad worker at its due time, then a post to the event queue, where the ad's
 * state changes and its handlers run. Fill draws happen in the first hop, and the loaded flag and
 * the banner are updated in the second. A full-screen ad has to be loaded before show() and loaded
 * again before it can be shown once more.
 */
#include "engine/services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cctype>

#include "engine/services/EngineError.h"
#include "engine/services/Log.h"
#include "engine/services/ads/AdCanvas.h"
#include "engine/services/ads/AdServices.h"
#include "engine/services/ads/BannerView.h"
#include "engine/services/ads/RewardBasedVideoAd.h"

namespace hv {

SimulatedAdNetwork::SimulatedAdNetwork(AdServices& services, std::uint64_t seed)
    : services_(services), random_(seed ^ 0xAD5EED0000000001ull) {}

bool SimulatedAdNetwork::validAdUnitId(const std::string& id) {
    // "ca-app-pub-", 16 digits of the publisher, "/", 10 digits of the unit.
    const std::string prefix = "ca-app-pub-";
    auto digits = [&](size_t from, size_t n) {
        return std::all_of(id.begin() + static_cast<long>(from), id.begin() + static_cast<long>(from + n),
                           [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    // The size test comes first because the fixed offsets after it rely on it: 11 characters of
    // prefix, 16 digits, a slash and 10 digits make 38, with the slash at index 27.
    return id.size() == prefix.size() + 27 && id.compare(0, prefix.size(), prefix) == 0 && digits(prefix.size(), 16) &&
           id[prefix.size() + 16] == '/' && digits(prefix.size() + 17, 10);
}

void SimulatedAdNetwork::emit(std::shared_ptr<NetworkAd> ad, std::function<void(NetworkAd&)> deliver) {
    AdEventQueue& queue = services_.queue();
    // Due at the current clock, so no delay is added, and events emitted in a row keep their
    // order.
    services_.worker().submit(services_.clock(), [&queue, ad = std::move(ad), deliver = std::move(deliver)] {
        queue.post([ad, deliver] {
            // Tested at delivery, since the game may destroy the ad while the event is on its way.
            if (!ad->destroyed()) deliver(*ad);
        });
    });
}

namespace {
// Answers find their ad again through a weak reference, so ads live in shared_ptrs.
void requireShared(NetworkAd& ad) {
    // An ad on the stack or in a unique_ptr has no shared owner, so its weak reference counts as
    // expired.
    if (ad.weak_from_this().expired())
        throw EngineError("ad of unit \"" + ad.adUnitId() + "\": ads must be made with std::make_shared");
}
}  // namespace

void SimulatedAdNetwork::load(NetworkAd& ad, const AdRequest& request) {
    requireShared(ad);
    requests_.push_back({ad.kind(), ad.adUnitId(), request.testDevices()});
    std::erase_if(ads_, [](const auto& w) { return w.expired(); });
    ads_.push_back(ad.weak_from_this());
    if (ad.kind() == NetworkAd::Kind::Banner) banner_ = std::static_pointer_cast<BannerView>(ad.shared_from_this());

    AdSettings& settings = services_.settings();
    // Read before the hop, so the worker job gets a copy and does not call the settings, whose
    // getters may write to reported_. A later change leaves this load as it was.
    double fillRate = settings.fillRate();
    std::string failure;
    if (!validAdUnitId(ad.adUnitId())) failure = "Invalid ad unit id: \"" + ad.adUnitId() + "\"";

    std::weak_ptr<NetworkAd> target = ad.weak_from_this();
    AdEventQueue& queue = services_.queue();
    services_.worker().submit(services_.clock() + settings.loadDelay(), [this, &queue, target, fillRate, failure] {
        // The fill is drawn here, on the worker, in the order the loads come due.
        std::string why = failure;
        // A malformed id skips the draw, so it does not shift the random sequence for later loads.
        if (why.empty() && !(random_.value() < fillRate)) why = "No fill";
        queue.post([this, target, why] {
            auto a = target.lock();
            if (!a || a->destroyed()) return;
            std::string reason = why;
            // The mark is spent by the first answer of its kind, even one that had failed anyway.
            bool withdrawn = noFillNext_.erase(a->kind()) > 0;
            if (reason.empty() && withdrawn) reason = "No fill";
            if (reason.empty()) {
                a->setLoaded(true);
                a->OnAdLoaded.raise();
            } else {
                a->setLoaded(false);
                a->OnAdFailedToLoad.raise(AdFailedToLoadEventArgs{reason});
            }
            refreshBanner();
        });
    });
}

void SimulatedAdNetwork::show(NetworkAd& ad) {
    if (ad.kind() == NetworkAd::Kind::Banner || !ad.IsLoaded()) return;
    requireShared(ad);
    AdCanvas& canvas = services_.canvas();
    if (canvas.playing()) {
        Log::Warning("Ad network: an ad is already on screen; this one is not shown");
        return;
    }
    // Asked for after the checks above, so a refused show does not use up a forced outcome.
    std::optional<AdOutcome> forced = services_.takeForcedOutcome();
    ad.setLoaded(false);  // an ad is shown once
    if (forced == AdOutcome::Failed) {
        Log::Warning("Ad network: the ad of unit " + ad.adUnitId() + " failed to show");
        return;
    }
    bool rewarded = ad.kind() == NetworkAd::Kind::RewardedVideo;
    AdSettings& settings = services_.settings();
    // Fixed when the ad is shown: a setting changed during the video does not alter what it pays.
    Reward reward{settings.rewardType(), settings.rewardAmount()};
    // The network keeps a shown ad until it has closed, even when the game lets go of it.
    std::shared_ptr<NetworkAd> shown = ad.shared_from_this();
    emit(shown, [](NetworkAd& a) { a.OnAdOpening.raise(); });

    AdCanvas::Play p;
    p.style = rewarded ? AdCanvas::Style::Video : AdCanvas::Style::Interstitial;
    p.seconds = rewarded ? settings.videoLength() : settings.interstitialCountdown();
    p.forced = forced;
    p.title = "Test Ad";
    p.countdownLabel = rewarded ? "Reward in" : "Close in";
    // The reward goes out before the close event; a video cut short sends the close event alone.
    p.onEnd = [this, shown, rewarded, reward](bool completed) {
        if (rewarded && completed)
            emit(shown, [reward](NetworkAd& x) { static_cast<RewardBasedVideoAd&>(x).OnAdRewarded.raise(reward); });
        emit(shown, [](NetworkAd& x) { x.OnAdClosed.raise(); });
    };
    p.onVisit = [this, shown] { emit(shown, [](NetworkAd& x) { x.OnAdLeavingApplication.raise(); }); };
    canvas.play(std::move(p));
}

void SimulatedAdNetwork::adChanged(NetworkAd& ad) {
    // The latest banner to call Show() or Hide() takes over the strip. A destroyed one does not,
    // but the refresh still runs so that its strip goes away.
    if (auto self = ad.weak_from_this().lock(); self && ad.kind() == NetworkAd::Kind::Banner && !ad.destroyed())
        banner_ = std::static_pointer_cast<BannerView>(self);
    refreshBanner();
}

void SimulatedAdNetwork::refreshBanner() {
    auto b = banner_.lock();
    bool visible = b && b->IsLoaded() && b->IsShown();
    // With nothing to show, a null canvas ends the refresh, as there is no strip to take down.
    AdCanvas* canvas = visible ? &services_.canvas() : services_.existingCanvas();
    if (!canvas) return;
    canvas->showBanner(visible, "Test Ad  " + (b ? b->adUnitId() : std::string()));
    // Held weakly, so the canvas's callback does not keep a dropped banner alive.
    canvas->onBannerClick = [this, weak = std::weak_ptr<BannerView>(b)] {
        auto banner = weak.lock();
        if (!banner || banner->destroyed()) return;
        emit(banner, [](NetworkAd& x) {
            x.OnAdOpening.raise();
            x.OnAdLeavingApplication.raise();
            x.OnAdClosed.raise();
        });
    };
}

void SimulatedAdNetwork::withdrawFills() {
    for (const auto& w : ads_)
        if (auto a = w.lock(); a && a->kind() != NetworkAd::Kind::Banner) a->setLoaded(false);
    // Loads already under way are caught too, because the mark is checked when an answer is
    // delivered, not when it is requested.
    noFillNext_ = {NetworkAd::Kind::Interstitial, NetworkAd::Kind::RewardedVideo};
}

}  // namespace hv
