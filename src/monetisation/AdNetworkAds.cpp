/*
 * Creates the ad objects, attaches this client's handlers to their events and starts loading them.
 * Start requests the banner and the first interstitial; the rewarded video waits for
 * RequestVideoAd. The banner and interstitial are new objects on each request, while the rewarded
 * video is one shared object that is only loaded again. Events come back through small wrappers
 * that hold a handle to the client, and most handlers just log. The payout handler also calls
 * onVideoRewarded, provided this client is still the instance.
 */
#include "monetisation/AdNetworkAds.h"

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/services/ads/AdRequestBuilder.h"
#include "engine/services/ads/BannerView.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/RewardBasedVideoAd.h"

HV_REGISTER(AdNetworkAds, hv::Behaviour) {
    t.field("androidBanner", &AdNetworkAds::androidBanner)
        .field("iOSBanner", &AdNetworkAds::iOSBanner)
        .field("androidInterstitial", &AdNetworkAds::androidInterstitial)
        .field("iOSInterstitial", &AdNetworkAds::iOSInterstitial)
        .field("androidVideoAd", &AdNetworkAds::androidVideoAd)
        .field("iOSVideoAd", &AdNetworkAds::iOSVideoAd)
        .op("RequestBanner", &AdNetworkAds::RequestBanner)
        .op("RequestInterstitial", &AdNetworkAds::RequestInterstitial)
        .op("RequestVideoAd", &AdNetworkAds::RequestVideoAd)
        .op("showVideoAd", &AdNetworkAds::showVideoAd)
        .op("ShowInterstitial", &AdNetworkAds::ShowInterstitial)
        .op("ShowBanner", &AdNetworkAds::ShowBanner)
        .op("HideBanner", &AdNetworkAds::HideBanner);
}

hv::Handle<AdNetworkAds> AdNetworkAds::instance;
std::function<void()> AdNetworkAds::onVideoRewarded;

namespace {

// A unit id left empty in the scene comes from the settings.
std::string unitOr(const std::string& unit, const char* setting) {
    // A unit id set in the scene wins; the settings are read at each request, not once at start.
    return unit.empty() ? hv::Settings::current().getString(setting) : unit;
}

// Calls `handler` on the client while it exists; events come on the frame loop.
template <class... Args>
std::function<void(Args...)> to(AdNetworkAds* client, void (AdNetworkAds::*handler)(Args...)) {
    // The wrapper keeps a handle instead of a bare pointer, because an ad object can outlive the
    // client. An event that arrives after the client is gone is then dropped.
    hv::Handle<AdNetworkAds> self(client);
    return [self, handler](Args... args) {
        if (AdNetworkAds* c = self.get()) (c->*handler)(args...);
    };
}

}  // namespace

void AdNetworkAds::Awake() {
    // The client that wakes last becomes the instance. An earlier one that still exists keeps its
    // own ads, but its payouts are no longer reported.
    instance = this;
    hv::Engine::current().world().DontDestroyOnLoad(gameObject());
}

// No rewarded video is requested here: until RequestVideoAd has run, IsVideoAvailable answers
// false and showVideoAd does nothing.
void AdNetworkAds::Start() {
    RequestBanner();
    RequestInterstitial();
    if (bannerView) bannerView->Show();
}

void AdNetworkAds::RequestBanner() {
    // Assigning the new view gives up this client's hold on the previous one, so code that needs
    // the banner should read bannerView afresh and not keep a raw pointer to it.
    bannerView = std::make_shared<hv::BannerView>(unitOr(androidBanner, "adNetwork.bannerUnitId"), hv::AdSize::Banner(),
                                                  hv::AdPosition::Top);
    bannerView->OnAdLoaded += to(this, &AdNetworkAds::HandleAdLoaded);
    bannerView->OnAdFailedToLoad += to(this, &AdNetworkAds::HandleAdFailedToLoad);
    bannerView->OnAdOpening += to(this, &AdNetworkAds::HandleAdOpened);
    bannerView->OnAdClosed += to(this, &AdNetworkAds::HandleAdClosed);
    bannerView->OnAdLeavingApplication += to(this, &AdNetworkAds::HandleAdLeftApplication);
    // Loading starts last, with the handlers already attached, so that even an immediate result
    // reaches them.
    bannerView->LoadAd(hv::AdRequestBuilder().Build());
}

void AdNetworkAds::RequestInterstitial() {
    // Each interstitial is a separate object with its own events, so the handlers must be attached
    // again on every request, unlike those of the shared video.
    interstitial = std::make_shared<hv::InterstitialAd>(unitOr(androidInterstitial, "adNetwork.interstitialUnitId"));
    interstitial->OnAdLoaded += to(this, &AdNetworkAds::HandleInterstitialLoaded);
    interstitial->OnAdFailedToLoad += to(this, &AdNetworkAds::HandleInterstitialFailedToLoad);
    interstitial->OnAdOpening += to(this, &AdNetworkAds::HandleInterstitialOpened);
    interstitial->OnAdClosed += to(this, &AdNetworkAds::HandleInterstitialClosed);
    interstitial->OnAdLeavingApplication += to(this, &AdNetworkAds::HandleInterstitialLeftApplication);
    interstitial->LoadAd(hv::AdRequestBuilder().Build());
}

