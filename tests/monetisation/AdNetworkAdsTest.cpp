/*
 * Drives the ad client against a simulated ad network and compares three things: the requests it
 * sends, what the ad canvas shows, and the lines it logs. A test starts a run, passes frames or
 * seconds so that loads and events can arrive, then acts through the client's methods or by
 * clicking the canvas. Expected requests and log lines are compared as whole lists, so a missing,
 * extra or reordered entry fails. Where rewards matter, the payout is followed from the client
 * through AdsManager to the player's profile.
 */
#include "AdsTestGame.h"
#include "engine/services/ads/BannerView.h"

using adtest::AdRun;
using adtest::AdsTest;
using adtest::MenuRun;
using Kind = hv::NetworkAd::Kind;

namespace {

// The client's own log lines, in order.
std::vector<std::string> clientLines(AdRun& run) {
    std::vector<std::string> out;
    // Searching with rfind from position 0 can match only at the start of the text, so this is a
    // prefix test. Lines with other beginnings, such as the manager's own "AdsManager: ..."
    // warnings, are left out.
    for (const auto& e : run.engine().log().entries())
        if (e.text.rfind("Handle", 0) == 0 || e.text.rfind("User rewarded", 0) == 0 || e.text.rfind("Interstitial is", 0) == 0)
            out.push_back(e.text);
    return out;
}

// Lists the requests of the whole run. Clearing the engine log does not shorten this list, so the
// banner and interstitial requested at start-up still lead it in later checks.
std::vector<Kind> requestKinds(AdRun& run) {
    std::vector<Kind> out;
    for (const auto& r : run.ads().simulatedNetwork().requests()) out.push_back(r.kind);
    return out;
}

}  // namespace

TEST_F(AdsTest, WhenTheClientFirstRunsItRequestsOneBannerAndOneInterstitialAndShowsTheBanner) {
    AdRun run({}, 1, "AdsMenu");
    // One frame is enough for the requests to go out but not for the loads to finish, which is why
    // the banner below is shown and yet not loaded.
    run.frames(1);
    const auto& r = run.ads().simulatedNetwork().requests();
    // The list must match before the test goes on, because r[0] and r[1] are read next.
    ASSERT_EQ(requestKinds(run), (std::vector<Kind>{Kind::Banner, Kind::Interstitial}));
    EXPECT_EQ(r[0].adUnitId, "ca-app-pub-0000000000000000/1000000001");
    EXPECT_EQ(r[1].adUnitId, "ca-app-pub-0000000000000000/1000000002");
    EXPECT_TRUE(r[0].testDevices.empty() && r[1].testDevices.empty());
    auto& client = *AdNetworkAds::instance;
    ASSERT_TRUE(client.bannerView);
    EXPECT_TRUE(client.bannerView->IsShown());
    EXPECT_FALSE(client.bannerView->IsLoaded());
    EXPECT_EQ(client.bannerView->size().width, 320);
    EXPECT_EQ(client.bannerView->size().height, 50);
    EXPECT_EQ(client.bannerView->position(), hv::AdPosition::Top);
    // A rewarded video is not requested at start-up; it takes a call to RequestVideoAd.
    EXPECT_FALSE(client.currentRewardedVideo());
    EXPECT_FALSE(client.IsVideoAvailable());
    run.seconds(0.5);
    EXPECT_TRUE(run.active("AdCanvas/Banner"));
    EXPECT_TRUE(client.IsInterstitialAvailable());
    EXPECT_EQ(clientLines(run), (std::vector<std::string>{"HandleAdLoaded event received.",
                                                          "HandleInterstitialLoaded event received."}));
}

