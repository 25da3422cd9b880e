/*
 * Drives the promotion icon of small test scenes through real sessions: a controller draws a
 * random entry from the promotion list and shows its picture, and a click marks, saves, opens the
 * link and draws again. The list lives in the static PromoDataController and is mirrored in
 * Promodata.Gd, so the tests compare memory with disk. Draws come from the engine's seeded random
 * source, which makes each run repeatable and lets one test count the draws exactly.
 */
#include <gtest/gtest.h>

#include <set>

#include "monetisation/PromoClickController.h"
#include "monetisation/PromoCodec.h"
#include "monetisation/PromoDataController.h"
#include "engine/services/DataFile.h"
#include "engine/services/Random.h"
#include "support/GameRun.h"

namespace {

// Starts a session on the given scene and runs one frame, so the controller has made its first
// offer by the time a test looks. A failed start is only reported here, and the accessors below
// dereference what they find without checking, so they need a scene that holds these objects.
struct PromoRun : GameRun {
    explicit PromoRun(const std::string& scene, std::uint64_t seed = 0) {
        RunConfig c;
        c.assets = std::string(HV_TEST_DATA) + "/game";
        c.seed = seed;
        std::string error;
        EXPECT_TRUE(start(c, scene, error)) << error;
        session->frames(1);
    }
    hv::GameObject& icon() { return *world().findPath("Canvas/Menu/PromoHolder/Icon"); }
    hv::GameObject& menu() { return *world().findPath("Canvas/Menu"); }
    PromoClickController& controller() { return *world().FindObjectOfType<PromoClickController>(); }
    std::vector<PromoDataSerializeableScript>& list() { return *PromoDataController::Instance->playerData.PromoListList; }
    // Decodes the file on disk rather than the list in memory, which is how a test tells that a
    // change was really saved.
    PromoDataSrialized stored() {
        std::vector<std::uint8_t> b;
        std::string e;
        EXPECT_TRUE(hv::DataFile::read(data.file("Promodata.Gd"), b, e)) << e;
        return hv::decodePromo(b);
    }
    // Hiding and showing the menu makes the controller draw a new offer, as returning to the menu
    // does in play.
    void reshow() {
        menu().SetActive(false);
        menu().SetActive(true);
    }
};

}  // namespace

TEST(Promotion, FirstRunWritesTheSceneListUnclicked) {
    PromoRun run("PromoFour");
    auto stored = run.stored();
    ASSERT_TRUE(stored.PromoListList);
    std::vector<std::pair<int, std::string>> got;
    for (const auto& e : *stored.PromoListList) {
        got.emplace_back(e.Id, e.gameLink);
        EXPECT_FALSE(e.isPromoClicked);
    }
    // Two entries share Id 2 with different links. The click test relies on this pair at indexes 1
    // and 2.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, "https://example.org/one"},
                                                               {2, "https://example.org/two-a"},
                                                               {2, "https://example.org/two-b"},
                                                               {3, "https://example.org/three"}}));
    EXPECT_TRUE(run.icon().activeInHierarchy());
}

TEST(Promotion, ClickMarksEverySameIdEntrySavesOpensAndOffersAnother) {
    // Find a start where game 2 is offered.
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        // The seed decides the first offer, so starts are tried until one lands on game 2; other
        // seeds are skipped without a click.
        PromoRun run("PromoFour", seed);
        PromoDataSerializeableScript* offered = run.controller().currentPromo();
        ASSERT_NE(offered, nullptr);
        if (offered->Id != 2) continue;
        // Copied before the click, because the click moves the controller on to another offer.
        std::string link = offered->gameLink;
        EXPECT_EQ(run.icon().GetComponent<hv::Image>()->sprite, "promo_2");

        std::string why;
        ASSERT_TRUE(hv::UiEvents::click(run.world(), run.icon(), {1280, 720}, nullptr, &why)) << why;

        // Whichever of the two links was offered, both entries of game 2 are marked, and games 1
        // and 3 at indexes 0 and 3 stay open.
        EXPECT_TRUE(run.list()[1].isPromoClicked && run.list()[2].isPromoClicked);
        EXPECT_FALSE(run.list()[0].isPromoClicked || run.list()[3].isPromoClicked);
        auto stored = run.stored();
        EXPECT_TRUE((*stored.PromoListList)[1].isPromoClicked && (*stored.PromoListList)[2].isPromoClicked);
        EXPECT_EQ(run.session->engine().services().application.urlOpener().opened(), std::vector<std::string>{link});
        const auto& events = run.session->engine().services().analytics.sent();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().name, "PromoClicked");
        EXPECT_TRUE(events.back().params.empty());
        // From now on only games 1 and 3 come up.
        for (int i = 0; i < 30; ++i) {
            run.reshow();
            // With two of four entries clicked, all the draws of a showing can still miss; the
            // icon is then hidden and there is no offer to check.
            if (auto* p = run.controller().currentPromo(); p && run.icon().activeSelf()) {
                EXPECT_NE(p->Id, 2);
            }
        }
        return;
    }
    FAIL() << "no seed offered game 2";
}

