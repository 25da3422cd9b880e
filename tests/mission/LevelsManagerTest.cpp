// The level catalogue: which content a scene switches on at its start, the race's laps from the
// player's rank, the intro cameras, the opponents' staggered start and the free-drive rule.

#include <gtest/gtest.h>

#include "kits/OpponentCarController.h"
#include "mission/Level.h"
#include "mission/LevelsManager.h"
#include "mission/MissionRun.h"
#include "mission/PlayerVehicleManager.h"
#include "mission/ReadyToGO.h"

namespace {

TEST(LevelsManager, SwitchesOnOnlyTheChosenLevel) {
    for (int chosen = 1; chosen <= 7; ++chosen) {
        MissionRun run(MissionStart::Level(chosen));
        // All seven levels are checked for each choice, so a level left on beside the chosen one
        // is caught as well as a chosen one left off.
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(run.activeAt("Levels/Level" + std::to_string(n)), n == chosen) << "level " << chosen << ", " << n;
        EXPECT_FALSE(run.activeAt("FreeDrive"));
        EXPECT_EQ(LevelsManager::instance.get(), run.component<LevelsManager>("Levels"));
    }
}

TEST(LevelsManager, FreeDriveSwitchesOnTheFreeDriveContentAndNoLevel) {
    // The level number is still set to 1 here; in free drive it must have no effect.
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE));
    EXPECT_TRUE(run.activeAt("FreeDrive"));
    for (int n = 1; n <= 7; ++n) EXPECT_FALSE(run.activeAt("Levels/Level" + std::to_string(n)));
}

TEST(LevelsManager, FreeDriveWithoutItsContentSwitchesOnNothing) {
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE));
    // The scene's own start has already switched the free-drive content on. So the reference is
    // cleared, the content is switched off by hand and Awake runs a second time: it must neither
    // bring the content back nor fall back to level 1, the number chosen.
    auto* m = run.component<LevelsManager>("Levels");
    ASSERT_NE(m, nullptr);
    m->freeMode = nullptr;
    run.find("FreeDrive")->SetActive(false);
    m->Awake();
    EXPECT_FALSE(run.activeAt("FreeDrive"));
    EXPECT_FALSE(run.activeAt("Levels/Level1"));
}

// A catalogue built in code under the running scene: its laps come from the profile's rank.
int lapsFor(MissionRun& run, std::vector<int> ranks, int sceneLaps = 2) {
    hv::GameObject* go = run.world().CreateObject("Catalogue");
    // The object stays inactive while its fields are filled, because the catalogue works out its
    // laps when it is switched on. Added to an active object, it would do so before the list and
    // the scene's laps were set.
    go->SetActive(false);
    auto* m = go->AddComponent<LevelsManager>();
    m->ranksList = std::move(ranks);
    m->currentLevelsNumbersOfLaps = sceneLaps;
    go->SetActive(true);
    // Read straight after the activation, with no frame in between: either an entry of the list or
    // `sceneLaps` unchanged.
    return m->currentLevelsNumbersOfLaps;
}

TEST(LevelsManager, LapsFollowTheRankBands) {
    // Ranks 1 and 2 take entry 0, ranks 3 to 5 entry 1, ranks 6 to 8 entry 3 and ranks from 9 on
    // entry 4. Rank 7, for example, gets 13 laps. The cases stand on both sides of each change of
    // band.
    struct Case {
        int rank, laps;
    } cases[] = {{1, 10}, {2, 10}, {3, 11}, {4, 11}, {5, 11}, {6, 13}, {7, 13}, {8, 13}, {9, 14}, {10, 14}, {25, 14}};
    MissionRun run(MissionStart::Level(1).withProfile());
    for (const Case& c : cases) {
        // Set before the catalogue is built, since the rank is read as it is switched on. A new
        // catalogue for each case lets one run serve them all.
        run.profile().Rank = c.rank;
        // Entry 2 (12) is never chosen.
        EXPECT_EQ(lapsFor(run, {10, 11, 12, 13, 14}), c.laps) << "rank " << c.rank;
    }
}

