// Scenario scripts read speeds from the nearest rigid body.

#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "support/GameRun.h"

namespace {

TEST(PhysicsSpeedScript, SpeedConditionsAndReportsReadTheRigidBody) {
    TempDir dir;
    auto session = makeSession(dir.path, std::string(HV_TEST_DATA) + "/physics");
    std::string error;
    ASSERT_TRUE(session->loadScene("Bodies", error)) << error;
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    // Half a second of free fall: 25 steps of 0.02 s at 9.81 m/s².
    EXPECT_EQ(runner.run(ScenarioScript::parse("frames 30\nexpect speed Crate > 4.9\nreport Crate\n", "s.hvs")), 0)
        << err.str();
    EXPECT_NE(out.str().find("speed 4.905"), std::string::npos) << out.str();
    EXPECT_EQ(runner.run(ScenarioScript::parse("expect speed Ground > 0\n", "g.hvs")), 1);
    EXPECT_NE(err.str().find("Ground has no rigid body"), std::string::npos) << err.str();
}

}  // namespace
