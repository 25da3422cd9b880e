#pragma once
// The menu fixture for the ad components (tests/data/ads/scenes/AdsMenu.json): the profile owner,
// a menu controller with its four menus and thirteen popups, a level list, and the ad manager
// with the ad-network client.

#include <gtest/gtest.h>

#include "menus/MenuNames.h"
#include "monetisation/AdNetworkAds.h"
#include "monetisation/AdsManager.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/VideoAdService.h"
#include "engine/services/ads/AdTestRun.h"

namespace adtest {

inline const char* popupName(SubMenuNames s) {
    static const char* names[] = {"SETTING_MENU", "CAR_UNLOCK_POPUP", "CAR_UPGRADE_POPUP", "OUT_OF_CASH",
                                  "ENV_UNLOCK_POPUP", "LOADING", "CONGRATS_POPUP", "FREE_GOLD_POPUP",
                                  "LEVEL_UP", "LEVEL_UNLOCK_POPUP", "NO_VIDEO_POPUP", "VIEWING_AD",
                                  "PRIVACY_POLICY"};
    return names[static_cast<int>(s)];
}

struct MenuRun : AdRun {
    // `beforeStart` runs after the scene is loaded and before its first frame (so before the ad
    // components first run). The statics are those the test left: AdsTest resets them.
    explicit MenuRun(std::vector<std::string> sets = {}, const std::function<void(MenuRun&)>& beforeStart = {})
        : AdRun(std::move(sets), 1, "AdsMenu", false) {
        if (beforeStart) beforeStart(*this);
        seconds(1);  // banner, interstitial and both video placements answered
    }
    AdsManager& manager() { return *AdsManager::instance; }
    AdNetworkAds& client() { return *AdNetworkAds::instance; }
    bool popup(SubMenuNames s) { return active(std::string("Canvas/Menu/Popups/") + popupName(s)); }
    bool interstitialLoaded() { return client().IsInterstitialAvailable(); }
};

// Every test starts from a fresh program's statics, and leaves none behind.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { resetRun(); }
    void TearDown() override { resetRun(); }
};

// What the fixture's readiness switches need before the ad components first run.
inline std::function<void(MenuRun&)> readiness(bool video, bool interstitial) {
    return [video, interstitial](MenuRun& run) {
        if (!video) run.engine().services().settings.setValue("videoAds.supported", false);
        if (!interstitial) run.client().androidInterstitial = "not-a-unit";
    };
}

}  // namespace adtest