TEST(LevelsManager, ShortRankListsKeepTheScenesLaps) {
    MissionRun run(MissionStart::Level(1).withProfile());
    run.profile().Rank = 1;
    // Entry 0 exists and rank 1 would choose it, yet the laps stay at 2 and not 7: a list of two
    // is too short to be used at all.
    EXPECT_EQ(lapsFor(run, {7, 8}), 2);
    EXPECT_EQ(lapsFor(run, {}, 3), 3);
    // Three entries are enough for the lower bands; a band beyond the list keeps the scene's laps.
    EXPECT_EQ(lapsFor(run, {7, 8, 9}), 7);
    // Rank 9 needs entry 4, which a list of three does not have, so the laps stay at the 2 that
    // `lapsFor` sets by default.
    run.profile().Rank = 9;
    EXPECT_EQ(lapsFor(run, {7, 8, 9}), 2);
}

// A race level with laps of its own: its list stands in for the catalogue's, by the same bands;
// a level without one keeps the catalogue's.
TEST(LevelsManager, ALevelsOwnRankListSetsItsLaps) {
    struct Case {
        int rank;
        std::vector<int> levelRanks;
        int laps;
    } cases[] = {{1, {3, 4, 5, 6, 7}, 3}, {4, {3, 4, 5, 6, 7}, 4}, {7, {3, 4, 5, 6, 7}, 6}, {12, {3, 4, 5, 6, 7}, 7},
                 {1, {}, 1}, {7, {}, 4}};
    MissionRun run(MissionStart::Level(1).withProfile());
    for (const Case& c : cases) {
        run.profile().Rank = c.rank;
        hv::GameObject* race = run.world().CreateObject("OwnLaps");
        // Inactive at first, so that finding it active below shows that the catalogue switched it
        // on.
        race->SetActive(false);
        auto* level = race->AddComponent<Level>();
        level->ranksList = c.levelRanks;
        hv::GameObject* go = run.world().CreateObject("Catalogue");
        go->SetActive(false);
        auto* m = go->AddComponent<LevelsManager>();
        // Differs from the level's own list in each entry, so the laps tell which list was used:
        // at rank 7, entry 3 gives 6 from the level's list and 4 from this one.
        m->ranksList = {1, 2, 3, 4, 5};
        m->Levels = {hv::Handle<Level>(level)};
        go->SetActive(true);
        EXPECT_TRUE(race->activeSelf());
        EXPECT_EQ(m->currentLevelsNumbersOfLaps, c.laps) << "rank " << c.rank << ", own list " << c.levelRanks.size();
    }
}

TEST(LevelsManager, WithoutAProfileOwnerTheLapsStay) {
    // A run without `withProfile` has no PlayerDataController, so there is no rank to choose a
    // band by. The full list of five is then left unused, both in a catalogue built here and in
    // the scene's own.
    MissionRun run;
    EXPECT_EQ(PlayerDataController::Instance.get(), nullptr);
    EXPECT_EQ(lapsFor(run, {1, 2, 3, 4, 5}, 2), 2);
    EXPECT_EQ(run.component<LevelsManager>("Levels")->currentLevelsNumbersOfLaps, 2);
}

TEST(Level, ActiveCameraShowsOneIntroCamera) {
    MissionRun run(MissionStart::Level(4));
    Level* level = run.level();
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 4; ++k) {
        level->ActiveCamera(k);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(run.activeAt("Levels/Level4/Intro" + std::to_string(n)), n == k) << k << " " << n;
    }
    // The cameras count from 1, so 0 matches none of them and switches all four off.
    level->ActiveCamera(0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(run.activeAt("Levels/Level4/Intro" + std::to_string(n)));
}

// The race starts at GO: START runs the 3-2-1-GO countdown (1 s a step), then the intro cameras
// go and the opponents start one after another, 1.5 s apart, in list order.
TEST(Level, OpponentsStartOneAfterAnotherAtGo) {
    MissionRun run(MissionStart::Level(4));
    Level* level = run.level();
    ASSERT_NE(level, nullptr);
    auto enabled = [&](int n) {
        // A missing component counts as not enabled, so a wrong path fails the checks that expect
        // a started opponent instead of crashing the test.
        auto* c = run.component<hv::OpponentCarController>("Levels/Level4/Opponent" + std::to_string(n));
        return c && c->enabled();
    };
    run.pressStart();
    EXPECT_TRUE(ReadyToGO::countdownRunning());
    EXPECT_TRUE(run.activeAt("Levels/Level4/Intro1"));
    EXPECT_FALSE(enabled(1));
    ASSERT_TRUE(run.until([&] { return !ReadyToGO::countdownRunning(); }, 4));
    // The moment the countdown is seen to be over; the steps below are measured from it, not from
    // the press of START.
    const float go = hv::Time::time();
    EXPECT_NEAR(run.component<LevelsManager>("Levels")->startTime, go, 0.02);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(run.activeAt("Levels/Level4/Intro" + std::to_string(n)));
    // The starts are due 0, 1.5 and 3 s after GO. The samples lie 0.1 s to either side of the
    // later two, at 1.4 and 1.6 and at 2.9 and 3.1, so a start that comes too early fails as well
    // as one too late.
    struct Step {
        double at;
        bool one, two, three;
    } steps[] = {{0.1, true, false, false}, {1.4, true, false, false}, {1.6, true, true, false},
                 {2.9, true, true, false},  {3.1, true, true, true}};
    for (const Step& s : steps) {
        // Waits for a time since GO rather than a span since the last step, so rounding to whole
        // frames does not add up over the steps.
        run.until([&] { return hv::Time::time() - go >= s.at; }, 5);
        EXPECT_EQ(enabled(1), s.one) << s.at;
        EXPECT_EQ(enabled(2), s.two) << s.at;
        EXPECT_EQ(enabled(3), s.three) << s.at;
    }
    // The index has moved past the last of the three opponents, so none is left to start.
    EXPECT_EQ(level->nextOpponent(), 3);
}

