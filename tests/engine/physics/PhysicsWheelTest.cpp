/*
 * Checks how a four-wheeled car rests, speeds up, brakes and steers on flat ground. The fixture
 * sets the car down at its resting height, and the driving tests let it settle for a second before
 * drive() changes the settings its wheels read. Everything after that comes from stepping the
 * world; no test sets the body's pose or velocity itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

class PhysicsCar : public testing::Test {
protected:
    void SetUp() override {
        test::addGround(world, 1);
        car = test::addCar(world, {0, 0.8f, 0});
    }
    // Motor torque goes to the rear wheels, steering to the front ones and the brake to all four.
    // Each call replaces all three values, so drive(0, 2000, 0) also cuts the motor.
    void drive(float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            bool front = i < 2;
            car.settings[i]->motorTorque = front ? 0 : motor;
            car.settings[i]->brakeTorque = brake;
            car.settings[i]->steerAngle = front ? steer : 0;
        }
    }
    test::Scene world;
    test::Car car{};
};

TEST_F(PhysicsCar, SitsStillOnItsWheels) {
    test::run(world, 3);
    Vec3 settled = car.body->position();
    EXPECT_NEAR(settled.y, 0.8f, 0.03f);
    EXPECT_LT(car.body->velocity().length(), 0.01f);
    for (BulletWheel* w : car.wheels) {
        BulletWheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.colliderId, 1u);
        // An even quarter of the weight, about 3679 N, give or take a tenth.
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 0.1f * 1500 * 9.81f / 4);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        Vec3 centre;
        Quat turn;
        w->getWorldPose(centre, turn);
        EXPECT_NEAR(centre.y, 0.35f, 0.02f);  // resting on its tyre
    }
    // A settled car must not creep or tilt while it stands.
    test::run(world, 2);
    EXPECT_LT(distance(car.body->position(), settled), 1e-3f);
    EXPECT_LT(std::fabs(car.body->rotation().x) + std::fabs(car.body->rotation().z), 1e-3f);
}

TEST_F(PhysicsCar, AcceleratesThenBrakesToAStop) {
    test::run(world, 1);
    drive(400, 0, 0);
    test::run(world, 3);
    Vec3 v = car.body->velocity();
    EXPECT_GT(v.z, 2);
    EXPECT_LT(std::fabs(v.x), 0.05f);
    EXPECT_GT(car.wheels[2]->rpm(), 0);
    // Speed over the tyre's circumference, per minute: at 3 m/s and 2.2 m around, about 82 rpm.
    EXPECT_NEAR(car.wheels[0]->rpm(), v.z / (2 * kPi * 0.35f) * 60, 5);  // free front wheel rolls
    drive(0, 2000, 0);
    test::run(world, 3);
    EXPECT_LT(car.body->velocity().length(), 0.02f);
    float stopped = car.body->position().z;
    test::run(world, 1);
    EXPECT_NEAR(car.body->position().z, stopped, 1e-3f);
}

class PhysicsSteering : public PhysicsCar, public testing::WithParamInterface<float> {};

TEST_P(PhysicsSteering, TurnsTowardsTheWheels) {
    float steer = GetParam();
    test::run(world, 1);
    drive(300, 0, steer);
    test::run(world, 4);
    Vec3 p = car.body->position();
    EXPECT_GT(p.z, 1);
    // Multiplying by the angle lets one check serve both signs: at 20 degrees x must exceed 0.025,
    // at -20 it must be below -0.025.
    EXPECT_GT(p.x * steer, 0.5f * std::fabs(steer) / 20);  // right for positive angles
    EXPECT_GT(car.body->rotation().y * steer, 0);          // yawed the same way
    EXPECT_LT(std::fabs(car.body->rotation().z), 0.05f);   // and still upright
}

INSTANTIATE_TEST_SUITE_P(Angles, PhysicsSteering, testing::Values(20.0f, -20.0f),
                         [](const auto& p) { return p.param > 0 ? std::string("Right") : std::string("Left"); });

}  // namespace
}  // namespace hv
