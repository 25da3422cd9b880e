// The layer matrix as the game sets it: the setting "physics.ignoreLayerCollisions" when the
// physics starts, and Physics::IgnoreLayerCollision at run time.

#include <gtest/gtest.h>

#include "PhysicsComponentFixture.h"
#include "engine/physics/Physics.h"
#include "engine/services/EngineError.h"

namespace hv::test {
namespace {

class LayerSetting : public PhysicsComponentTest {
protected:
    // The Crate (layer 8) and the Ball (layer 0) dropped on the Ground (layer 9) for two seconds.
    void drop(const nlohmann::json& ignored) {
        engine->services().settings.setValue("physics.ignoreLayerCollisions", ignored);
        load("Layers");
        steps(100);
    }
    float height(const char* path) { return object(path).transform().position().y; }
};

TEST_F(LayerSetting, IgnoredPairsFromTheSettingsPassThrough) {
    drop({{8, 9}, {0, 4}});
    EXPECT_LT(height("Crate"), -5);
    EXPECT_NEAR(height("Ball"), 0.5f, 0.02f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
}

TEST_F(LayerSetting, WithoutTheSettingEverythingCollides) {
    load("Layers");
    steps(100);
    EXPECT_NEAR(height("Crate"), 0.5f, 0.02f);
    EXPECT_NEAR(height("Ball"), 0.5f, 0.02f);
}

struct BadCase {
    const char* name;
    const char* value;  // as written in a settings file
    const char* message;
};

// A bad entry is named in the log and left out; the good ones still count.
TEST_F(LayerSetting, BadEntriesAreNamedAndLeftOut) {
    const BadCase cases[] = {
        {"NotAList", R"("8,9")", "settings: physics.ignoreLayerCollisions: expected a list of layer pairs"},
        {"LayerTooHigh", "[[8, 9], [3, 32]]", "settings: physics.ignoreLayerCollisions[1]: expected two layers 0..31"},
        {"NotAPair", "[[8, 9], [3]]", "settings: physics.ignoreLayerCollisions[1]: expected two layers 0..31"},
        {"NotNumbers", R"([["a", "b"], [8, 9]])", "settings: physics.ignoreLayerCollisions[0]: expected two layers"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();  // a fresh engine, so the physics reads the setting anew
        engine = std::make_unique<Engine>(EngineOptions{
            .headless = true, .assetsDir = HV_TEST_DATA "/physics", .dataDir = dataDir, .seed = 1});
        engine->log().setEcho(false);
        nlohmann::json value = nlohmann::json::parse(c.value);
        drop(value);
        EXPECT_TRUE(engine->log().contains(c.message));
        bool listed = value.is_array();
        EXPECT_EQ(height("Crate") < -5, listed) << "the good pair [8, 9] counts";
    }
}

TEST_F(LayerSetting, GameCodeChangesTheMatrixAtRunTime) {
    load("Layers");
    steps(100);
    Physics::IgnoreLayerCollision(0, 9);
    steps(50);
    EXPECT_LT(height("Ball"), -2);
    EXPECT_NEAR(height("Crate"), 0.5f, 0.02f);
    Physics::IgnoreLayerCollision(0, 9, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
    EXPECT_THROW(Physics::IgnoreLayerCollision(0, 40), EngineError);
}

}  // namespace
}  // namespace hv::test
