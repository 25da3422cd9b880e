// FollowTarget: the offset in world axes or in the target's frame, looking at the target,
// smoothing that does not depend on the frame rate, the late-update phase, and no target.

#include <gtest/gtest.h>

#include "engine/animation/FollowTarget.h"
#include "support/EngineFixture.h"

namespace hv::test {
namespace {

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

class Following : public EngineFixture {
public:
    // A target at (10, 0, 0) turned 90 degrees right, and a follower at the origin facing +z.
    Following() {
        targetProbe = spawn("Target");
        target().setPositionAndRotation({10, 0, 0}, Quat::euler(0, 90, 0));
        follow = world().CreateObject("Follower")->AddComponent<FollowTarget>();
        follow->target = &targetProbe->gameObject();
        follow->offset = {0, 2, -5};
    }
    Transform& target() { return targetProbe->transform(); }
    Transform& follower() { return follow->transform(); }

    TestProbe* targetProbe = nullptr;
    FollowTarget* follow = nullptr;
};

TEST_F(Following, PlacesTheObjectAtTheOffsetInWorldAxesOrTheTargetsFrame) {
    struct Case {
        const char* name;
        bool followRotation, lookAtTarget;
        Vec3 position, forward;
    };
    const Case cases[] = {
        {"world axes", false, false, {10, 2, -5}, {0, 0, 1}},
        {"target's frame", true, false, {5, 2, 0}, {1, 0, 0}},
        {"world axes, looking", false, true, {10, 2, -5}, Vec3{0, -2, 5}.normalized()},
        {"target's frame, looking", true, true, {5, 2, 0}, Vec3{5, -2, 0}.normalized()},
    };
    for (const Case& c : cases) {
        follower().setPositionAndRotation({}, Quat::identity());
        follow->followRotation = c.followRotation;
        follow->lookAtTarget = c.lookAtTarget;
        frames(1);
        expectNear(follower().position(), c.position, c.name);
        expectNear(follower().forward(), c.forward, c.name);
    }
}

TEST_F(Following, SmoothingClosesTheSameGapWhateverTheFrameRate) {
    follow->offset = {0, 0, 0};
    follow->followRotation = true;
    follow->smoothing = 2;
    target().setPositionAndRotation({10, 0, 0}, Quat::euler(0, 90, 0));
    // Half a second of game time: the gap shrinks to e^-1 of itself.
    const float left = std::exp(-1.0f);
    frames(2, 0.25);
    expectNear(follower().position(), {10 * (1 - left), 0, 0}, "two frames of 0.25 s");
    EXPECT_NEAR(follower().eulerAngles().y, 90 * (1 - left), 0.05f);

    follower().setPositionAndRotation({}, Quat::identity());
    frames(20, 0.025);
    expectNear(follower().position(), {10 * (1 - left), 0, 0}, "twenty frames of 0.025 s");
    frames(600);
    expectNear(follower().position(), {10, 0, 0}, "settled");
}

TEST_F(Following, FollowsWhereTheTargetWasMovedInThisFramesUpdates) {
    targetProbe->hooks["Update"] = [this] { target().Translate({0, 0, 1}, true); };
    frames(3);
    expectNear(follower().position(), target().position() + Vec3{0, 2, -5}, "after the target's update");
}

TEST_F(Following, WithoutATargetItStaysWhereItIs) {
    world().Destroy(&targetProbe->gameObject());
    frames(1);  // destroyed at the end of this frame
    follower().setPositionAndRotation({1, 2, 3}, Quat::euler(0, 45, 0));
    frames(3);
    EXPECT_EQ(follow->target, nullptr);
    expectNear(follower().position(), {1, 2, 3}, "target destroyed");
    EXPECT_NEAR(follower().eulerAngles().y, 45, 1e-3f);
    follow->target = nullptr;
    frames(1);
    expectNear(follower().position(), {1, 2, 3}, "no target");
}

}  // namespace
}  // namespace hv::test
