#pragma once
// The ad-network client: owns the banner, the current interstitial and the shared rewarded video,
// requests them with the unit ids set in the scene, logs every ad event and reports a rewarded
// video's payout through onVideoRewarded. Survives scene loads.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace hv {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
struct AdFailedToLoadEventArgs;
struct Reward;
}  // namespace hv

class AdNetworkAds : public hv::Behaviour {
    HV_TYPE(AdNetworkAds)
public:
    std::shared_ptr<hv::BannerView> bannerView;  // created when the client first runs

private:
    std::shared_ptr<hv::InterstitialAd> interstitial;  // replaced by every RequestInterstitial
    std::shared_ptr<hv::RewardBasedVideoAd> rewardBasedVideo;

public:
    std::string androidBanner;
    std::string iOSBanner;
    std::string androidInterstitial;
    std::string iOSInterstitial;
    std::string androidVideoAd;
    std::string iOSVideoAd;
    static hv::Handle<AdNetworkAds> instance;
    // Called on the frame loop when a rewarded video of the live client (the instance) pays out,
    // before the client logs it. Set by the client's user; empty, a payout only logs.
    static std::function<void()> onVideoRewarded;

    // The current interstitial (null before the first request).
    const std::shared_ptr<hv::InterstitialAd>& currentInterstitial() const { return interstitial; }
    const std::shared_ptr<hv::RewardBasedVideoAd>& currentRewardedVideo() const { return rewardBasedVideo; }

    void Awake() override;
    void Start() override;

    void RequestBanner();
    void RequestInterstitial();
    void RequestVideoAd();
    bool IsInterstitialAvailable();
    bool IsVideoAvailable();
    void showVideoAd();
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();

    // Ad events (delivered on the frame loop).
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const hv::AdFailedToLoadEventArgs& args);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const hv::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleVideoAdLoaded();
    void HandleVideoAdFailedToLoad(const hv::AdFailedToLoadEventArgs& args);
    void HandleVideoAdOpened();
    void HandleVideoAdClosed();
    void HandleVideoAdApplication();
    void HandleRewardBasedVideoRewarded(const hv::Reward& reward);

private:
    bool videoHandlersAttached = false;
};
