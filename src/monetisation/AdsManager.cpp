/*
 * Picks the ad source for each request and carries out the payout of a rewarded video. Results
 * arrive through HandleShowResult from the video service or through networkRewardedAdCallBack from
 * AdNetworkAds; both move to the frame loop if needed and end in payout. The static flags
 * isUnLockLevel and isRevive are read when the payout runs, not when the video starts, so they
 * must still hold the wanted values then. Popups and level unlocking go through static hooks, and
 * the banner and interstitial are reached through AdNetworkAds::instance.
 */
#include "monetisation/AdsManager.h"

#include "monetisation/AdNetworkAds.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/services/ads/AdServices.h"
#include "engine/services/ads/BannerView.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/VideoAdService.h"
#include "state/PlayerDataController.h"

HV_REGISTER(AdsManager, hv::Behaviour) {
    t.field("androidGameId", &AdsManager::androidGameId)
        .field("iosGameId", &AdsManager::iosGameId)
        .field("testMode", &AdsManager::testMode)
        .op("RequestBanner", &AdsManager::RequestBanner)
        .op("RemoveBanner", &AdsManager::RemoveBanner)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("ShowRewardedAdd", &AdsManager::ShowRewardedAdd)
        .op("networkRewardedAdCallBack", &AdsManager::networkRewardedAdCallBack)
        .op("ShowPlacementAd", &AdsManager::ShowPlacementAd)
        .op("showNetworkInterstitial", &AdsManager::showNetworkInterstitial)
        .op("ShowVideosAd", &AdsManager::ShowVideosAd)
        .op("showMenuInterstitial", &AdsManager::showMenuInterstitial);
}

namespace {
// First values of the statics.
const char* const kZone = "rewardedVideo";
// Shared by the definitions below and ResetStatics, so a reset cannot drift from the first values.
constexpr int kFirstCount = 2;
constexpr int kFirstMenuCount = 2;
}  // namespace

std::string AdsManager::INTERSTITIAL_ID;
std::string AdsManager::BANNER_ID;
std::string AdsManager::Native_ID;
std::string AdsManager::Zone_ID = kZone;
int AdsManager::adsCounter = 0;
int AdsManager::count = kFirstCount;
hv::Handle<AdsManager> AdsManager::instance;
bool AdsManager::isShowMenuAd = false;
bool AdsManager::isUnLockLevel = false;
bool AdsManager::isRevive = false;
int AdsManager::menuCount = kFirstMenuCount;
std::function<bool(AdsManager::Popup)> AdsManager::showPopup;
std::function<bool()> AdsManager::unlockNextLevel;

// This also drops the two hooks, so popups and level unlocking only log a warning until the menus
// set them again.
void AdsManager::ResetStatics() {
    INTERSTITIAL_ID.clear();
    BANNER_ID.clear();
    Native_ID.clear();
    Zone_ID = kZone;
    adsCounter = 0;
    count = kFirstCount;
    instance = nullptr;
    isShowMenuAd = false;
    isUnLockLevel = false;
    isRevive = false;
    menuCount = kFirstMenuCount;
    showPopup = nullptr;
    unlockNextLevel = nullptr;
}

namespace {

hv::BannerView* banner() {
    AdNetworkAds* client = AdNetworkAds::instance.get();
    // Null both without a client and before the client has created its banner; callers must test
    // the result.
    return client ? client->bannerView.get() : nullptr;
}

// The client's interstitial when it exists and is loaded.
bool interstitialLoaded() {
    AdNetworkAds* client = AdNetworkAds::instance.get();
    return client && client->currentInterstitial() && client->currentInterstitial()->IsLoaded();
}

void openPopup(AdsManager::Popup popup) {
    // The hook is tested before it is called, because calling an empty std::function throws. An
    // unset hook and one that answers false end in the same warning.
    if (!AdsManager::showPopup || !AdsManager::showPopup(popup))
        hv::Log::Warning("AdsManager: no menu is open to show the popup");
}

void unlockLevel() {
    if (!AdsManager::unlockNextLevel || !AdsManager::unlockNextLevel())
        hv::Log::Warning("AdsManager: no level list is open to unlock the next level");
}

// The first menu ad chance after installation passes without an ad; true when it is used up now.
bool takeFirstTimePass() {
    PlayerDataController* owner = PlayerDataController::Instance.get();
    // Without a profile owner there is no pass to take, so the callers go on to their normal ad
    // tests.
    if (!owner || owner->playerData.isNotFirstTime) return false;
    owner->playerData.isNotFirstTime = true;
    // Saved at once, so that the pass is not granted again in a later run.
    owner->Save();
    return true;
}

}  // namespace

void AdsManager::Awake() {
    instance = this;
    // The ad-network client reports its payouts to whichever manager is the instance then.
    AdNetworkAds::onVideoRewarded = [] {
        if (AdsManager* manager = instance.get()) manager->networkRewardedAdCallBack(true);
    };
    const hv::Settings& s = hv::Settings::current();
    INTERSTITIAL_ID = s.getString("adsManager.interstitialId");
    BANNER_ID = s.getString("adsManager.bannerId");
    Native_ID = s.getString("adsManager.nativeId");
}

