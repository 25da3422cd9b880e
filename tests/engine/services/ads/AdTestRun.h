#pragma once
// A headless game on the ad fixtures (tests/data/ads) and a recorder of ad events.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/ads/AdServices.h"
#include "engine/services/ads/NetworkAd.h"
#include "engine/services/ads/RewardBasedVideoAd.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "support/TestGame.h"

namespace adtest {

struct AdRun {
    TempDir dir;
    std::unique_ptr<GameSession> session;

    explicit AdRun(std::vector<std::string> sets = {}, std::uint64_t seed = 1, const std::string& scene = "AdsBlank") {
        MConstants::ResetForNewRun();
        SessionConfig c;
        c.dataDir = dir.path;
        c.assetsDir = std::string(HV_TEST_DATA) + "/ads";
        c.seed = seed;
        c.echoLog = false;
        c.sets = std::move(sets);
        session = std::make_unique<GameSession>(c);
        std::string error;
        if (!session->loadScene(scene, error)) throw std::runtime_error(error);
    }
    hv::Engine& engine() { return session->engine(); }
    hv::World& world() { return engine().world(); }
    hv::AdServices& ads() { return hv::AdServices::of(engine()); }
    void frames(long n) { session->frames(n); }
    // Frames of 1/60 s for this many seconds.
    void seconds(double s) { session->frames(std::lround(s * 60)); }
    hv::GameObject* find(const std::string& path) { return world().findPath(path); }
    bool active(const std::string& path) {
        hv::GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    // Clicks as a pointer would, at the widget's centre.
    bool click(const std::string& path, std::string* why = nullptr) {
        hv::GameObject* g = find(path);
        if (!g) return false;
        hv::UiRect r;
        if (!hv::UiLayout::rectOf(world(), *g, {1280, 720}, r)) return false;
        hv::Vec2 at = r.center();
        return hv::UiEvents::click(world(), *g, {1280, 720}, &at, why);
    }
    bool logged(const std::string& text) const {
        for (const auto& e : session->engine().log().entries())
            if (e.text == text) return true;
        return false;
    }
};

// Every event of an ad, in order, as "Loaded", "FailedToLoad:msg", "Rewarded:coins:10", ...
struct EventRecorder {
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;  // where each handler ran
    std::vector<std::thread::id> origins;  // which thread handed each event over

    void note(hv::AdServices& ads, std::string what) {
        seen.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
        origins.push_back(ads.queue().currentOrigin());
    }
    void attach(hv::AdServices& ads, hv::NetworkAd& ad) {
        ad.OnAdLoaded += [this, &ads] { note(ads, "Loaded"); };
        ad.OnAdFailedToLoad += [this, &ads](const hv::AdFailedToLoadEventArgs& a) { note(ads, "FailedToLoad:" + a.Message); };
        ad.OnAdOpening += [this, &ads] { note(ads, "Opening"); };
        ad.OnAdClosed += [this, &ads] { note(ads, "Closed"); };
        ad.OnAdLeavingApplication += [this, &ads] { note(ads, "LeftApplication"); };
        if (auto* v = dynamic_cast<hv::RewardBasedVideoAd*>(&ad))
            v->OnAdRewarded += [this, &ads](const hv::Reward& r) {
                note(ads, "Rewarded:" + r.Type + ":" + std::to_string(static_cast<int>(r.Amount)));
            };
    }
    void clear() {
        seen.clear();
        threads.clear();
        origins.clear();
    }
};

}  // namespace adtest
