/*
 * Runs the simulated ad network, the canvas that draws its ads and the video service inside a test
 * engine whose time moves only when a test asks for frames or seconds. A request is answered after
 * a delay from a worker thread, and the handlers run later on the frame loop, so a test must
 * advance the run before it looks at events or results. What is on screen and what counts as
 * loaded often changes at once, and the tests check that difference. The run is created before any
 * ad or video call.
 */
#include <gtest/gtest.h>

#include "AdTestRun.h"
#include "engine/core/SceneManager.h"
#include "engine/services/ads/AdCanvas.h"
#include "engine/services/ads/AdRequestBuilder.h"
#include "engine/services/ads/BannerView.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/VideoAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextMetrics.h"

using adtest::AdRun;
using adtest::EventRecorder;

namespace {

// The ids have the form the network accepts: "ca-app-pub-", sixteen digits, a slash and ten
// digits. One in another form would fail to load whatever the fill rate.
const char* kInterstitialUnit = "ca-app-pub-0000000000000000/1000000002";
const char* kRewardedUnit = "ca-app-pub-0000000000000000/1000000003";
const char* kBannerUnit = "ca-app-pub-0000000000000000/1000000001";

// The recorder is attached before the request is made, so no answer can be missed. Nothing has
// been answered on return: the caller has to advance the run first, and keeps the ad if it wants
// to show or query it.
std::shared_ptr<hv::InterstitialAd> loadInterstitial(AdRun& run, EventRecorder& events,
                                                     const std::string& unit = kInterstitialUnit) {
    auto ad = std::make_shared<hv::InterstitialAd>(unit);
    events.attach(run.ads(), *ad);
    ad->LoadAd(hv::AdRequestBuilder().Build());
    return ad;
}

// Shows of the video service and how they ended.
struct Results {
    std::vector<hv::ShowResult> got;
    // The callback holds a pointer to this object, which must therefore stay in place until the
    // show has ended. One object can serve several shows; their results are appended in order of
    // arrival.
    hv::ShowOptions options() {
        return {[this](hv::ShowResult r) { got.push_back(r); }};
    }
};

}  // namespace

