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
#include "support/GameRun.h"

namespace adtest {

struct AdRun : GameRun {
    // `resetStatics` false: the test reset the game's statics itself and set some for this run.
    explicit AdRun(std::vector<std::string> sets = {}, std::uint64_t seed = 1, const std::string& scene = "AdsBlank",
                   bool resetStatics = true) {
        RunConfig c;
        c.assets = std::string(HV_TEST_DATA) + "/ads";
        c.sets = std::move(sets);
        c.seed = seed;
        c.resetStatics = resetStatics;
        std::string error;
        if (!start(c, scene, error)) throw std::runtime_error(error);
    }
    hv::AdServices& ads() { return hv::AdServices::of(engine()); }
    hv::GameObject* find(const std::string& path) { return world().findPath(path); }
    bool active(const std::string& path) { return activeAt(path); }
    // Clicks as a pointer would, at the widget's centre.
    bool click(const std::string& path, std::string* why = nullptr) {
        hv::GameObject* g = find(path);
        return g && clickCentre(*g, why);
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