TEST(Promotion, AllClickedHidesTheIconAfterFourTimesCountDraws) {
    PromoRun run("PromoFour", 7);
    for (auto& e : run.list()) e.isPromoClicked = true;
    // The same draws from a copy of the random source tell how many were made.
    hv::RandomSource expected = run.session->engine().services().random;
    run.controller().refreshPromoData();
    EXPECT_FALSE(run.icon().activeSelf());
    // Four entries times four gives 16 draws, each over the indexes 0 to 3. If refreshPromoData
    // made one draw more or fewer, the two sources would be out of step and their next values
    // would differ.
    for (int i = 0; i < 16; ++i) expected.range(0, 3);
    EXPECT_EQ(expected.next(), run.session->engine().services().random.next());
}

TEST(Promotion, OneUnclickedCanStayHiddenUntilTheMenuIsShownAgain) {
    PromoRun run("PromoFour");
    for (size_t i = 0; i < 3; ++i) run.list()[i].isPromoClicked = true;  // only game 3 is left
    bool sawHidden = false, sawShownAfterHidden = false;
    // Three of four entries are clicked, so one showing stays hidden with chance 0.75^16, about
    // 0.01. In 2000 showings some 20 hidden ones are expected, and the loop ends at the first
    // shown icon after one of them.
    for (int i = 0; i < 2000 && !sawShownAfterHidden; ++i) {
        run.reshow();
        if (!run.icon().activeSelf()) sawHidden = true;
        else {
            EXPECT_EQ(run.controller().currentPromo()->Id, 3);
            if (sawHidden) sawShownAfterHidden = true;
        }
    }
    EXPECT_TRUE(sawHidden) << "16 draws on clicked games happen about once in a hundred showings";
    EXPECT_TRUE(sawShownAfterHidden);
}

TEST(Promotion, EmptyListHidesTheIconAndAClickDoesNothing) {
    PromoRun run("PromoEmpty");
    EXPECT_FALSE(run.icon().activeSelf());
    // With an empty list there is no current offer, and PromoteGame has to return without opening
    // a link.
    run.controller().PromoteGame();
    EXPECT_TRUE(run.session->engine().services().application.urlOpener().opened().empty());
}

TEST(Promotion, ClickedFlagsSurviveARestart) {
    TempDir dir;
    {
        // The first session ends with this block, so the second one can only learn of the click
        // from the file.
        auto s = makeSession(dir.path, std::string(HV_TEST_DATA) + "/game");
        std::string e;
        ASSERT_TRUE(s->loadScene("PromoFour", e)) << e;
        s->frame();
        (*PromoDataController::Instance->playerData.PromoListList)[3].isPromoClicked = true;
        PromoDataController::Instance->Save();
    }
    auto s = makeSession(dir.path, std::string(HV_TEST_DATA) + "/game");
    std::string e;
    ASSERT_TRUE(s->loadScene("PromoFour", e)) << e;
    const auto& list = *PromoDataController::Instance->playerData.PromoListList;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].gameLink, "https://example.org/two-a");
    EXPECT_EQ(std::vector<bool>({list[0].isPromoClicked, list[1].isPromoClicked, list[2].isPromoClicked, list[3].isPromoClicked}),
              std::vector<bool>({false, false, false, true}));
    // This line is logged when an existing file is read, so the list came from disk and was not
    // rebuilt from the scene.
    EXPECT_TRUE(s->engine().log().contains("Path " + dir.path + "/Promodata.Gd"));
}