// Time runs at 60 frames a second: a delay of 0.5 is 30 frames, so 29 pass in silence and the next
// one brings the answer, and a delay of 2 gives 119. Even a delay of 0 needs one frame, because
// answers are handed over by the frame loop.
TEST(SimulatedAdNetwork, LoadsAnswerAfterTheSettingsDelayWithTheSettingsFillRate) {
    struct Case {
        const char* fillRate;
        const char* delay;
        long framesBefore;  // frames that pass without an answer
        const char* answer;
    } cases[] = {
        {"1.0", "0.5", 29, "Loaded"},
        {"0.0", "0.5", 29, "FailedToLoad:No fill"},
        {"1.0", "2", 119, "Loaded"},
        {"1.0", "0", 0, "Loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("fill ") + c.fillRate + " delay " + c.delay);
        AdRun run({std::string("ads.fillRate=") + c.fillRate, std::string("ads.loadDelay=") + c.delay});
        run.frames(1);
        EventRecorder events;
        auto ad = loadInterstitial(run, events);
        run.frames(c.framesBefore);
        EXPECT_TRUE(events.seen.empty());
        EXPECT_FALSE(ad->IsLoaded());
        run.frames(1);
        EXPECT_EQ(events.seen, std::vector<std::string>{c.answer});
        EXPECT_EQ(ad->IsLoaded(), std::string(c.answer) == "Loaded");
    }
}

TEST(SimulatedAdNetwork, FillsComeFromItsOwnSeededSourceSoRunsRepeat) {
    // Each call builds a run of its own and turns its 40 answers into a string of '1' for filled
    // and '0' for not, so comparing two strings compares two complete runs.
    auto pattern = [](std::uint64_t seed) {
        AdRun run({"ads.fillRate=0.5"}, seed);
        std::vector<EventRecorder> events(40);
        std::vector<std::shared_ptr<hv::InterstitialAd>> ads;
        for (auto& e : events) ads.push_back(loadInterstitial(run, e));
        // The game's own random numbers do not move the ads' fills.
        hv::Random::Int(0, 100);
        run.seconds(1);
        std::string p;
        for (auto& a : ads) p += a->IsLoaded() ? '1' : '0';
        return p;
    };
    std::string first = pattern(3);
    EXPECT_EQ(pattern(3), first);
    EXPECT_NE(pattern(4), first);
    // At a fill rate of 0.5, 40 requests give 20 fills on average with a standard deviation of
    // about 3.2. The accepted 9 to 31 is wide enough for chance but rules out a rate stuck near 0
    // or 1.
    long filled = std::count(first.begin(), first.end(), '1');
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
}

TEST(SimulatedAdNetwork, AnswersArriveFromTheWorkerAndHandlersRunOnTheFrameLoop) {
    AdRun run;
    run.frames(1);
    EventRecorder events;
    auto ad = loadInterstitial(run, events);
    Results results;
    hv::VideoAdService::Initialize("7654321", true);
    // One second is longer than the load delay, so the interstitial's answer has arrived and the
    // rewarded placement is ready to show.
    run.seconds(1);
    hv::VideoAdService::Show("rewardedVideo", results.options());
    hv::AdCanvas* canvas = run.ads().existingCanvas();
    ASSERT_NE(canvas, nullptr);
    canvas->Skip();
    std::thread::id resultThread, resultOrigin;
    // Thread and origin are read inside the callback, because they describe the handler that is
    // running at that moment.
    hv::ShowOptions probe{[&](hv::ShowResult) {
        resultThread = std::this_thread::get_id();
        resultOrigin = run.ads().queue().currentOrigin();
    }};
    // This placement is never filled, so the show fails without a card. Its result must still take
    // the same way as a real one: posted by the worker, run on the frame loop.
    hv::VideoAdService::Show("elsewhere", probe);
    run.frames(1);

    const std::thread::id me = std::this_thread::get_id();
    const std::thread::id worker = run.ads().worker().threadId();
    // A default thread id stands for no thread. Without this check the comparisons with the
    // worker's id could hold although no worker was running.
    EXPECT_NE(worker, std::thread::id());
    EXPECT_NE(worker, me);
    ASSERT_EQ(events.seen, std::vector<std::string>{"Loaded"});
    EXPECT_EQ(events.threads[0], me);
    EXPECT_EQ(events.origins[0], worker);
    EXPECT_EQ(results.got, std::vector<hv::ShowResult>{hv::ShowResult::Skipped});
    EXPECT_EQ(resultThread, me);
    EXPECT_EQ(resultOrigin, worker);
}

TEST(SimulatedAdNetwork, UnitIdsOutOfTheNetworkFormatFailToLoad) {
    AdRun run;
    // The refused forms are an empty id, a wrong prefix, too few digits and a letter among the
    // last ten characters. The message quotes the id, so this failure can be told from "No fill".
    for (const char* unit : {"", "oops", "ca-app-pub-123/456", "ca-app-pub-0000000000000000/100000000x"}) {
        EventRecorder events;
        auto ad = loadInterstitial(run, events, unit);
        run.seconds(1);
        EXPECT_EQ(events.seen, std::vector<std::string>{std::string("FailedToLoad:Invalid ad unit id: \"") + unit + "\""});
    }
}

TEST(SimulatedAdNetwork, RequestsAreRecordedWithTheirTestDevices) {
    AdRun run;
    auto video = hv::RewardBasedVideoAd::Instance();
    EXPECT_EQ(video, hv::RewardBasedVideoAd::Instance());
    video->LoadAd(hv::AdRequestBuilder().AddTestDevice("0123456789ABCDEF").Build(), kRewardedUnit);
    EventRecorder events;
    loadInterstitial(run, events);
    // No frame has been run yet: requests are recorded when the load is called, not when it is
    // answered. That is also why the interstitial above need not be kept.
    const auto& r = run.ads().simulatedNetwork().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, hv::NetworkAd::Kind::RewardedVideo);
    EXPECT_EQ(r[0].adUnitId, kRewardedUnit);
    EXPECT_EQ(r[0].testDevices, std::vector<std::string>{"0123456789ABCDEF"});
    EXPECT_EQ(r[1].kind, hv::NetworkAd::Kind::Interstitial);
    EXPECT_TRUE(r[1].testDevices.empty());
}

