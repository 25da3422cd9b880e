// The race triggers: the route checker and the lap line counting the player's and the
// opponents' laps, and the end of the race at the lap after the last.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Time.h"
#include "mission/RaceSession.h"

namespace {

// Touches the race triggers in order: 'C' the route checker, 'L' the lap line.
void drive(RaceSession& race, const std::string& order) {
    // Each letter calls a trigger's enter handler directly with the player's body, so no simulated
    // time passes between touches. Anything other than 'C' goes to the lap line, so a mistyped
    // order string is not caught.
    for (char c : order) (c == 'C' ? race.routeCheck() : race.lapLine()).OnTriggerEnter(race.playerBody());
}

struct LapCase {
    const char* order;
    int laps;
    bool raceOver;
};

// GoogleTest finds this overload when it prints a parameter, so a failing case shows its order
// string. Without it the struct would be printed as raw bytes.
void PrintTo(const LapCase& c, std::ostream* os) { *os << c.order; }

class PlayerLaps : public ::testing::TestWithParam<LapCase> {};

// A crossing counts only if the route checker was touched since the last counted one. In "CLL", C
// arms the line, the first L counts lap 1 and disarms it, and the second L changes nothing.
TEST_P(PlayerLaps, CountOnlyCrossingsAfterTheRouteChecker) {
    RaceSession race;
    // The expected values in the table hold only for a two-lap level, so a different default stops
    // the case here instead of giving misleading failures below.
    ASSERT_EQ(race.levels().currentLevelsNumbersOfLaps, 2);
    drive(race, GetParam().order);
    EXPECT_EQ(race.levels().PlayerLaps, GetParam().laps);
    // The finish line keeps its own lap count beside the level's, and the two must agree after
    // every order in the table.
    EXPECT_EQ(race.finish().currentRountLaps, GetParam().laps);
    EXPECT_EQ(MConstants::isGameOver, GetParam().raceOver);
    EXPECT_EQ(race.activeAt("Canvas/Hud/Results"), GetParam().raceOver);
}

// The race ends when the count goes above the level's laps, not when it reaches them. With two
// laps, "CLCL" gives 2 and the race goes on, while "CLCLCL" gives 3 and ends it.
INSTANTIATE_TEST_SUITE_P(Race, PlayerLaps,
                         ::testing::Values(LapCase{"L", 0, false},        // no route checker yet
                                           LapCase{"CL", 1, false},       //
                                           LapCase{"CLL", 1, false},      // back over the line
                                           LapCase{"CLLLL", 1, false},    // back and forth
                                           LapCase{"CCL", 1, false},      //
                                           LapCase{"CLCL", 2, false},     // both laps, not yet over
                                           LapCase{"CLCLCL", 3, true}));  // the third counted crossing

TEST(RaceTriggers, RouteCheckerValidatesTheNextCrossingAndRemovesItsBarrier) {
    RaceSession race;
    EXPECT_FALSE(race.finish().isValidFinishLineCrossing);
    EXPECT_TRUE(race.activeAt("Levels/Level1/RouteCheck/Gate"));
    race.routeCheck().OnTriggerEnter(race.playerBody());
    EXPECT_TRUE(race.finish().isValidFinishLineCrossing);
    EXPECT_FALSE(race.activeAt("Levels/Level1/RouteCheck/Gate"));
    race.lapLine().OnTriggerEnter(race.playerBody());
    EXPECT_FALSE(race.finish().isValidFinishLineCrossing);
}

TEST(RaceTriggers, EveryLapTextShowsTheCountAndTheBannerComesUp) {
    RaceSession race;
    EXPECT_EQ(race.text("Canvas/Hud/Lap"), "0/2 Lap");
    // Raising the total after the first text was read shows that the label is rebuilt from the
    // level's current value at a crossing: "0/2" becomes "2/3".
    race.levels().currentLevelsNumbersOfLaps = 3;
    // A second lap label on the HUD.
    hv::GameObject* extra = race.world().CreateObject("LapCopy", race.find("Canvas/Hud"));
    // The HUD writes to each label in this list, so one added at run time has to receive the same
    // text as the original.
    HudMenuManager::instance->lapText.push_back(extra->AddComponent<hv::Text>());
    drive(race, "CLCL");
    EXPECT_EQ(race.text("Canvas/Hud/Lap"), "2/3 Lap");
    EXPECT_EQ(extra->GetComponent<hv::Text>()->text, "2/3 Lap");
    EXPECT_TRUE(race.activeAt("Canvas/Hud/LapBanner"));
    race.seconds(2.1);
    EXPECT_FALSE(race.activeAt("Canvas/Hud/LapBanner"));
}

TEST(RaceTriggers, TheLastLapEndsTheRaceWithTheEndTimeAndTheResults) {
    RaceSession race;
    // Moves the clock off zero, so an end time that was never written cannot pass the comparison
    // below.
    race.seconds(1);
    drive(race, "CLCLCL");
    // Driving the triggers does not advance the clock, so the time read here is still that of the
    // finishing crossing.
    EXPECT_FLOAT_EQ(race.levels().endTime, hv::Time::time());
    EXPECT_EQ(race.levels().PlayerPosition, 1);
    EXPECT_TRUE(race.finish().raceFinished());
    EXPECT_TRUE(race.activeAt("Canvas/Hud/Results"));
    EXPECT_EQ(race.text("Canvas/Hud/Results/Place"), "1/4 Pos");
    // The finishing crossing reads as the last lap.
    EXPECT_EQ(race.text("Canvas/Hud/Lap"), "2/2 Lap");
}

class FinishingPlace : public ::testing::TestWithParam<int> {};

// Opponents that finished before the player put the player behind them; only a first place wins.
TEST_P(FinishingPlace, IsOneMoreThanTheOpponentsThatFinishedBefore) {
    const int before = GetParam();
    RaceSession race;
    // Opponents need no route checker. Starting at lap 1, two crossings take them to 3, which is
    // above the two laps and so a finish. Those not driven below stay unfinished.
    for (int n = 1; n <= 3; ++n) race.opponent(n).lap = 1;
    for (int n = 1; n <= before; ++n)
        for (int crossing = 0; crossing < 2; ++crossing) race.lapLine().OnTriggerEnter(race.opponentBody(n));
    // Checked before the player drives, because the place is worked out from this count when the
    // player finishes. With 2 opponents ahead the place is 3 and the text "3/4 Pos".
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, before);
    drive(race, "CLCLCL");
    EXPECT_EQ(race.levels().PlayerPosition, before + 1);
    EXPECT_EQ(MConstants::isPlayerWin, before == 0);
    EXPECT_EQ(race.text("Canvas/Hud/Results/Place"), std::to_string(before + 1) + "/4 Pos");
}

