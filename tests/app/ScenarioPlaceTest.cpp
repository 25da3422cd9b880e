// The scenario command "place PATH X Y Z [EX EY EZ]": puts an object there (turned so), at rest.

#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "engine/physics/Rigidbody.h"
#include "support/GameRun.h"

// The gas is held first so that the car can have speed for place to take away. Of the angles 0 90
// 180, the 90 about y turns forward from +z to +x and the 180 about z brings up to -y. Sun is
// given no angles, which is the short form.
TEST(ScenarioPlace, PutsAVehicleThereTurnedAndAtRest) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("Race_Track_01", error)) << error;
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    auto script = ScenarioScript::parse("hold gas 2\nplace PlayerCar 4 1.5 30 0 90 180\nplace Sun 1 2 3\n", "p.hvs");
    ASSERT_EQ(runner.run(script), 0) << err.str();
    hv::GameObject* car = session->engine().world().findPath("PlayerCar");
    EXPECT_NEAR(hv::distance(car->transform().position(), {4, 1.5f, 30}), 0, 1e-4f);
    EXPECT_NEAR(car->transform().up().y, -1, 1e-4f);       // on its roof
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-4f);  // facing +x
    EXPECT_EQ(car->GetComponent<hv::Rigidbody>()->velocity().length(), 0);
    EXPECT_NEAR(hv::distance(session->engine().world().findPath("Sun")->transform().position(), {1, 2, 3}), 0, 1e-5f);
}

TEST(ScenarioPlace, MalformedPlacesNameTheLine) {
    // A place takes three numbers or six: the first text lacks Z, the second stops after one angle
    // of three, and the third has a word for Y.
    for (const char* text : {"place A 1 2", "place A 1 2 3 4", "place A 1 two 3"}) {
        try {
            ScenarioScript::parse(text, "p.hvs");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("p.hvs:1:"), std::string::npos) << e.what();
        }
    }
}