void AdsManager::Start() {
    // The service is set up once: a manager created later finds it initialized and leaves its game
    // id and test mode as they are.
    if (hv::VideoAdService::isSupported() && !hv::VideoAdService::isInitialized()) {
        std::string gameId = androidGameId.empty() ? hv::Settings::current().getString("videoAds.gameId") : androidGameId;
        hv::VideoAdService::Initialize(gameId, testMode);
    }
    hv::Engine::current().world().DontDestroyOnLoad(gameObject());
}

void AdsManager::RequestBanner() {
    if (hv::BannerView* b = banner()) b->Show();
}

void AdsManager::RemoveBanner() {
    if (hv::BannerView* b = banner()) b->Hide();
}

void AdsManager::RequestInterstitial() {
    if (interstitialLoaded()) AdNetworkAds::instance->RequestInterstitial();
}

void AdsManager::ShowRewardedAdd() {
    hv::ShowOptions options;
    hv::Handle<AdsManager> self(this);
    // The result may come after this manager is gone, so the callback holds a handle and then does
    // nothing.
    options.resultCallback = [self](hv::ShowResult result) {
        if (AdsManager* m = self.get()) m->HandleShowResult(result);
    };
    if (hv::VideoAdService::IsReady(Zone_ID)) hv::VideoAdService::Show(Zone_ID, std::move(options));
    else openPopup(Popup::NoVideo);
}

bool AdsManager::isAdReady() { return hv::VideoAdService::IsReady(Zone_ID); }

void AdsManager::HandleShowResult(hv::ShowResult result) {
    // The payout opens popups and changes the profile: it belongs on the frame loop.
    hv::AdServices& ads = hv::AdServices::current();
    // Off the frame loop the call is queued and made again there, where this test passes and the
    // switch runs. The handle drops the queued result if the manager has gone by then.
    if (!ads.onFrameLoop()) {
        hv::Handle<AdsManager> self(this);
        ads.runOnFrameLoop([self, result] {
            if (AdsManager* m = self.get()) m->HandleShowResult(result);
        });
        return;
    }
    switch (result) {
        case hv::ShowResult::Failed: hv::Log::Error("Video failed to show."); break;
        case hv::ShowResult::Skipped: hv::Log::Warning("Video was skipped."); break;
        case hv::ShowResult::Finished: payout(); break;
    }
}

void AdsManager::networkRewardedAdCallBack(bool isSucces) {
    hv::AdServices& ads = hv::AdServices::current();
    if (!ads.onFrameLoop()) {
        hv::Handle<AdsManager> self(this);
        ads.runOnFrameLoop([self, isSucces] {
            if (AdsManager* m = self.get()) m->networkRewardedAdCallBack(isSucces);
        });
        return;
    }
    if (isSucces) payout();
}

void AdsManager::payout() {
    // The unlock is tested first, so isUnLockLevel wins even when isRevive is also set.
    if (isUnLockLevel) unlockLevel();
    else if (!isRevive) openPopup(Popup::Congrats);
}

void AdsManager::ShowPlacementAd() {
    if (hv::VideoAdService::IsReady()) hv::VideoAdService::Show();
    else showNetworkInterstitial();
    RemoveBanner();
}

void AdsManager::showNetworkInterstitial() {
    // A true answer also proves that the client exists, which is why the instance can be used
    // without another test.
    if (interstitialLoaded()) AdNetworkAds::instance->ShowInterstitial();
}

void AdsManager::ShowVideosAd() {
    if (hv::VideoAdService::IsReady()) hv::VideoAdService::Show();
}

bool AdsManager::isGamePlayAdReadyToShow() {
    // An even count lets a ready video answer; an odd one looks at the interstitial alone. With
    // count 2 a ready video gives true, with count 3 it is ignored.
    if (count % 2 == 0 && hv::VideoAdService::IsReady()) return true;
    return interstitialLoaded();
}

void AdsManager::showMenuInterstitial() {
    // The pass is shared with isMenuAdReadyToShow: whichever is called first uses it up.
    if (takeFirstTimePass()) return;
    // The fallback calls the client directly, so an interstitial that is not loaded still leads to
    // a new request, which showNetworkInterstitial would not make.
    if (hv::VideoAdService::IsReady()) hv::VideoAdService::Show();
    else if (AdNetworkAds* client = AdNetworkAds::instance.get()) client->ShowInterstitial();
}

bool AdsManager::isMenuAdReadyToShow() {
    // Asking has a side effect: the first call can use up the pass, save the profile and answer
    // false.
    if (takeFirstTimePass()) return false;
    if (hv::VideoAdService::IsReady()) return true;
    // Reached only without a ready video. The first value 2 leaves 2 % 3 = 2 and gives false; at 3
    // the interstitial decides.
    if (menuCount % 3 == 0) return interstitialLoaded();
    return false;
}