INSTANTIATE_TEST_SUITE_P(Race, FinishingPlace, ::testing::Values(0, 1, 2, 3));

TEST(RaceTriggers, AnOpponentFinishesAtItsSecondCrossingAndCountsOnce) {
    RaceSession race;
    hv::OpponentCarController& car = race.opponent(2);
    car.lap = 1;
    // Keeps whatever value the car holds before finishing, so the test does not depend on which
    // value marks an unfinished car.
    const float unfinished = car.finishTime;
    race.lapLine().OnTriggerEnter(race.opponentBody(2));
    EXPECT_EQ(car.lap, 2);
    EXPECT_FALSE(car.inBrakeZone);
    EXPECT_EQ(car.finishTime, unfinished);
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, 0);

    // Separates the two crossings in time, so the finish time can only match if it was taken at
    // the second one.
    race.seconds(1);
    race.lapLine().OnTriggerEnter(race.opponentBody(2));
    const float finished = hv::Time::time();
    EXPECT_EQ(car.lap, 3);
    EXPECT_TRUE(car.inBrakeZone);
    EXPECT_FLOAT_EQ(car.finishTime, finished);
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, 1);

    // Round again: the lap counter rises, the finish stands.
    race.seconds(1);
    // The clock has moved on another second, so a finish time written again would differ from the
    // saved one, and a second count would show as 2.
    race.lapLine().OnTriggerEnter(race.opponentBody(2));
    EXPECT_EQ(car.lap, 4);
    EXPECT_FLOAT_EQ(car.finishTime, finished);
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, 1);
}

TEST(RaceTriggers, AnOpponentFinishingAfterThePlayerLeavesThePlaceAlone) {
    RaceSession race;
    hv::OpponentCarController& car = race.opponent(1);
    // One crossing short of finishing, so the single touch after the player's finish takes the car
    // to lap 3. It still gets its brake zone, but no longer adds to the count behind the player's
    // place.
    car.lap = 2;
    drive(race, "CLCLCL");
    race.lapLine().OnTriggerEnter(race.opponentBody(1));
    EXPECT_TRUE(car.inBrakeZone);
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, 0);
    EXPECT_EQ(race.levels().PlayerPosition, 1);
}

TEST(RaceTriggers, TheRouteCheckerAndStrayCollidersLeaveTheCountsAlone) {
    RaceSession race;
    hv::OpponentCarController& car = race.opponent(1);
    car.lap = 1;
    // An opponent must not arm the lap line for the player or open the gate, so both the flag and
    // the barrier are checked.
    race.routeCheck().OnTriggerEnter(race.opponentBody(1));
    EXPECT_EQ(car.lap, 1);
    EXPECT_FALSE(race.finish().isValidFinishLineCrossing);
    EXPECT_TRUE(race.activeAt("Levels/Level1/RouteCheck/Gate"));

    // A collider tagged as an opponent's with no opponent car above it.
    hv::GameObject* stray = race.world().CreateObject("Stray");
    // The tag alone makes the lap line treat this as an opponent, so the handler has to cope with
    // finding no car and leave both counts at zero.
    stray->setTag("AICarCollider");
    hv::Collider* collider = stray->AddComponent<hv::BoxCollider>();
    race.lapLine().OnTriggerEnter(*collider);
    EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, 0);
    EXPECT_EQ(race.levels().PlayerLaps, 0);
}

}  // namespace
