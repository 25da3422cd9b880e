// The race's start: the 3-2-1-GO countdown over the intro cameras, with the controls, the clock
// and the opponents released at GO, and the game's rules for each opponent as it starts.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Time.h"
#include "kits/TrafficCar.h"
#include "mission/OpponentRules.h"
#include "mission/RaceSession.h"

namespace {

// This test clicks START itself instead of calling startRace, because it has to note the time of
// the click and look at the scene during each countdown step.
TEST(RaceStart, TheCountdownRunsOverTheIntroCamerasAndGoReleasesTheRace) {
    RaceSession race;
    EXPECT_TRUE(race.activeAt("Canvas/MissionPanel"));
    hv::GameObject* start = race.lookup("bound:ReadyToGO.StartGame");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(race.clickAnywhere(*start));
    const float pressed = hv::Time::time();
    // One frame carries the click through, so each round below looks at a step just after it
    // begins: about 0, 1 and 2 s after START, with GO at about 3 s.
    race.frames(1);

    struct Step {
        const char* text;
        const char* camera;
    };
    const Step steps[] = {{"Three", "Intro1"}, {"Two", "Intro2"}, {"One", "Intro3"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_TRUE(race.activeAt(std::string("Canvas/Countdown/") + step.text));
        EXPECT_TRUE(race.activeAt(std::string("Levels/Level1/") + step.camera));
        EXPECT_FALSE(race.activeAt("Canvas/Controls/Gas"));
        EXPECT_FALSE(MConstants::isGameStarted);
        EXPECT_EQ(race.opponent(1).lap, 0);
        EXPECT_EQ(race.levels().startTime, 0);
        race.seconds(1);
    }
    // GO: the controls, the clock and the first opponent; the cameras are down.
    EXPECT_TRUE(race.activeAt("Canvas/Countdown/Go"));
    EXPECT_TRUE(race.activeAt("Canvas/Controls/Gas"));
    EXPECT_TRUE(MConstants::isGameStarted);
    const float go = race.levels().startTime;
    EXPECT_NEAR(go, pressed + 3, 0.05);
    for (const char* camera : {"Intro1", "Intro2", "Intro3", "Intro4"})
        EXPECT_FALSE(race.activeAt(std::string("Levels/Level1/") + camera)) << camera;
    // Long enough for the last opponent, which is released 3 s after GO.
    race.seconds(3.2);
    EXPECT_FALSE(race.activeAt("Canvas/Countdown/Go"));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(race.opponent(n).lap, 1);
        // Opponents leave 1.5 s apart in the order of their numbers: the first at GO, the second
        // at GO + 1.5 s and the third at GO + 3 s.
        EXPECT_NEAR(race.opponent(n).startTime, go + (n - 1) * 1.5f, 0.05);
    }
}

TEST(RaceStart, EachOpponentStartsWithAStandInRaceTimeOf800To999Seconds) {
    RaceSession race;
    race.startRace();
    // startRace ends about 0.2 s after GO, and the third opponent starts only 3 s after GO, so
    // without this wait its times would not be set yet.
    race.seconds(3.2);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const hv::OpponentCarController& car = race.opponent(n);
        const float span = car.finishTime - car.startTime;
        EXPECT_GE(span, OpponentRules::kUnfinishedMin);
        EXPECT_LE(span, OpponentRules::kUnfinishedMax);
        EXPECT_NEAR(span, std::round(span), 1e-3);
    }
}

TEST(RaceStart, TheRaceIsRunWithoutTheScenesTraffic) {
    RaceSession race;
    race.startRace();
    race.seconds(2);
    // The traffic object stays in the scene and is only inactive; find must still return it, since
    // the result is dereferenced.
    EXPECT_FALSE(race.find("TrafficSystem")->activeSelf());
    int cars = 0;
    race.world().forEachObject([&](hv::GameObject& g) {
        if (g.GetComponent<hv::TrafficCar>()) ++cars;
        return true;
    });
    EXPECT_EQ(cars, 0);
}

TEST(RaceStart, WithoutAProfileTheOpponentsKeepTheirTopSpeed) {
    RaceSession race;
    race.startRace();
    race.seconds(3.2);
    EXPECT_EQ(race.opponent(1).topSpeed, 60);
    EXPECT_EQ(race.opponent(3).topSpeed, 50);
}

struct SpeedCase {
    float top;
    int rank;
    float raised;
};

// googletest finds this through the namespace of SpeedCase and names a failing case as "100 at
// rank 3" instead of dumping its bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.top << " at rank " << c.rank; }

class RankedTopSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(RankedTopSpeed, RisesATenthPerRankUpTo200) {
    EXPECT_FLOAT_EQ(OpponentRules::rankedTopSpeed(GetParam().top, GetParam().rank), GetParam().raised);
}

// The tenth is taken from the starting speed and does not compound: 60 at rank 5 gives 60 + 5 * 6
// = 90. The last three cases meet the cap: 100 at rank 10 reaches 200 exactly, rank 15 would give
// 250 and 190 at rank 1 would give 209.
INSTANTIATE_TEST_SUITE_P(Race, RankedTopSpeed,
                         ::testing::Values(SpeedCase{100, 0, 100}, SpeedCase{100, 1, 110}, SpeedCase{100, 3, 130},
                                           SpeedCase{60, 5, 90}, SpeedCase{100, 10, 200}, SpeedCase{100, 15, 200},
                                           SpeedCase{190, 1, 200}));

}  // namespace
