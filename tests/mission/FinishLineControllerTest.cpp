// The finish zone: parking after a valid crossing, the wrong-way finish without one, the zone's
// marker; and the hurdle creator, start hider and object repositioner placed beside it.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "kits/CarController.h"
#include "mission/HurdleCreator.h"
#include "mission/ObjectRepositioner.h"
#include "mission/RaceSession.h"
#include "mission/StartHider.h"

namespace {

// Checks how the finish zone chooses between parking and a lost mission, and how the props beside
// it behave. The choice rests on isValidFinishLineCrossing together with which of the player's two
// colliders enters. Most zone tests set that flag and call OnTriggerEnter or OnTriggerStay by
// hand; two drive the real car so that the route checker has to set it. driveOn works by writing
// the car's fields, so the gas stays on until the test ends.
struct ZoneSession : RaceSession {
    ZoneSession() : RaceSession("FinishZoneTest") {}
    FinishLineController& zone() { return *component<FinishLineController>("Levels/Level1/FinishZone"); }
    void driveOn() {
        auto* car = component<hv::CarController>("PlayerCar");
        car->canControl = true;
        car->gasInput = 1;
    }
};

TEST(FinishZone, AfterAValidCrossingShowsTheParkingProgressWithoutEndingTheMission) {
    ZoneSession s;
    ASSERT_EQ(FinishLineController::instance.get(), &s.zone());
    s.zone().isValidFinishLineCrossing = true;
    s.zone().OnTriggerEnter(s.playerBody());
    EXPECT_TRUE(s.activeAt("Canvas/Hud/Parking"));
    EXPECT_TRUE(MConstants::isGameOver);
    // Three seconds give a delayed results panel time to appear. Parking marks the game as over
    // but leaves the results closed.
    s.seconds(3);
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Results"));
}

TEST(FinishZone, TheWrongWayInWithoutAnExplosionEndsTheMissionAtOnceAsLost) {
    ZoneSession s;
    // Both flags start out true, so the checks below prove that the wrong-way finish clears them
    // and did not just find them false.
    MConstants::isPlayerWin = true;
    MConstants::isPassengerMissed = true;
    s.zone().OnTriggerEnter(s.playerTrigger());
    EXPECT_TRUE(s.activeAt("Canvas/Hud/Results"));
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_FALSE(MConstants::isPassengerMissed);
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Parking"));
}

// Each collider answers to its own check: the body parks, the trigger explodes.
TEST(FinishZone, EachCheckAnswersToItsOwnTag) {
    ZoneSession s;
    // Each half pairs a collider with the flag value it does not answer to: the body without a
    // valid crossing, then the trigger with one. Neither may open the results.
    s.zone().OnTriggerEnter(s.playerBody());
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Parking"));
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Results"));
    s.zone().isValidFinishLineCrossing = true;
    s.zone().OnTriggerEnter(s.playerTrigger());
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Results"));
}

TEST(FinishZone, TheMarkerGoesAfterTwoSecondsInTheZoneAfterAValidCrossing) {
    ZoneSession s;
    s.zone().isValidFinishLineCrossing = true;
    s.zone().OnTriggerEnter(s.playerBody());
    s.seconds(1.5);
    // The marker is taken away from OnTriggerStay, so it has to be called again after the time has
    // passed. At 1.5 s it stays; at 1.5 + 0.6 = 2.1 s it goes.
    s.zone().OnTriggerStay(s.playerBody());
    EXPECT_TRUE(s.activeAt("Levels/Level1/FinishZone/Cylinder"));
    s.seconds(0.6);
    s.zone().OnTriggerStay(s.playerBody());
    EXPECT_FALSE(s.activeAt("Levels/Level1/FinishZone/Cylinder"));
}

TEST(FinishZone, TheMarkerStaysWithoutAValidCrossing) {
    ZoneSession s;
    // Longer than the two seconds above, so it is the missing crossing and not the time that keeps
    // the marker.
    s.seconds(3);
    s.zone().OnTriggerStay(s.playerBody());
    EXPECT_TRUE(s.activeAt("Levels/Level1/FinishZone/Cylinder"));
}

// The real car driven straight into the zone, past the route checker: the wrong-way finish.
TEST(FinishZone, DrivingStraightInIsTheWrongWayFinish) {
    ZoneSession s;
    s.driveOn();
    s.seconds(8);
    EXPECT_TRUE(s.activeAt("Canvas/Hud/Results"));
    EXPECT_FALSE(MConstants::isPlayerWin);
    // The gate still standing shows that the car never touched the route checker on its way in.
    EXPECT_TRUE(s.activeAt("Levels/Level1/Gate"));
}

// Through the route checker first (the gate goes), then into the zone: parking.
TEST(FinishZone, DrivingThroughTheRouteCheckerFirstParks) {
    ZoneSession s;
    // Puts the car on the route checker and gives physics half a second to report the contact,
    // which sets the flag and removes the gate. The car then goes back to z 0 and drives in as in
    // the test before, so the flag is what changes the outcome.
    s.place("PlayerCar", {0, 0.05f, -12});
    s.seconds(0.5);
    EXPECT_TRUE(s.zone().isValidFinishLineCrossing);
    EXPECT_FALSE(s.activeAt("Levels/Level1/Gate"));
    s.place("PlayerCar", {0, 0.05f, 0});
    s.seconds(0.2);
    s.driveOn();
    s.seconds(8);
    EXPECT_TRUE(s.activeAt("Canvas/Hud/Parking"));
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(s.activeAt("Canvas/Hud/Results"));
}

TEST(RaceProps, HurdleCreatorParksACopyOfTheRivalWhereItStands) {
    ZoneSession s;
    auto* creator = s.component<HurdleCreator>("Levels/Level1/ParkedRival");
    ASSERT_NE(creator->created(), nullptr);
    hv::GameObject& copy = *creator->created();
    EXPECT_NE(&copy, s.find("Levels/Level1/RivalModel"));
    EXPECT_NE(copy.GetComponent<hv::OpponentCarController>(), nullptr);
    // Position and heading are compared with a tolerance, as the copy is a physics car and may
    // shift slightly.
    const hv::Vec3 at = copy.transform().position();
    EXPECT_NEAR(at.x, 12, 0.3);
    EXPECT_NEAR(at.z, 20, 0.3);
    EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1);
    // The repositioner on the same object must keep pointing at the original rival, not at the
    // parked copy.
    EXPECT_EQ(s.component<ObjectRepositioner>("Levels/Level1/ParkedRival")->enemy.get(), s.find("Levels/Level1/RivalModel"));
}

TEST(RaceProps, StartHiderGoesWhenThePlayerTouchesItOnly) {
    ZoneSession s;
    auto* hider = s.component<StartHider>("Levels/Level1/GridTape");
    // The player's trigger collider alone leaves the tape in place. Driving on brings the body
    // through it as well, and that hides it.
    hider->OnTriggerEnter(s.playerTrigger());
    EXPECT_TRUE(s.activeAt("Levels/Level1/GridTape"));
    s.driveOn();
    s.seconds(1.5);
    EXPECT_FALSE(s.activeAt("Levels/Level1/GridTape"));
}

}  // namespace
