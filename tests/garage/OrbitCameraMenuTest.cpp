/*
 * Drives the orbit camera with touches, wheel steps and keys, and checks its angles, distance and
 * spin against the camera's real position. Input is queued first and a frame run after it, since
 * the camera reacts during the frame. Speeds and distance carry over from frame to frame, so the
 * order of steps within a test matters.
 */
#include "garage/GarageRun.h"

#include "garage/OrbitCameraMenu.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Uses the "OrbitStand" scene in place of the garage one; its Camera, Target and Wall objects are
// looked up by name.
struct OrbitRun : GarageRun {
    OrbitRun() : GarageRun("OrbitStand") {}
    OrbitCameraMenu& orbit() { return *object("Camera").GetComponent<OrbitCameraMenu>(); }
    hv::Transform& camera() { return object("Camera").transform(); }
    hv::Vec3 target() { return object("Target").transform().position(); }
    hv::Input& input() { return session->engine().input(); }
    void frame() { session->frames(1); }
    // One finger movement lasting a single frame. Frames run afterwards without a new touch show
    // the glide.
    void drag(float dx, float dy) {
        hv::Touch t;
        t.deltaPosition = {dx, dy};
        t.position = {640 + dx, 360 + dy};
        t.phase = hv::TouchPhase::Moved;
        input().touch(t);
        frame();
    }
    // Takes two frames, one for the key going down and one for its release, so the camera can tell
    // them apart.
    void press(hv::KeyCode k) { down(k), up(k); }
    void down(hv::KeyCode k) { input().keyDown(k), frame(); }
    void up(hv::KeyCode k) { input().keyUp(k), frame(); }
};

}  // namespace

