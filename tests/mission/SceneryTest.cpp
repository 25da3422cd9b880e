// The scenery components on the effects fixture (tests/data/mission/scenes/EffectsTest.json):
// the snowfall over the camera, the layer draw distances, the direction arrow, the scrolling
// sign and the scripted mover.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "kits/ChaseCamera.h"
#include "mission/CarMoveScript.h"
#include "mission/CheckPointController.h"
#include "mission/EffectsRun.h"
#include "mission/Helper.h"
#include "mission/scrollUv.h"
#include "state/MConstants.h"

namespace {

// The tolerance is a radius around the wanted point, not a limit for each axis, and a distance
// equal to it already fails.
void expectNear(hv::Vec3 got, hv::Vec3 want, float tolerance, const std::string& what) {
    EXPECT_LT((got - want).length(), tolerance) << what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
}

TEST(SnowController, TheSnowfallFollowsTheCameraAboveAndBehindTurnedWithItsHeadingOneFrameLate) {
    EffectsRun run("EffectsTest");
    // The chase camera moves the same transform, so it is switched off to keep the pose set below.
    run.component<hv::ChaseCamera>("MainCamera")->setEnabled(false);
    hv::Transform& camera = run.find("MainCamera")->transform();
    hv::Transform& snow = run.find("SnowFall")->transform();
    // The pitch of 20 is there to show that only the heading reaches the snowfall.
    camera.setPositionAndRotation({5, 2, 3}, hv::Quat::euler({20, 90, 0}));
    // The offset is 25 up and 7 back. With the old heading of 0, back is -z, so the camera at (5,
    // 2, 3) puts the snow at (5, 27, -4).
    run.frames(1);
    // The offset still in the snowfall's old axes (heading 0), its heading now the camera's.
    expectNear(snow.position(), {5, 27, -4}, 1e-3f, "first frame");
    EXPECT_NEAR(snow.eulerAngles().y, 90, 1e-2f);
    // Pitch and roll stay level although the camera looks down by 20 degrees; a full turn of 360
    // counts as 0.
    EXPECT_NEAR(std::fmod(snow.eulerAngles().x + 360, 360), 0, 1e-2f);
    EXPECT_NEAR(std::fmod(snow.eulerAngles().z + 360, 360), 0, 1e-2f);
    run.frames(1);
    // Heading 90: 7 units back is 7 units towards -x.
    expectNear(snow.position(), {-2, 27, 3}, 1e-3f, "second frame");
}

TEST(LayerCullingScript, Layers9And14HaveShortDrawDistancesAndEveryOtherLayerTheFarPlane) {
    EffectsRun run("EffectsTest");
    run.frames(1);
    auto* camera = run.component<hv::Camera>("MainCamera");
    // One entry for each of the 32 layers. This has to be an ASSERT, because the loop indexes all
    // of them.
    ASSERT_EQ(camera->layerCullDistances.size(), 32u);
    for (int layer = 0; layer < 32; ++layer) {
        // An entry of 0 means that the layer has no distance of its own and is drawn up to the
        // camera's far plane.
        float want = layer == 9 ? 100.0f : layer == 14 ? 150.0f : 0.0f;
        EXPECT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], want) << "layer " << layer;
    }
}

struct ArrowRun : EffectsRun {
    ArrowRun() : EffectsRun("EffectsTest") {
        // In mode 1, free drive, the arrow's whole object is switched off, which would leave
        // nothing to test.
        profile().CurrentMode = 0;  // a mission: the arrow stays
        arrow = component<Helper>("PlayerCar/Arrow");
        model = component<hv::MeshRenderer>("PlayerCar/Arrow/Model");
    }
    // Sets the target on the shared checkpoint controller, then runs one frame so that the arrow
    // has turned and shown or hidden itself before the caller checks it.
    void aimAt(const std::string& target) {
        CheckPointController::instance->targetCheckPoint = find(target);
        frames(1);
    }
    Helper* arrow = nullptr;
    hv::MeshRenderer* model = nullptr;
};

TEST(Helper, TheArrowHidesNearItsTargetAndShowsAgainForAFarNextTarget) {
    ArrowRun run;
    ASSERT_TRUE(run.arrow && run.model);
    run.aimAt("Targets/Near");  // about 6.6 units away, DistanceToHide 10
    // Only the model's renderer goes off. The arrow's own object stays active, so its component
    // keeps running and can show the model again for the next target.
    EXPECT_FALSE(run.model->enabled());
    run.aimAt("Targets/Far");
    EXPECT_TRUE(run.model->enabled());
    // It points at the far target, a little down from over the car.
    hv::Vec3 to = (run.find("Targets/Far")->transform().position() - run.arrow->transform().position()).normalized();
    expectNear(run.arrow->transform().forward(), to, 1e-3f, "forward");
    EXPECT_LT(run.arrow->transform().forward().y, 0);
}

