/*
 * Checks how AdsManager picks between the video service and the network client's interstitial, and
 * what it does with the outcome of a rewarded video. Most tests start a menu run with a chosen
 * readiness of both sources, call the manager, and then look at the ad card, the popups, the log
 * and the profile in memory and in storage. The pacing counters, the reward flags and the instance
 * pointers are static and thus shared between runs, so their values at the moment of a call
 * matter. Comparing the interstitial object before and after a call shows whether a fresh one was
 * requested.
 */
#include <thread>

#include "AdsTestGame.h"
#include "engine/services/ads/AdCanvas.h"
#include "engine/core/SceneManager.h"
#include "engine/services/ads/BannerView.h"

using adtest::AdsTest;
using adtest::MenuRun;
using adtest::readiness;
using S = SubMenuNames;

// After a mission, a ready video counts when count is even, and a loaded interstitial counts
// either way. With count 3 and only the video ready the answer is therefore false, while the menu,
// at menuCount 2, still accepts that video.
TEST_F(AdsTest, PacingTestsFollowTheVideoTheInterstitialTheGatesAndTheFirstTimePass) {
    struct Case {
        bool video, interstitial;
        int count, menuCount;
        bool gameplay, menu;
    } cases[] = {
        {true, true, 2, 2, true, true},
        {false, true, 2, 2, true, false},   // the menu test only asks the interstitial every third time
        {false, true, 2, 3, true, true},
        {false, false, 2, 3, false, false},
        {true, false, 3, 2, false, true},   // an odd count skips the video after a mission
        {true, true, 3, 2, true, true},
        {false, false, 2, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "video " << c.video << " interstitial " << c.interstitial << " count "
                                        << c.count << " menuCount " << c.menuCount);
        MenuRun run({}, readiness(c.video, c.interstitial));
        // Stops the case if the run did not reach the wanted readiness, since the answers below
        // would then prove nothing.
        ASSERT_EQ(hv::VideoAdService::IsReady(), c.video);
        ASSERT_EQ(run.interstitialLoaded(), c.interstitial);
        // Set once the run exists, so that nothing done during start-up can change the counters
        // the case relies on.
        AdsManager::count = c.count;
        AdsManager::menuCount = c.menuCount;
        EXPECT_EQ(run.manager().isGamePlayAdReadyToShow(), c.gameplay);
        // Without this the menu question would be answered by the first-time pass, which returns
        // false whatever is ready.
        run.profile().isNotFirstTime = true;
        EXPECT_EQ(run.manager().isMenuAdReadyToShow(), c.menu);
        EXPECT_EQ(run.manager().isAdReady(), c.video);
    }
}

TEST_F(AdsTest, TheFirstMenuAdChanceAfterInstallationPassesWithoutAnAdAndIsStored) {
    // Asking whether an ad is ready and trying to show one each use up the pass, so both ways in
    // are tried on a profile that still has it.
    for (bool viaShow : {false, true}) {
        SCOPED_TRACE(viaShow ? "showMenuInterstitial" : "isMenuAdReadyToShow");
        MenuRun run;
        ASSERT_FALSE(run.profile().isNotFirstTime);
        if (viaShow) run.manager().showMenuInterstitial();
        else EXPECT_FALSE(run.manager().isMenuAdReadyToShow());
        EXPECT_FALSE(run.active("AdCanvas/Card"));
        // Read from storage and not from memory, because a pass that was only marked in memory
        // would be granted again after a restart.
        EXPECT_TRUE(run.stored().isNotFirstTime);
        // The pass is used up: the next chance shows the ready video.
        EXPECT_TRUE(run.manager().isMenuAdReadyToShow());
        run.manager().showMenuInterstitial();
        EXPECT_TRUE(run.active("AdCanvas/Card"));
    }
}