TEST(AdCanvas, InterstitialCardOffersCloseOnlyAfterItsCountdownAndReportsEveryStep) {
    AdRun run;
    EventRecorder events;
    auto ad = loadInterstitial(run, events);
    run.seconds(1);
    // Drops the "Loaded" event, so that the lists below hold only what the show itself causes.
    events.clear();
    ad->Show();
    // Showing uses the ad up at once, before any frame has run; its events follow with the next
    // frame.
    EXPECT_FALSE(ad->IsLoaded());
    hv::AdCanvas* canvas = run.ads().existingCanvas();
    ASSERT_NE(canvas, nullptr);
    // Canvases with a higher order are drawn on top, so the card needs a large value to cover the
    // game's own canvases.
    EXPECT_GT(canvas->GetComponent<hv::Canvas>()->sortingOrder, 1000);
    EXPECT_TRUE(run.active("AdCanvas/Card"));
    EXPECT_FALSE(run.active("AdCanvas/Card/Close"));
    run.frames(1);
    EXPECT_EQ(events.seen, std::vector<std::string>{"Opening"});

    std::string why;
    // A click on the content counts as leaving the application but does not close the card, which
    // stays until Close is clicked.
    EXPECT_TRUE(run.click("AdCanvas/Card/Content", &why)) << why;
    run.frames(1);
    run.seconds(1);
    ASSERT_TRUE(run.active("AdCanvas/Card/Close"));
    EXPECT_TRUE(run.click("AdCanvas/Card/Close", &why)) << why;
    // The card disappears with the click itself, while the "Closed" event needs one more frame to
    // reach its handler.
    EXPECT_FALSE(run.active("AdCanvas/Card"));
    run.frames(1);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"Opening", "LeftApplication", "Closed"}));
    // Shown once: a second show does nothing.
    ad->Show();
    EXPECT_FALSE(run.active("AdCanvas/Card"));
}

