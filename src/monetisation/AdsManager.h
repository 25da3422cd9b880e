#pragma once
// The one place through which the game shows ads: the banner and interstitial of the ad network
// (through AdNetworkAds), rewarded and placement videos of the video-ad service, the pacing tests
// for the ads after a mission and in the menus, and the payout of a watched rewarded video (the
// next level unlocked, or the free-gold popup), which the menus carry out through the hooks they
// set here. Survives scene loads.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/services/ads/ShowResult.h"

class AdsManager : public hv::Behaviour {
    HV_TYPE(AdsManager)
public:
    // Ad-network unit ids kept for reference (read from the settings when created); the units
    // actually requested are those set on AdNetworkAds.
    static std::string INTERSTITIAL_ID;
    static std::string BANNER_ID;
    static std::string Native_ID;
    static std::string Zone_ID;  // placement of rewarded videos: "rewardedVideo"
    static int adsCounter;
    static int count;            // parity gate of the ad after a mission
    static hv::Handle<AdsManager> instance;
    static bool isShowMenuAd;
    // Set by the caller before a rewarded video: true = the reward unlocks the next level,
    // false = the reward is the free-gold popup.
    static bool isUnLockLevel;
    static bool isRevive;        // when set, a finished rewarded video pays nothing here
    static int menuCount;        // every-third gate of the menu ad

    // The popups the ad manager asks the menus for.
    enum class Popup { NoVideo, Congrats };
    // Set by the menus when they are created; each answers false when no menu is open to do it.
    static std::function<bool(Popup)> showPopup;
    static std::function<bool()> unlockNextLevel;
    // Puts every static above back to its first value.
    static void ResetStatics();

    std::string androidGameId;   // video service game id; empty = the "videoAds.gameId" setting
    std::string iosGameId;
    bool testMode = false;

    void Awake() override;
    void Start() override;

    void RequestBanner();
    void RemoveBanner();
    void RequestInterstitial();
    void ShowRewardedAdd();
    bool isAdReady();
    // Result callback of a rewarded video. Safe from any thread: the payout runs on the frame loop.
    void HandleShowResult(hv::ShowResult result);
    // Called by the ad-network client when its rewarded video pays out. Safe from any thread.
    void networkRewardedAdCallBack(bool isSucces);
    void ShowPlacementAd();
    void showNetworkInterstitial();
    void ShowVideosAd();
    bool isGamePlayAdReadyToShow();
    void showMenuInterstitial();
    bool isMenuAdReadyToShow();

private:
    void payout();
};