TEST_F(AdsTest, MenuInterstitialFallsBackToTheNetworkAndAlwaysAsksForAFreshOne) {
    struct Case {
        bool interstitial;
        bool shown;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        MenuRun run({}, readiness(false, c.interstitial));
        run.profile().isNotFirstTime = true;
        // The interstitial object must change in both cases, even when the old one had not loaded.
        // This differs from RequestInterstitial, which leaves an unloaded one alone.
        auto before = run.client().currentInterstitial();
        run.manager().showMenuInterstitial();
        EXPECT_EQ(run.active("AdCanvas/Card"), c.shown);
        EXPECT_NE(run.client().currentInterstitial(), before);
        // The refusal line shows that the manager hands the call to the client without checking
        // first that an interstitial is loaded.
        EXPECT_EQ(run.logged("Interstitial is not ready yet."), !c.shown);
    }
}

TEST_F(AdsTest, AfterAMissionTheVideoOrElseTheInterstitialPlaysAndTheBannerHides) {
    struct Case {
        bool video, interstitial;
        bool cardShown;
        bool freshInterstitial;
    } cases[] = {
        {true, true, true, false},
        {false, true, true, true},
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "video " << c.video << " interstitial " << c.interstitial);
        MenuRun run({}, readiness(c.video, c.interstitial));
        ASSERT_TRUE(run.client().bannerView->IsShown());
        auto before = run.client().currentInterstitial();
        // Counting requests as well as comparing objects shows that a played video leaves the
        // interstitial untouched, and that showing the interstitial asks for exactly one
        // replacement.
        size_t requests = run.ads().simulatedNetwork().requests().size();
        run.manager().ShowPlacementAd();
        EXPECT_EQ(run.active("AdCanvas/Card"), c.cardShown);
        EXPECT_EQ(run.active("AdCanvas/Card/Skip"), c.video);  // videos play, interstitials close
        // The banner goes away in the third case too, where no ad is available and no card
        // appears.
        EXPECT_FALSE(run.client().bannerView->IsShown());
        EXPECT_FALSE(run.active("AdCanvas/Banner"));
        EXPECT_EQ(run.client().currentInterstitial() != before, c.freshInterstitial);
        EXPECT_EQ(run.ads().simulatedNetwork().requests().size(), requests + (c.freshInterstitial ? 1 : 0));
        // Unlike the menu path, this one does not ask the client to show an interstitial that has
        // not loaded.
        EXPECT_FALSE(run.logged("Interstitial is not ready yet."));
    }
}

TEST_F(AdsTest, PauseVideoPlaysOnlyWhenTheDefaultPlacementIsReady) {
    for (bool video : {true, false}) {
        MenuRun run({}, readiness(video, true));
        run.manager().ShowVideosAd();
        EXPECT_EQ(run.active("AdCanvas/Card"), video);
        // The interstitial is ready in both runs and must stay unused: a missing video is not
        // replaced by it here.
        EXPECT_TRUE(run.interstitialLoaded());
    }
}

TEST_F(AdsTest, BannerRequestsShowAndHideTheOneBannerAndToleratesItsAbsence) {
    MenuRun run;
    auto banner = run.client().bannerView;
    run.manager().RemoveBanner();
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
    run.manager().RequestBanner();
    EXPECT_TRUE(run.active("AdCanvas/Banner"));
    // The same object as at the start, so showing the banner again did not create a new one.
    EXPECT_EQ(run.client().bannerView, banner);
    // Without a banner, or without the client, the requests do nothing.
    run.client().bannerView.reset();
    run.manager().RemoveBanner();
    run.manager().RequestBanner();
    // Keeps the client so that the static instance can be put back after the calls made without
    // one.
    hv::Handle<AdNetworkAds> client = AdNetworkAds::instance;
    AdNetworkAds::instance = nullptr;
    run.manager().RequestBanner();
    run.manager().RequestInterstitial();
    run.manager().showNetworkInterstitial();
    // With no client there is no interstitial to count on, so a yes is acceptable only if the
    // video service is ready. A yes with no ready video fails.
    EXPECT_FALSE(run.manager().isGamePlayAdReadyToShow() && !hv::VideoAdService::IsReady());
    AdNetworkAds::instance = client;
    EXPECT_FALSE(run.active("AdCanvas/Card"));
}