void AdNetworkAds::RequestVideoAd() {
    rewardBasedVideo = hv::RewardBasedVideoAd::Instance();
    // The shared object keeps its handlers: attach them once, so one payout is forwarded once.
    if (!videoHandlersAttached) {
        videoHandlersAttached = true;
        rewardBasedVideo->OnAdLoaded += to(this, &AdNetworkAds::HandleVideoAdLoaded);
        rewardBasedVideo->OnAdFailedToLoad += to(this, &AdNetworkAds::HandleVideoAdFailedToLoad);
        rewardBasedVideo->OnAdOpening += to(this, &AdNetworkAds::HandleVideoAdOpened);
        rewardBasedVideo->OnAdClosed += to(this, &AdNetworkAds::HandleVideoAdClosed);
        rewardBasedVideo->OnAdLeavingApplication += to(this, &AdNetworkAds::HandleVideoAdApplication);
        rewardBasedVideo->OnAdRewarded += to(this, &AdNetworkAds::HandleRewardBasedVideoRewarded);
    }
    hv::AdRequest request =
        hv::AdRequestBuilder().AddTestDevice(hv::Settings::current().getString("adNetwork.testDeviceId")).Build();
    // Runs on every call, outside the test above: a repeated request loads the shared video again
    // without adding handlers.
    rewardBasedVideo->LoadAd(request, unitOr(androidVideoAd, "adNetwork.rewardedUnitId"));
}

// The pointer test comes first, so the answer is false before the first request as well as while
// the ad is still loading.
bool AdNetworkAds::IsInterstitialAvailable() { return interstitial && interstitial->IsLoaded(); }

bool AdNetworkAds::IsVideoAvailable() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdNetworkAds::showVideoAd() {
    if (rewardBasedVideo) rewardBasedVideo->Show();
}

void AdNetworkAds::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    else hv::Log::Info("Interstitial is not ready yet.");
    // The current interstitial is replaced whether or not it was shown, so from here on
    // IsInterstitialAvailable answers for the new one.
    RequestInterstitial();
}

void AdNetworkAds::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdNetworkAds::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdNetworkAds::HandleAdLoaded() { hv::Log::Info("HandleAdLoaded event received."); }

// A failed load is only logged; another try needs a new call to RequestBanner.
void AdNetworkAds::HandleAdFailedToLoad(const hv::AdFailedToLoadEventArgs& args) {
    hv::Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void AdNetworkAds::HandleAdOpened() { hv::Log::Info("HandleAdOpened event received"); }
void AdNetworkAds::HandleAdClosed() { hv::Log::Info("HandleAdClosed event received"); }
void AdNetworkAds::HandleAdLeftApplication() { hv::Log::Info("HandleAdLeftApplication event received"); }

void AdNetworkAds::HandleInterstitialLoaded() { hv::Log::Info("HandleInterstitialLoaded event received."); }

void AdNetworkAds::HandleInterstitialFailedToLoad(const hv::AdFailedToLoadEventArgs& args) {
    hv::Log::Info("HandleInterstitialFailedToLoad event received with message: " + args.Message);
}

void AdNetworkAds::HandleInterstitialOpened() { hv::Log::Info("HandleInterstitialOpened event received"); }
void AdNetworkAds::HandleInterstitialClosed() { hv::Log::Info("HandleInterstitialClosed event received"); }
void AdNetworkAds::HandleInterstitialLeftApplication() { hv::Log::Info("HandleInterstitialLeftApplication event received"); }

void AdNetworkAds::HandleVideoAdLoaded() { hv::Log::Info("HandleVideoAdLoaded event received."); }

void AdNetworkAds::HandleVideoAdFailedToLoad(const hv::AdFailedToLoadEventArgs& args) {
    hv::Log::Info("HandleVideoAdFailedToLoad event received with message: " + args.Message);
}

void AdNetworkAds::HandleVideoAdOpened() { hv::Log::Info("HandleVideoAdOpened event received"); }
// Closing the video pays nothing. The payout depends on the separate rewarded event, so a video
// closed without that event leaves onVideoRewarded uncalled.
void AdNetworkAds::HandleVideoAdClosed() { hv::Log::Info("HandleVideoAdClosed event received"); }
void AdNetworkAds::HandleVideoAdApplication() { hv::Log::Info("HandleVideoAdApplication event received"); }

// Several clients can have handlers on the shared video object, and each of them gets this event.
// The instance test lets one of them forward it, while the log line is written for each client.
void AdNetworkAds::HandleRewardBasedVideoRewarded(const hv::Reward&) {
    // Only the live client reports a payout, so one payout is reported once.
    if (instance == this && onVideoRewarded) onVideoRewarded();
    hv::Log::Info("User rewarded with: ");
}