// One turn of 360 is added below -360 or taken off above 360, then the limits apply: -370 becomes
// -10, while 100 is only cut to 80. The wide limits show that the turn is applied once: -730
// becomes -370, not -10.
TEST(OrbitCamera, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {30, -20, 80, 30}, {100, -20, 80, 80}, {-30, -20, 80, -20},
        {-370, -20, 80, -10}, {370, -20, 80, 10}, {-730, -400, 400, -370}, {730, -400, 400, 370},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(OrbitCameraMenu::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(OrbitCamera, StartsFromItsOwnAnglesAndCirclesTheTargetAtItsDistance) {
    OrbitRun run;
    EXPECT_NEAR(run.orbit().pitch(), 10, 1e-3);
    EXPECT_NEAR(run.orbit().yaw(), 30, 1e-3);
    EXPECT_NEAR(hv::distance(run.camera().position(), run.target()), 1.5f, 1e-4);
    hv::Vec3 look = run.camera().forward();
    hv::Vec3 toTarget = (run.target() - run.camera().position()).normalized();
    // A dot product of 0.9999 allows the view to miss the target by about 0.8 degrees.
    EXPECT_GT(hv::dot(look, toTarget), 0.9999f);
    // A rigid body on the camera cannot turn it.
    int frozen = hv::FreezeRotationX | hv::FreezeRotationY | hv::FreezeRotationZ;
    // Masking leaves out other constraints the body may have; all three rotation bits must be set.
    EXPECT_EQ(run.object("Camera").GetComponent<hv::Rigidbody>()->constraints() & frozen, frozen);
}

TEST(OrbitCamera, DragsTurnItAndTheTurnFadesOutAfterTheFingerLifts) {
    OrbitRun run;
    run.drag(50, 0);
    float v = run.orbit().yawVelocity();
    EXPECT_GT(v, 0);
    float yaw = run.orbit().yaw();
    run.frame();
    EXPECT_GT(run.orbit().yaw(), yaw);  // still gliding
    EXPECT_LT(run.orbit().yawVelocity(), v);
    EXPECT_GT(run.orbit().yawVelocity(), 0);
    // Five seconds let the sideways turn die out before the pitch is tested.
    run.seconds(5);
    EXPECT_NEAR(run.orbit().yawVelocity(), 0, 1e-3);
    // Dragging up lowers the pitch; long drags stop at the limits.
    float pitch = run.orbit().pitch();
    run.drag(0, -20);
    EXPECT_LT(run.orbit().pitch(), pitch);
    // More drags than needed, so the pitch rests on its limit and can be compared exactly. The
    // same holds for the upward run to 80.
    for (int i = 0; i < 30; ++i) run.drag(0, -200);
    EXPECT_FLOAT_EQ(run.orbit().pitch(), -20);
    for (int i = 0; i < 60; ++i) run.drag(0, 200);
    EXPECT_FLOAT_EQ(run.orbit().pitch(), 80);
    EXPECT_NEAR(run.camera().eulerAngles().x, 80, 1e-2);
}

TEST(OrbitCamera, TheWheelChangesTheDistanceWithinItsLimits) {
    OrbitRun run;
    // The distance starts at 1.5 and moves by five times the wheel: 0.1 takes it to 1.0, where the
    // second step is held. -0.2 gives 2.0, -1 would give 7 but is held at 3, and 0.02 gives 2.9.
    struct Step {
        float wheel, distance;
    } steps[] = {{0.1f, 1.0f}, {0.1f, 1.0f}, {-0.2f, 2.0f}, {-1, 3}, {0.02f, 2.9f}};
    for (const Step& s : steps) {
        run.input().scroll(s.wheel);
        run.frame();
        EXPECT_NEAR(run.orbit().distance, s.distance, 1e-4) << s.wheel;
        // The stored distance and the camera's actual place must agree after each step.
        EXPECT_NEAR(hv::distance(run.camera().position(), run.target()), s.distance, 1e-3);
    }
}

TEST(OrbitCamera, AnObstacleBetweenPullsTheCameraInBelowTheLimit) {
    OrbitRun run;
    run.orbit().collision = true;
    run.object("Wall").SetActive(true);
    // Equal limits pin the pitch at 0, which keeps the line from target to camera level.
    run.orbit().yMinLimit = run.orbit().yMaxLimit = 0;
    // The wall stands between the target and the camera even at the smallest distance.
    float nearest = run.orbit().distance;
    // The distance may vary between frames, so the smallest of four is kept, while the camera must
    // match the current distance in each one.
    for (int i = 0; i < 4; ++i) {
        run.frame();
        nearest = std::min(nearest, run.orbit().distance);
        EXPECT_NEAR(hv::distance(run.camera().position(), run.target()), run.orbit().distance, 1e-3);
    }
    // An obstacle may bring the camera nearer than distanceMin, a limit the wheel keeps to.
    EXPECT_LT(nearest, run.orbit().distanceMin);
}

// Two states are followed: spinSwitchedOn() is what "r" toggles, and autoRotateOn tells whether
// the camera is spinning now, which Shift can also cause.
TEST(OrbitCamera, SpinKeys) {
    OrbitRun run;
    EXPECT_FALSE(run.orbit().autoRotateOn);
    // "r" switches the spin on when released; the yaw then keeps growing.
    run.press(hv::KeyCode::R);
    EXPECT_TRUE(run.orbit().autoRotateOn);
    EXPECT_TRUE(run.orbit().spinSwitchedOn());
    float yaw = run.orbit().yaw();
    run.seconds(1);
    EXPECT_GT(run.orbit().yaw(), yaw);
    run.orbit().autoRotateReverse = true;
    // The yaw still carries speed from the forward spin, so time is given for it to turn round
    // before its sign is checked.
    run.seconds(3);
    EXPECT_LT(run.orbit().yawVelocity(), 0);
    run.orbit().autoRotateReverse = false;
    run.press(hv::KeyCode::R);
    EXPECT_FALSE(run.orbit().autoRotateOn);

    // Shift held: fast spin, off again on release.
    run.down(hv::KeyCode::LeftShift);
    EXPECT_TRUE(run.orbit().autoRotateOn);
    EXPECT_FLOAT_EQ(run.orbit().autoRotateSpeed, 5);
    run.up(hv::KeyCode::LeftShift);
    EXPECT_FALSE(run.orbit().autoRotateOn);
    EXPECT_FLOAT_EQ(run.orbit().autoRotateSpeed, 1);

    // "r" while Shift is held switches the spin off; releasing Shift leaves it off.
    run.press(hv::KeyCode::R);
    // Shift comes down with the spin already on, so the next "r" toggles it off. The speed must
    // still return from 5 to 1 on release.
    run.down(hv::KeyCode::LeftShift);
    run.press(hv::KeyCode::R);
    EXPECT_FALSE(run.orbit().spinSwitchedOn());
    EXPECT_FALSE(run.orbit().autoRotateOn);
    run.up(hv::KeyCode::LeftShift);
    EXPECT_FALSE(run.orbit().autoRotateOn);
    EXPECT_FLOAT_EQ(run.orbit().autoRotateSpeed, 1);
}

TEST(OrbitCamera, WithoutATargetItStaysAndWarnsEveryFrame) {
    OrbitRun run;
    run.orbit().target = nullptr;
    hv::Vec3 at = run.camera().position();
    hv::Log& log = run.session->engine().log();
    // Drops messages from start-up, so that only the frames below are counted.
    log.clear();
    run.drag(40, 40);
    run.session->frames(2);
    // Compared exactly: without a target even a drag may not move the camera.
    EXPECT_EQ(run.camera().position(), at);
    int warnings = 0;
    for (const auto& e : log.entries())
        if (e.level == hv::LogLevel::Warning && e.text == "Orbit Camera - No Target Set") ++warnings;
    // The drag runs one frame and the call after it two, which makes three warnings.
    EXPECT_EQ(warnings, 3);
}