TEST_F(AdsTest, RequestInterstitialReplacesOnlyALoadedOne) {
    for (bool loaded : {true, false}) {
        MenuRun run({}, readiness(true, loaded));
        auto before = run.client().currentInterstitial();
        size_t requests = run.ads().simulatedNetwork().requests().size();
        run.manager().RequestInterstitial();
        // A loaded interstitial is swapped for a new request. One that has not loaded stays, and
        // the request count stays with it.
        EXPECT_EQ(run.client().currentInterstitial() != before, loaded);
        EXPECT_EQ(run.ads().simulatedNetwork().requests().size(), requests + (loaded ? 1 : 0));
        // Showing the network interstitial needs a loaded one too, and asks for no other.
        before = run.client().currentInterstitial();
        run.seconds(1);
        // Taken from the run after the wait and not assumed, since whether the interstitial has
        // loaded by now depends on the readiness the run was given.
        bool nowLoaded = run.interstitialLoaded();
        run.manager().showNetworkInterstitial();
        EXPECT_EQ(run.active("AdCanvas/Card"), nowLoaded);
        EXPECT_EQ(run.client().currentInterstitial() != before, nowLoaded);
    }
}

TEST_F(AdsTest, RewardedVideoPaysTheLevelOrTheGoldPopupOnlyWhenFinished) {
    struct Case {
        bool unlockLevel;
        bool revive;
        hv::AdOutcome outcome;
        int levelGain;
        bool goldPopup;
        const char* line;
    } cases[] = {
        {true, false, hv::AdOutcome::Finished, 1, false, nullptr},
        {false, false, hv::AdOutcome::Finished, 0, true, nullptr},
        {false, true, hv::AdOutcome::Finished, 0, false, nullptr},
        {true, false, hv::AdOutcome::Skipped, 0, false, "Video was skipped."},
        {false, false, hv::AdOutcome::Skipped, 0, false, "Video was skipped."},
        {true, false, hv::AdOutcome::Failed, 0, false, "Video failed to show."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unlock " << c.unlockLevel << " revive " << c.revive << " outcome "
                                        << static_cast<int>(c.outcome));
        // The two flags choose the reward of a finished video: unlock pays a level, neither flag
        // opens the gold popup, and revive alone does neither. They are set before the run starts
        // and must hold until the payout reads them.
        AdsManager::isUnLockLevel = c.unlockLevel;
        AdsManager::isRevive = c.revive;
        MenuRun run;
        int level = run.profile().LastUnlockedLevel, selected = run.profile().currentSelectLevel;
        int gold = run.profile().PlayerGold;
        // Settles the outcome of the next ad in advance, so the case does not depend on clicks on
        // the card.
        run.ads().forceNext(c.outcome);
        run.manager().ShowRewardedAdd();
        run.seconds(3);
        EXPECT_EQ(run.profile().LastUnlockedLevel, level + c.levelGain);
        // The selected level moves on together with the unlocked one, so a gain of 1 raises both.
        EXPECT_EQ(run.profile().currentSelectLevel, selected + c.levelGain);
        if (c.levelGain) {
            EXPECT_EQ(run.stored().LastUnlockedLevel, level + 1);
        }
        EXPECT_EQ(run.popup(S::CONGRATS_POPUP), c.goldPopup);
        EXPECT_FALSE(run.popup(S::NO_VIDEO_POPUP));
        EXPECT_EQ(run.profile().PlayerGold, gold);  // the popup pays only when collected
        if (c.line) {
            EXPECT_TRUE(run.logged(c.line));
        }
        // The payout leaves the flag as it was. The next rewarded video takes the same route
        // unless the flag is set again.
        EXPECT_EQ(AdsManager::isUnLockLevel, c.unlockLevel);
        if (c.goldPopup) {
            std::string why;
            // Collecting adds 50, so 300 gold becomes 350, in memory and in storage. If the click
            // is refused, the reason is printed with the failure.
            ASSERT_TRUE(run.click("Canvas/Menu/Popups/CONGRATS_POPUP/Collect", &why)) << why;
            EXPECT_EQ(run.profile().PlayerGold, gold + 50);
            EXPECT_EQ(run.stored().PlayerGold, gold + 50);
        }
    }
}