// The first show uses the loaded interstitial and requests a replacement. The second finds that
// replacement still loading, logs that it is not ready and requests another. With the two start-up
// requests that makes 2 + 2 = 4.
TEST_F(AdsTest, TwoInterstitialShowsInARowShowOnceAndAskForAFreshOneEachTime) {
    MenuRun run;
    run.engine().log().clear();
    run.client().ShowInterstitial();
    run.client().ShowInterstitial();
    EXPECT_TRUE(run.active("AdCanvas/Card"));
    run.frames(1);
    EXPECT_EQ(requestKinds(run),
              (std::vector<Kind>{Kind::Banner, Kind::Interstitial, Kind::Interstitial, Kind::Interstitial}));
    // The refusal is logged during the second call, while the opened event of the first show
    // reaches the client later, so the lines stand in the reverse order of the calls.
    EXPECT_EQ(clientLines(run), (std::vector<std::string>{"Interstitial is not ready yet.",
                                                          "HandleInterstitialOpened event received"}));
    EXPECT_FALSE(run.client().IsInterstitialAvailable());
    run.seconds(0.5);
    EXPECT_TRUE(run.client().IsInterstitialAvailable());
}

TEST_F(AdsTest, EveryAdEventIsLoggedWithItsOwnLine) {
    struct Case {
        const char* what;
        std::function<void(MenuRun&)> act;
        std::vector<std::string> lines;
    } cases[] = {
        {"banner click",
         [](MenuRun& run) { EXPECT_TRUE(run.click("AdCanvas/Banner")); },
         {"HandleAdOpened event received", "HandleAdLeftApplication event received", "HandleAdClosed event received"}},
        {"interstitial",
         [](MenuRun& run) {
             run.client().ShowInterstitial();
             run.frames(1);
             EXPECT_TRUE(run.click("AdCanvas/Card/Content"));
             // The wait lets the replacement requested by the show finish loading, which puts its
             // loaded line between leaving the application and closing the card.
             run.seconds(1);
             EXPECT_TRUE(run.click("AdCanvas/Card/Close"));
         },
         {"HandleInterstitialOpened event received", "HandleInterstitialLeftApplication event received",
          "HandleInterstitialLoaded event received.", "HandleInterstitialClosed event received"}},
        {"rewarded video",
         [](MenuRun& run) {
             // The menu run starts without a rewarded video, so one has to be requested and given
             // time to load before it can be shown.
             run.client().RequestVideoAd();
             run.seconds(0.5);
             EXPECT_TRUE(run.client().IsVideoAvailable());
             run.client().showVideoAd();
             run.frames(1);
             EXPECT_TRUE(run.click("AdCanvas/Card/Content"));
             run.seconds(2);
         },
         {"HandleVideoAdLoaded event received.", "HandleVideoAdOpened event received",
          "HandleVideoAdApplication event received", "User rewarded with: ", "HandleVideoAdClosed event received"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sends the rewarded case's payout to the level unlock instead of the gold popup. The flag
        // is static and has to be set again by tests that want the other route.
        AdsManager::isUnLockLevel = true;
        MenuRun run;
        // Drops the load lines of start-up, so that the lists hold just what the action caused.
        run.engine().log().clear();
        c.act(run);
        run.seconds(1);
        EXPECT_EQ(clientLines(run), c.lines);
    }
}

TEST_F(AdsTest, FailedLoadsAreLoggedWithTheNetworksMessageAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        std::function<void(MenuRun&)> beforeStart;
        std::vector<std::string> lines;
    } cases[] = {
        {"no fill", {"ads.fillRate=0"}, {},
         {"HandleFailedToReceiveAd event received with message: No fill",
          "HandleInterstitialFailedToLoad event received with message: No fill",
          "HandleVideoAdFailedToLoad event received with message: No fill"}},
        {"bad units", {}, [](MenuRun& run) {
             // The ids have to change before the client starts, since it requests its banner and
             // interstitial then.
             run.client().androidBanner = "b";
             run.client().androidInterstitial = "i";
             run.client().androidVideoAd = "v";
         },
         {"HandleFailedToReceiveAd event received with message: Invalid ad unit id: \"b\"",
          "HandleInterstitialFailedToLoad event received with message: Invalid ad unit id: \"i\"",
          "HandleVideoAdFailedToLoad event received with message: Invalid ad unit id: \"v\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun run(c.sets, c.beforeStart);
        auto banner = run.client().bannerView;
        auto interstitial = run.client().currentInterstitial();
        run.client().RequestVideoAd();
        run.seconds(1);
        // The log is not cleared in this test, so the two start-up failures come first and the
        // video's failure last.
        EXPECT_EQ(clientLines(run), c.lines);
        // A failed load leaves the same banner and interstitial objects in place.
        EXPECT_EQ(run.client().bannerView, banner);
        EXPECT_EQ(run.client().currentInterstitial(), interstitial);
        EXPECT_FALSE(run.client().IsInterstitialAvailable());
        EXPECT_FALSE(run.active("AdCanvas/Banner"));
        // One request each for banner, interstitial and video.
        EXPECT_EQ(run.ads().simulatedNetwork().requests().size(), 3u);  // no retries
    }
}

TEST_F(AdsTest, ARewardedVideoPayoutReachesTheAdManagerOnceAndBeforeItsLogLine) {
    AdsManager::isUnLockLevel = true;
    MenuRun run;
    int level = run.profile().LastUnlockedLevel;
    // A second client becomes the instance and makes its own banner and interstitial.
    AdNetworkAds* first = &run.client();
    auto* second = run.world().CreateObject("SecondClient")->AddComponent<AdNetworkAds>();
    run.frames(1);
    EXPECT_EQ(AdNetworkAds::instance.get(), second);
    EXPECT_EQ(requestKinds(run), (std::vector<Kind>{Kind::Banner, Kind::Interstitial, Kind::Banner, Kind::Interstitial}));
    // Requests on both clients, and twice on the live one, would expose a payout forwarded more
    // than once: the level must rise by exactly 1.
    first->RequestVideoAd();
    second->RequestVideoAd();
    second->RequestVideoAd();
    const auto& requests = run.ads().simulatedNetwork().requests();
    EXPECT_EQ(requests.back().testDevices, std::vector<std::string>{"0123456789ABCDEF"});
    EXPECT_EQ(requests.back().adUnitId, "ca-app-pub-0000000000000000/1000000003");
    run.seconds(0.5);
    second->showVideoAd();
    run.seconds(3);
    EXPECT_EQ(run.profile().LastUnlockedLevel, level + 1);

    // With no level list open the payout logs its warning, and does so before the client's line.
    run.world().Destroy(run.find("LevelList"));
    run.frames(1);
    run.engine().log().clear();
    // The video shown above is used up, so the second payout needs a new request and time to load.
    second->RequestVideoAd();
    run.seconds(0.5);
    second->showVideoAd();
    run.seconds(3);
    // The first client (no longer the instance) only logs; the live one forwards, then logs.
    const auto& log = run.engine().log().entries();
    size_t warning = run.logIndex("AdsManager: no level list is open to unlock the next level");
    // The entry after the warning is read next, so it has to exist. Its being the direct neighbour
    // shows that the payout is forwarded before the client logs.
    ASSERT_LT(warning + 1, log.size());
    EXPECT_EQ(log[warning + 1].text, "User rewarded with: ");
    EXPECT_EQ(run.profile().LastUnlockedLevel, level + 1);
}

TEST_F(AdsTest, BannerShowAndHideOfTheClientTolerateAMissingBanner) {
    MenuRun run;
    run.client().HideBanner();
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
    run.client().ShowBanner();
    EXPECT_TRUE(run.active("AdCanvas/Banner"));
    // The banner is on the canvas when the client lets go of it, so the last check also requires
    // that releasing it takes it off the canvas.
    run.client().bannerView.reset();
    run.client().ShowBanner();
    run.client().HideBanner();
    run.frames(1);
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
}
