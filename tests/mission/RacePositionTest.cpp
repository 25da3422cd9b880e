// The live race position on the HUD ("2/4 Pos": the player's place among all racers from laps
// and progress round the circuit) and the wrong-way warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kits/CarController.h"
#include "mission/OpponentRules.h"
#include "mission/RaceSession.h"
#include "mission/RaceStandings.h"

namespace {

std::string pos(int place) { return std::to_string(place) + "/4 Pos"; }

// Before GO nothing moves: racers placed by hand stay where they are put.
TEST(RacePosition, FollowsLapsAndProgressRoundTheCircuit) {
    RaceSession race;
    EXPECT_EQ(race.finish().livePlace(), 4);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(4));
    for (int n = 1; n <= 3; ++n) race.opponent(n).lap = 1;

    // Past the line without a counted crossing, between the first two opponents.
    race.place("PlayerCar", {-3, 0.05f, 9});
    race.seconds(0.2);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(3));

    // Back behind the line, then over it for a counted lap 1, and on ahead of everyone.
    race.place("PlayerCar", {-3, 0.05f, -1});
    race.seconds(0.2);
    race.routeCheck().OnTriggerEnter(race.playerBody());
    race.lapLine().OnTriggerEnter(race.playerBody());
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(4));
    race.place("PlayerCar", {-3, 0.05f, 40});
    race.seconds(0.2);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(1));

    // Opponent 3 comes round to the line and starts its second lap: a lap ahead of the player.
    race.place("Levels/Level1/Opponent3", {2, 0.05f, 0});
    race.seconds(0.1);
    race.place("Levels/Level1/Opponent3", {2, 0.05f, 3});
    race.seconds(0.2);
    EXPECT_EQ(race.opponent(3).lap, 2);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(2));
}

// The player and the opponents count laps by one rule: a racer on the grid behind the lap line
// begins lap 1 at its first crossing, one ahead of the line is on lap 1 from the start. So a
// rival behind the line is neither a lap ahead in the standings nor finishes a lap early.
TEST(RacePosition, EveryRacerCountsItsLapsByOneRule) {
    RaceSession race;
    struct Grid {
        const char* where;
        hv::Vec3 at;
        int startingLap;
        bool aheadOfPlayer;  // or level with it
    } grid[] = {
        {"behind the line, ahead of the player", {2, 0.05f, -8}, 0, true},
        {"ahead of the line", {2, 0.05f, 6}, 1, true},
        {"level with the player", {2, 0.05f, -14}, 0, false},
    };
    std::vector<hv::Handle<hv::OpponentCarController>> cars;
    for (int n = 1; n <= 3; ++n) {
        race.place("Levels/Level1/Opponent" + std::to_string(n), grid[n - 1].at);
        cars.push_back(&race.opponent(n));
    }
    race.frames(1);
    hv::WaypointCircuit& circuit = *race.component<hv::WaypointCircuit>("Circuit");
    RaceStandings standings;
    standings.begin(circuit, race.lapLine().transform().position(), cars);
    standings.trackPlayer(race.find("PlayerCar")->transform().position());
    for (int n = 1; n <= 3; ++n) {
        const Grid& g = grid[n - 1];
        SCOPED_TRACE(g.where);
        EXPECT_EQ(standings.startingLap(g.at), g.startingLap);
        // The opponent's own lap counter starts the same way.
        OpponentRules::onStarted(race.opponent(n));
        EXPECT_EQ(race.opponent(n).lap, g.startingLap);
        const float lead = standings.opponentScore(static_cast<size_t>(n - 1)) - standings.playerScore();
        if (g.aheadOfPlayer) {
            EXPECT_GT(lead, 1);
        } else {
            EXPECT_NEAR(lead, 0, 0.5f);
        }
    }
    EXPECT_EQ(standings.playerPlace(), 3);

    // The rival from behind the line and the player both cross it: both on lap 1 now, the rival
    // a few metres ahead, not a lap.
    race.place("Levels/Level1/Opponent1", {2, 0.05f, 1});
    standings.opponentCrossed(race.opponent(1));
    race.place("Levels/Level1/Opponent1", {2, 0.05f, 4});
    standings.trackPlayer({-3, 0.05f, 1});
    standings.playerCrossed();
    const float lead = standings.opponentScore(0) - standings.playerScore();
    EXPECT_GT(lead, 1);
    EXPECT_LT(lead, 5);

    // In a race of two laps it finishes at its third crossing, as the player does.
    race.levels().currentLevelsNumbersOfLaps = 2;
    race.opponent(1).lap = 0;
    for (int crossing = 1; crossing <= 3; ++crossing) {
        race.lapLine().OnTriggerEnter(race.opponentBody(1));
        EXPECT_EQ(race.levels().totalVehicleReachedBeforePlayer, crossing == 3 ? 1 : 0) << "crossing " << crossing;
    }
}

