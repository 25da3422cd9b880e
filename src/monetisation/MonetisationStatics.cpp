// The statics of the ad components, the analytics sender and the promotion list owner, for
// GameStatics::ResetAll.

#include "monetisation/AdNetworkAds.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsScript.h"
#include "monetisation/PromoDataController.h"
#include "state/GameStatics.h"

namespace {

void resetMonetisationStatics() {
    AdsManager::ResetStatics();
    AdNetworkAds::instance = nullptr;
    AdNetworkAds::onVideoRewarded = nullptr;
    AnalyticsScript::instance = nullptr;
    PromoDataController::Instance = nullptr;
}

[[maybe_unused]] const bool added = GameStatics::add("monetisation", &resetMonetisationStatics);

}  // namespace