TEST_F(AdsTest, NoRewardedVideoReadyOpensTheNoVideoPopupAndPaysNothing) {
    MenuRun run({}, readiness(false, true));
    AdsManager::isUnLockLevel = true;
    int level = run.profile().LastUnlockedLevel;
    run.manager().ShowRewardedAdd();
    // Waits as long as the tests that do play a video, so that a late payout would be noticed. The
    // interstitial is ready but must not stand in for the rewarded video.
    run.seconds(3);
    EXPECT_TRUE(run.popup(S::NO_VIDEO_POPUP));
    EXPECT_FALSE(run.active("AdCanvas/Card"));
    EXPECT_EQ(run.profile().LastUnlockedLevel, level);
    EXPECT_TRUE(AdsManager::isUnLockLevel);
}

TEST_F(AdsTest, APayoutCalledFromAnotherThreadRunsOnTheFrameLoop) {
    MenuRun run;
    int level = run.profile().LastUnlockedLevel;
    AdsManager::isUnLockLevel = false;
    // Each thread is joined before the checks, so the test itself has no race. Nothing may have
    // happened by then: the result is held back until the main loop runs a frame.
    std::thread([&] { run.manager().HandleShowResult(hv::ShowResult::Finished); }).join();
    std::thread([&] { run.manager().HandleShowResult(hv::ShowResult::Skipped); }).join();
    EXPECT_FALSE(run.popup(S::CONGRATS_POPUP));
    EXPECT_FALSE(run.logged("Video was skipped."));
    run.frames(1);
    EXPECT_TRUE(run.popup(S::CONGRATS_POPUP));
    EXPECT_TRUE(run.logged("Video was skipped."));

    // Changed only after the frame has dealt with the first results, so that the flag cannot turn
    // the gold popup above into a level unlock.
    AdsManager::isUnLockLevel = true;
    std::thread([&] { run.manager().networkRewardedAdCallBack(true); }).join();
    std::thread([&] { run.manager().networkRewardedAdCallBack(false); }).join();
    EXPECT_EQ(run.profile().LastUnlockedLevel, level);
    run.frames(1);
    // Of the two callbacks only the one with true pays, so the level rises by 1 and not by 2.
    EXPECT_EQ(run.profile().LastUnlockedLevel, level + 1);
}

TEST_F(AdsTest, StartsTheVideoServiceOnceWithTheGameIdAndSurvivesSceneLoads) {
    MenuRun run;
    EXPECT_TRUE(hv::VideoAdService::isInitialized());
    EXPECT_EQ(run.ads().simulatedVideo().gameId(), "7654321");  // the scene leaves it to the settings
    EXPECT_TRUE(run.ads().simulatedVideo().testMode());
    EXPECT_EQ(AdsManager::INTERSTITIAL_ID, "ca-app-pub-1111111111111111/1111111111");
    EXPECT_EQ(AdsManager::BANNER_ID, "ca-app-pub-2222222222222222/2222222221");
    EXPECT_EQ(AdsManager::Native_ID, "ca-app-pub-2222222222222222/2222222222");
    EXPECT_EQ(AdsManager::Zone_ID, "rewardedVideo");
    std::string error;
    // After the change of scene both instances must still be there, which shows that the manager
    // and the client outlive the scene they came from.
    ASSERT_TRUE(run.engine().scenes().loadNow("AdsOther", error)) << error;
    run.frames(1);
    ASSERT_NE(AdsManager::instance.get(), nullptr);
    ASSERT_NE(AdNetworkAds::instance.get(), nullptr);
    // A second manager becomes the instance and does not initialise the service again.
    hv::GameObject* second = run.world().CreateObject("SecondAds");
    auto* m = second->AddComponent<AdsManager>();
    // Given before the frame in which the new manager starts, so a second initialisation would
    // pick up this id. The service still reports 7654321 although the instance has moved to the
    // new manager.
    m->androidGameId = "1111111";
    run.frames(1);
    EXPECT_EQ(AdsManager::instance.get(), m);
    EXPECT_EQ(run.ads().simulatedVideo().gameId(), "7654321");
}
