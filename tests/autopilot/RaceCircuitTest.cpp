/*
 * Builds one world with two circuits and two levels, then asks for the race circuit while the
 * static level number changes. The answer is compared by component address, so a circuit of equal
 * shape would not pass.
 */
#include <gtest/gtest.h>

#include "autopilot/AutopilotDriver.h"
#include "kits/world/WorldFixture.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"

namespace {

class RaceCircuitTest : public hv::test::WorldFixture {
protected:
    void TearDown() override {
        // The level number is static and outlives the fixture's world; without the reset, a body
        // that ends early at level 2 would hand that number to the next test.
        MConstants::CurrentLevelNumber = 1;
        WorldFixture::TearDown();
    }
};

// Traffic stands before Loop, so simply taking the first circuit fails for level 2. Level numbers
// count from 1: 2 means the second entry, Race.
const char* kTwoCircuits = R"(
    {"name": "Traffic", "components": [{"type": "WaypointCircuit"}], "children": [
        {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 100]},
        {"name": "C", "position": [100, 0, 100]}]},
    {"name": "Loop", "components": [{"type": "WaypointCircuit"}], "children": [
        {"name": "A", "position": [500, 0, 0]}, {"name": "B", "position": [500, 0, 100]},
        {"name": "C", "position": [600, 0, 100]}]},
    {"name": "Levels", "components": [{"type": "LevelsManager", "Levels": [
        {"ref": "Levels/Plain", "component": "Level"}, {"ref": "Levels/Race", "component": "Level"}]}],
     "children": [
        {"name": "Plain", "components": [{"type": "Level"}]},
        {"name": "Race", "components": [{"type": "Level",
            "smartCarList": [{"ref": "Levels/Race/Rival", "component": "OpponentCarController"}]}],
         "children": [{"name": "Rival", "active": false, "components": [
            {"type": "OpponentCarController", "circuit": {"ref": "Loop", "component": "WaypointCircuit"}}]}]}]})";

}  // namespace

// A city has traffic circuits besides the race: the autopilot races on the loop the level's
// opponents drive, and without opponents on the scene's first circuit.
TEST_F(RaceCircuitTest, RacesOnTheCircuitOfTheLevelsOpponents) {
    place(kTwoCircuits);
    MConstants::CurrentGameMode = MConstants::LEVEL;
    MConstants::CurrentLevelNumber = 2;
    steps(1);
    const hv::WaypointCircuit* loop = object("Loop").GetComponent<hv::WaypointCircuit>();
    const hv::WaypointCircuit* traffic = object("Traffic").GetComponent<hv::WaypointCircuit>();
    EXPECT_EQ(AutopilotDriver::raceCircuit(world()), loop);
    // No step runs after this change, so the lookup has to follow the current number.
    MConstants::CurrentLevelNumber = 1;
    EXPECT_EQ(AutopilotDriver::raceCircuit(world()), traffic);
}