TEST(RacePosition, OpponentsTakenOutOfTheWorldAreLeftOut) {
    RaceSession race;
    EXPECT_EQ(race.finish().livePlace(), 4);
    race.find("Levels/Level1/Opponent1")->SetActive(false);
    race.find("Levels/Level1/Opponent3")->SetActive(false);
    race.seconds(0.1);
    EXPECT_EQ(race.finish().livePlace(), 2);
}

TEST(RacePosition, TheFinishingPlaceStaysOnTheLabels) {
    RaceSession race;
    for (int n = 1; n <= 3; ++n) race.opponent(n).lap = 2;
    race.lapLine().OnTriggerEnter(race.opponentBody(2));
    for (int lap = 0; lap < 3; ++lap) {
        race.routeCheck().OnTriggerEnter(race.playerBody());
        race.lapLine().OnTriggerEnter(race.playerBody());
    }
    EXPECT_EQ(race.levels().PlayerPosition, 2);
    race.seconds(1);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(2));
    EXPECT_EQ(race.text("Canvas/Hud/Results/Place"), pos(2));
}

// The real car overtakes the three on the first straight.
TEST(RacePosition, DrivingPastTheOpponentsTakesTheLead) {
    RaceSession race;
    race.startRace();
    auto* car = race.component<hv::CarController>("PlayerCar");
    int worst = 0;
    for (int i = 0; i < 600 && race.find("PlayerCar")->transform().position().z < 100; ++i) {
        car->gasInput = 1;
        race.frames(1);
        worst = std::max(worst, race.finish().livePlace());
    }
    EXPECT_EQ(worst, 4);
    EXPECT_EQ(race.finish().livePlace(), 1);
    EXPECT_EQ(race.text("Canvas/Hud/Position"), pos(1));
}

TEST(WrongWay, DrivingAgainstTheCircuitShowsTheWarningAndTurningRoundTakesItDown) {
    RaceSession race;
    race.startRace();
    race.place("PlayerCar", {-3, 0.05f, 60}, 180);
    race.seconds(0.3);
    race.input().keyDown(hv::KeyCode::UpArrow);
    race.seconds(0.8);
    EXPECT_FALSE(race.activeAt("Canvas/Hud/WrongWay"));
    race.seconds(1.5);
    EXPECT_TRUE(race.activeAt("Canvas/Hud/WrongWay"));
    EXPECT_TRUE(race.finish().wrongWayShown());

    race.place("PlayerCar", {-3, 0.05f, 60}, 0);
    race.seconds(1.5);
    EXPECT_FALSE(race.activeAt("Canvas/Hud/WrongWay"));
}

TEST(WrongWay, NoWarningBeforeTheStart) {
    RaceSession race;
    race.place("PlayerCar", {-3, 0.05f, 60}, 180);
    auto* car = race.component<hv::CarController>("PlayerCar");
    car->canControl = true;
    car->gasInput = 1;
    race.seconds(3);
    EXPECT_LT(race.find("PlayerCar")->transform().position().z, 50);
    EXPECT_FALSE(race.activeAt("Canvas/Hud/WrongWay"));
}

}  // namespace