TEST(Level, OtherLevelsStartAtOnceAndTheirStartTimeIsThePress) {
    MissionRun run(MissionStart::Level(1));
    // Lets time pass before the press, so that a start time taken when the scene loaded would
    // differ from one taken at the press.
    run.frames(30);
    const float before = hv::Time::time();
    run.pressStart();
    EXPECT_FALSE(ReadyToGO::countdownRunning());
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_NEAR(run.component<LevelsManager>("Levels")->startTime, before, 0.05);
}

TEST(Level, FreeDriveInTheProfileHidesTheOpponents) {
    for (int mode : {1, 2, 3}) {
        // What decides here is CurrentMode in the stored profile, not the mode the run is started
        // in: 1 hides the opponents, 2 and 3 leave them in the race.
        MissionRun run(MissionStart::Level(4).withProfile([&](PlayerDataSerializeable& p) { p.CurrentMode = mode; }));
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(run.activeAt("Levels/Level4/Opponent" + std::to_string(n)), mode != 1) << "mode " << mode;
    }
}

TEST(Level, TimesListHoldsTheOpponentsRaceTimesShortestFirst) {
    MissionRun run(MissionStart::Level(4));
    Level* level = run.level();
    ASSERT_NE(level, nullptr);
    // Start and finish of each opponent: 61 - 1 = 60, 52 - 2 = 50 and 70 - 3 = 67. The shortest
    // belongs to the second opponent, so list order alone would not pass.
    const float times[][2] = {{1, 61}, {2, 52}, {3, 70}};
    for (int n = 1; n <= 3; ++n) {
        auto* c = run.component<hv::OpponentCarController>("Levels/Level4/Opponent" + std::to_string(n));
        c->startTime = times[n - 1][0];
        c->finishTime = times[n - 1][1];
    }
    // A leftover entry that must be gone afterwards: the list is built anew, not added to.
    level->timesList = {99};
    level->setTimesList();
    EXPECT_EQ(level->timesList, (std::vector<float>{50, 60, 67}));
}

}  // namespace

namespace {

// Gathers the texts of the error entries in the order they were logged; warnings and plain
// messages are left out.
std::vector<std::string> errorsOf(MissionRun& run) {
    std::vector<std::string> out;
    for (const auto& e : run.engine().log().entries())
        if (e.level == hv::LogLevel::Error) out.push_back(e.text);
    return out;
}

TEST(LevelsManager, ALevelNumberTheSceneDoesNotHoldIsReported) {
    // A level the scene does hold logs no error, so the single one expected below comes from the
    // bad number.
    MissionRun fine(MissionStart::Level(1));
    EXPECT_TRUE(errorsOf(fine).empty());
    // Just below the first level, just above the last, and far beyond it.
    for (int number : {0, 8, 20}) {
        MissionRun run(MissionStart::Level(number));
        auto errors = errorsOf(run);
        ASSERT_EQ(errors.size(), 1u) << number;
        EXPECT_EQ(errors[0], "LevelsManager on Levels: Levels has no level " + std::to_string(number) +
                                 " (it lists 7); no level is switched on");
        // With no level switched on, no vehicle is spawned either, and the start has to get
        // through that without adding a second error.
        EXPECT_EQ(PlayerVehicleManager::instance->spawnedVehicle(), nullptr);
    }
}

}  // namespace
