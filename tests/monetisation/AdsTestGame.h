#pragma once
// The menu fixture for the ad components (tests/data/ads/scenes/AdsMenu.json): the profile owner,
// a menu controller with its four menus and thirteen popups, a level list, and the ad manager
// with the ad-network client.

#include <gtest/gtest.h>

#include "menus/MenuNames.h"
#include "monetisation/AdNetworkAds.h"
#include "monetisation/AdsManager.h"
#include "engine/services/DataFile.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/VideoAdService.h"
#include "engine/services/ads/AdTestRun.h"
#include "state/PlayerDataController.h"
#include "state/ProfileCodec.h"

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
    // components first run).
    explicit MenuRun(std::vector<std::string> sets = {}, const std::function<void(MenuRun&)>& beforeStart = {})
        : AdRun(std::move(sets), 1, "AdsMenu") {
        if (beforeStart) beforeStart(*this);
        seconds(1);  // banner, interstitial and both video placements answered
    }
    AdsManager& manager() { return *AdsManager::instance; }
    AdNetworkAds& client() { return *AdNetworkAds::instance; }
    PlayerDataSerializeable& profile() { return PlayerDataController::Instance->playerData; }
    bool popup(SubMenuNames s) { return active(std::string("Canvas/Menu/Popups/") + popupName(s)); }
    PlayerDataSerializeable stored() {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(hv::DataFile::read(dir.file("GameState.Gd"), bytes, error)) << error;
        return hv::decodeProfile(bytes);
    }
    bool interstitialLoaded() { return client().IsInterstitialAvailable(); }
    size_t logIndex(const std::string& text) {
        const auto& e = engine().log().entries();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].text == text) return i;
        return e.size();
    }
};

// The statics of the ad manager are the run's; each test starts from their initial values.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        AdsManager::count = 2;
        AdsManager::menuCount = 2;
        AdsManager::adsCounter = 0;
        AdsManager::isUnLockLevel = false;
        AdsManager::isRevive = false;
        AdsManager::isShowMenuAd = false;
    }
};

// What the fixture's readiness switches need before the ad components first run.
inline std::function<void(MenuRun&)> readiness(bool video, bool interstitial) {
    return [video, interstitial](MenuRun& run) {
        if (!video) run.engine().services().settings.setValue("videoAds.supported", false);
        if (!interstitial) run.client().androidInterstitial = "not-a-unit";
    };
}

}  // namespace adtest