TEST(AdCanvas, RewardedVideoPaysAtItsEndButNotWhenSkipped) {
    struct Case {
        bool skip;
        // The reward comes before "Closed", so a handler for the closing can already rely on it. A
        // skipped video closes without a reward.
        std::vector<std::string> events;
    } cases[] = {
        {false, {"Opening", "Rewarded:coins:10", "Closed"}},
        {true, {"Opening", "Closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip ? "skipped" : "watched");
        AdRun run;
        auto video = hv::RewardBasedVideoAd::Instance();
        EventRecorder events;
        events.attach(run.ads(), *video);
        video->LoadAd(hv::AdRequestBuilder().Build(), kRewardedUnit);
        run.seconds(1);
        events.clear();
        video->Show();
        run.frames(1);
        EXPECT_TRUE(run.active("AdCanvas/Card/Skip"));
        if (c.skip) {
            std::string why;
            EXPECT_TRUE(run.click("AdCanvas/Card/Skip", &why)) << why;
            run.frames(1);
        } else {
            // Two seconds cover the whole video, and the extra frame delivers the events posted at
            // its end.
            run.seconds(2);
            run.frames(1);
        }
        EXPECT_FALSE(run.active("AdCanvas/Card"));
        EXPECT_EQ(events.seen, c.events);
        EXPECT_FALSE(video->IsLoaded());
    }
}

TEST(BannerView, StripShowsWhileLoadedAndNotHiddenAndSurvivesSceneLoads) {
    AdRun run;
    auto banner = std::make_shared<hv::BannerView>(kBannerUnit, hv::AdSize::Banner(), hv::AdPosition::Top);
    EventRecorder events;
    events.attach(run.ads(), *banner);
    banner->LoadAd(hv::AdRequestBuilder().Build());
    run.frames(1);
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
    run.seconds(1);
    EXPECT_TRUE(run.active("AdCanvas/Banner"));
    // Hiding takes effect without a frame, and neither Hide nor Show raises an event: the list
    // checked further down has nothing between "Loaded" and the click.
    banner->Hide();
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
    banner->Show();
    std::string error;
    ASSERT_TRUE(run.engine().scenes().loadNow("AdsOther", error)) << error;
    run.frames(1);
    EXPECT_TRUE(run.active("AdCanvas/Banner"));
    // The old scene's root is gone, which proves that the scene was really replaced and that the
    // strip outlived it.
    EXPECT_EQ(run.find("Root"), nullptr);

    std::string why;
    EXPECT_TRUE(run.click("AdCanvas/Banner", &why)) << why;
    run.frames(1);
    // One click on the strip reports opening, leaving and closing together, as no card has to be
    // closed by the player.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"Loaded", "Opening", "LeftApplication", "Closed"}));
    // The strip belongs to the view: once the view is released, it is gone by the next frame
    // without a call to Hide.
    banner.reset();
    run.frames(1);
    EXPECT_FALSE(run.active("AdCanvas/Banner"));
}

TEST(SimulatedVideoAdService, FillsBothPlacementsOnceInitialisedAndRefillsAfterEachShow) {
    AdRun run;
    EXPECT_TRUE(hv::VideoAdService::isSupported());
    // An empty game id is logged and leaves the service off, but does not block it: the second
    // call with a proper id still succeeds.
    hv::VideoAdService::Initialize("", true);
    EXPECT_FALSE(hv::VideoAdService::isInitialized());
    EXPECT_TRUE(run.logged("Video ads: no game id is set; the video service stays off"));
    hv::VideoAdService::Initialize("7654321", true);
    EXPECT_TRUE(hv::VideoAdService::isInitialized());
    EXPECT_EQ(run.ads().simulatedVideo().gameId(), "7654321");
    EXPECT_FALSE(hv::VideoAdService::IsReady("rewardedVideo"));
    run.seconds(0.5);
    EXPECT_TRUE(hv::VideoAdService::IsReady("rewardedVideo"));
    EXPECT_TRUE(hv::VideoAdService::IsReady());
    EXPECT_FALSE(hv::VideoAdService::IsReady("elsewhere"));

    Results results;
    hv::VideoAdService::Show("rewardedVideo", results.options());
    // A show uses up the placement's fill at once. It is filled again half a second after the
    // video has ended, as the check further down shows.
    EXPECT_FALSE(hv::VideoAdService::IsReady("rewardedVideo"));
    EXPECT_TRUE(run.active("AdCanvas/Card"));
    run.seconds(2);
    run.frames(1);
    EXPECT_EQ(results.got, std::vector<hv::ShowResult>{hv::ShowResult::Finished});
    EXPECT_FALSE(run.active("AdCanvas/Card"));
    run.seconds(0.5);
    EXPECT_TRUE(hv::VideoAdService::IsReady("rewardedVideo"));

    // Not ready: the callback learns the show failed.
    hv::VideoAdService::Show("elsewhere", results.options());
    run.frames(1);
    EXPECT_EQ(results.got.back(), hv::ShowResult::Failed);
}

TEST(SimulatedVideoAdService, StaysOffWhenSettingsSayItIsNotSupported) {
    AdRun run({"videoAds.supported=false"});
    EXPECT_FALSE(hv::VideoAdService::isSupported());
    // The call is accepted without an error but has no effect, so game code may initialise the
    // service without asking first whether it is supported.
    hv::VideoAdService::Initialize("7654321", false);
    run.seconds(1);
    EXPECT_FALSE(hv::VideoAdService::isInitialized());
    EXPECT_FALSE(hv::VideoAdService::IsReady());
}

TEST(AdsNext, FixesHowTheNextShownAdEndsAndOnlyThatOne) {
    struct Case {
        hv::AdOutcome outcome;
        bool cardShown;
        double endsAfter;  // seconds until the result arrives
        hv::ShowResult result;
        std::vector<std::string> interstitialEvents;
    } cases[] = {
        {hv::AdOutcome::Finished, true, 2, hv::ShowResult::Finished, {"Opening", "Closed"}},
        {hv::AdOutcome::Skipped, true, 0, hv::ShowResult::Skipped, {"Opening", "Closed"}},
        {hv::AdOutcome::Failed, false, 0, hv::ShowResult::Failed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        AdRun run;
        hv::VideoAdService::Initialize("7654321", true);
        run.seconds(1);

        Results results;
        // The outcome must be set before the show it is meant for, and applies to that one alone:
        // the video shown next in this loop finishes normally.
        run.ads().forceNext(c.outcome);
        hv::VideoAdService::Show("rewardedVideo", results.options());
        EXPECT_EQ(run.active("AdCanvas/Card"), c.cardShown);
        if (c.cardShown) {
            // A video forced to finish offers no Skip button, so nothing can cut it short. One
            // forced to be skipped still has the button although it ends by itself.
            EXPECT_EQ(run.active("AdCanvas/Card/Skip"), c.outcome != hv::AdOutcome::Finished);
        }
        run.seconds(c.endsAfter);
        run.frames(2);
        EXPECT_EQ(results.got, std::vector<hv::ShowResult>{c.result});
        EXPECT_FALSE(run.active("AdCanvas/Card"));

        // The next video plays as usual.
        run.seconds(1);
        hv::VideoAdService::Show("video", results.options());
        run.seconds(2);
        run.frames(1);
        EXPECT_EQ(results.got.back(), hv::ShowResult::Finished);

        // The interstitial closes by itself after its countdown when finished, at once when skipped.
        EventRecorder events;
        auto ad = loadInterstitial(run, events);
        run.seconds(1);
        events.clear();
        // Set after the ad has loaded, so that it meets the show. A forced failure raises no event
        // and opens no card, yet the ad is used up all the same.
        run.ads().forceNext(c.outcome);
        ad->Show();
        run.seconds(1);
        run.frames(2);
        EXPECT_EQ(events.seen, c.interstitialEvents);
        EXPECT_FALSE(run.active("AdCanvas/Card"));
        EXPECT_FALSE(ad->IsLoaded());
    }
}

TEST(AdsNext, UnfilledWithdrawsWhatIsLoadedAndTheNextAnswersFindNoFill) {
    AdRun run;
    hv::VideoAdService::Initialize("7654321", true);
    EventRecorder events;
    auto ad = loadInterstitial(run, events);
    run.seconds(1);
    ASSERT_TRUE(ad->IsLoaded() && hv::VideoAdService::IsReady("rewardedVideo"));

    run.ads().forceNext(hv::AdOutcome::Unfilled);
    // No frame has run since the call: fills that were already there are withdrawn immediately,
    // for the interstitial and the video placements alike.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(hv::VideoAdService::IsReady("rewardedVideo"));
    EXPECT_FALSE(hv::VideoAdService::IsReady());
    auto next = loadInterstitial(run, events);
    auto after = loadInterstitial(run, events);
    run.seconds(0.5);
    // All three ads share one recorder. The first "Loaded" is from before the withdrawal, then the
    // first new request finds no fill and the second is filled, so the effect covers a single
    // interstitial answer.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"Loaded", "FailedToLoad:No fill", "Loaded"}));
    // The video service tries again after its delay.
    EXPECT_FALSE(hv::VideoAdService::IsReady("rewardedVideo"));
    // The video service spends a "No fill" of its own: its attempt at 0.5 seconds after the
    // withdrawal fails, and the one at 1.0 succeeds.
    run.seconds(0.5);
    EXPECT_TRUE(hv::VideoAdService::IsReady("rewardedVideo"));
    EXPECT_TRUE(hv::VideoAdService::IsReady());
}

TEST(AdSettings, AValueOfTheWrongKindIsReportedOnceByKeyAndTheDefaultUsed) {
    // The first value has the wrong type and the second is a number outside its range. Both are
    // handled alike: an error names the key, the accepted range and the value found, and the
    // default applies.
    AdRun run({"ads.fillRate=\"lots\"", "ads.loadDelay=-1"});
    EventRecorder events;
    auto a = loadInterstitial(run, events);
    // A second request reads the same settings again, yet each key may be reported only once in
    // the errors collected below.
    auto b = loadInterstitial(run, events);
    run.seconds(0.5);
    // Two fills after exactly half a second show that the defaults, a rate of 1 and a delay of
    // 0.5, are really in use and not merely named in the message.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"Loaded", "Loaded"}));
    std::vector<std::string> errors;
    for (const auto& e : run.engine().log().entries())
        if (e.level == hv::LogLevel::Error) errors.push_back(e.text);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "settings ads.fillRate: expected a number from 0 to 1, found \"lots\"; using 1",
                          "settings ads.loadDelay: expected a number from 0 to 3600, found -1; using 0.5",
                      }));
}

