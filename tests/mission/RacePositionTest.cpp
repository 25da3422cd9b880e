// The live race position on the HUD ("2/4 Pos": the player's place among all racers from laps
// and progress round the circuit) and the wrong-way warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kits/CarController.h"
#include "mission/RaceSession.h"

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