TEST(Helper, DistanceToHideDecidesWhenTheArrowHides) {
    // The arrow shows only when the gap is greater than DistanceToHide: with 0 and a gap of 0 it
    // is hidden, with 0 and 0.5 it shows. The cases at 10 stay slightly off the limit on both
    // sides.
    struct Case {
        float distanceToHide;
        float gap;  // from the arrow to its target
        bool shown;
    } cases[] = {{0, 0, false}, {0, 0.5f, true}, {10, 9.9f, false}, {10, 10.2f, true}, {10, 60, true}};
    for (const Case& c : cases) {
        ArrowRun run;
        run.arrow->DistanceToHide = c.distanceToHide;
        hv::Transform& target = run.find("Targets/Near")->transform();
        // The target is placed from the arrow's own position, not the car's, so the distance
        // measured is exactly the gap, with no height difference added.
        target.setPosition(run.arrow->transform().position() + hv::Vec3{0, 0, c.gap});
        run.aimAt("Targets/Near");
        EXPECT_EQ(run.model->enabled(), c.shown) << c.distanceToHide << " " << c.gap;
    }
}

TEST(Helper, TheArrowKeepsItsHeadingWithoutATargetAndGoesAwayAtGameOver) {
    ArrowRun run;
    CheckPointController::instance->targetCheckPoint = nullptr;
    // A tilted start pose tells the two effects apart: the heading of 45 is kept while the pitch
    // of 30 and the roll of 10 are levelled out.
    run.arrow->transform().setEulerAngles({30, 45, 10});
    run.frames(1);
    EXPECT_NEAR(run.arrow->transform().eulerAngles().y, 45, 1e-2f);
    EXPECT_NEAR(run.arrow->transform().up().y, 1, 1e-4f);  // level
    MConstants::isGameOver = true;
    run.frames(1);
    // At game over the object itself is deactivated, unlike hiding near a target, which touches
    // only the renderer.
    EXPECT_FALSE(run.arrow->gameObject().activeSelf());
}

TEST(scrollUv, TheTextureScrollsOneWidthASecondAlongItsFirstAxisWithoutWrapping) {
    EffectsRun run("EffectsTest");
    auto* sign = run.component<hv::MeshRenderer>("Sign");
    auto* scroll = run.component<scrollUv>("Sign");
    run.seconds(1);
    hv::Vec2 offset = sign->material.GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 1, 1e-3f);
    EXPECT_NEAR(offset.y, 0, 1e-6f);
    run.seconds(1.5);
    // 1 + 1.5 = 2.5; an offset wrapped to one texture width would read 0.5 here.
    EXPECT_NEAR(sign->material.GetTextureOffset("_MainTex").x, 2.5f, 1e-3f);
    // Another texture property scrolls that one and leaves the main texture where it was.
    scroll->textureName = "_DetailTex";
    scroll->uvAnimationRate = {0, -2};
    // Half a second at -2 a second gives -1 along the second axis.
    run.seconds(0.5);
    EXPECT_NEAR(sign->material.GetTextureOffset("_MainTex").x, 2.5f, 1e-3f);
    EXPECT_NEAR(sign->material.GetTextureOffset("_DetailTex").y, -1, 1e-3f);
}

TEST(CarMoveScript, MoveForwardStopsTheAnimationAndDrivesToTheTargetUntilTwoUnitsShort) {
    EffectsRun run("EffectsTest");
    auto* mover = run.component<CarMoveScript>("Mover");
    auto* animator = run.component<hv::Animator>("Mover");
    hv::Transform& self = mover->transform();
    // An idle second first shows that the mover stays put until the button is clicked.
    run.seconds(1);
    EXPECT_FALSE(mover->moving());
    expectNear(self.position(), {20, 0, 0}, 1e-4f, "before");
    std::string why;
    ASSERT_TRUE(run.clickCentre(*run.find("bound:CarMoveScript.moveForward"), &why)) << why;
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(mover->moving());
    // Taken after the click, so that an animation still playing would move the body away from this
    // position during the drive.
    hv::Vec3 body = run.find("Mover/Body")->transform().localPosition();
    run.seconds(2);
    expectNear(self.position(), {20, 0, 10}, 0.1f, "after 2 s at 5 units a second");
    expectNear(run.find("Mover/Body")->transform().localPosition(), body, 1e-5f, "animation stopped");
    // More than enough time: from z 10 to the stop near z 38 are 28 units, which take 5.6 s at 5
    // units a second.
    run.seconds(10);
    EXPECT_FALSE(mover->moving());
    EXPECT_GT(self.position().z, 37.9f);
    EXPECT_LT(self.position().z, 38.1f);
}

}  // namespace