// The banner's label fits its strip on one line: as it is where it does, else smaller, else with
// the middle of the ad unit id left out (measured here by the headless estimate of the font).
TEST(AdCanvas, TheBannerLabelFitsItsStripOnOneLine) {
    struct Case {
        std::string label;
        int fontSize;   // 0: shortened, at the smallest size
    } cases[] = {
        {"Test Ad  ca-app-pub-1/2", hv::AdCanvas::kBannerFontSize},
        {"Test Ad  ca-app-pub-0000000000/0000001", 13},
        {std::string("Test Ad  ") + kBannerUnit, 0},
        {"Test Ad  ca-app-pub-000000000000000000000000000000000000000000/1", 0},
    };
    // The padding is taken off on both sides, which leaves the width the text may fill at scale 1.
    const float room = hv::AdCanvas::kBannerWidth - 2 * hv::AdCanvas::kBannerPadding;
    for (const Case& c : cases)
        for (float scale : {1.0f, 0.84f, 0.75f, 0.5f}) {
            SCOPED_TRACE(c.label + " at scale " + std::to_string(scale));
            hv::AdCanvas::BannerLabel got = hv::AdCanvas::fitBanner(c.label, scale);
            // The returned size is unscaled, so text and room are both multiplied by the scale
            // before they are compared. The 0.01 allows for float rounding.
            EXPECT_LE(hv::TextMetrics::width(got.text, static_cast<float>(got.fontSize) * scale, false), room * scale + 0.01f);
            if (c.fontSize) {
                EXPECT_EQ(got.text, c.label);
                // The same size is expected at each of the four scales, so a label must not change
                // size or be shortened merely because the screen is smaller.
                EXPECT_EQ(got.fontSize, c.fontSize);
            } else {
                EXPECT_EQ(got.fontSize, hv::AdCanvas::kBannerMinFontSize);
                // The start and the end of the id stay: "Test Ad  ca-app-pub-0000...0001".
                EXPECT_EQ(got.text.rfind("Test Ad  ca-app-pub-", 0), 0u) << got.text;
                EXPECT_NE(got.text.find("..."), std::string::npos) << got.text;
                EXPECT_EQ(got.text.back(), c.label.back()) << got.text;
            }
        }
}
