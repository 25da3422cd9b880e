/*
 * Plays the same mixed scene twice in one process and requires the two recordings to match float
 * for float. simulate() builds a new world on each call, so the second run starts from the same
 * setup as the first. A recording holds the message count of every step, followed by the final
 * poses and velocities of the bodies and the character's position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

// A toppling stack, a thrown ball, a car turning, a walking character and the messages they
// cause, recorded as raw numbers.
std::vector<float> simulate() {
    test::Scene world;
    test::addGround(world);
    test::addStaticBox(world, {0, 1, 8}, {4, 2, 4}, 50, true);
    std::vector<BulletBody*> bodies;
    for (int i = 0; i < 5; ++i)
        bodies.push_back(test::addBody(world, {0.15f * float(i), 0.5f + 1.01f * float(i), 0.1f * float(i)}, 10 + i));
    BulletBody* ball = test::addBody(world, {-5, 2, 0}, 20, test::sphere(0.4f));
    ball->setVelocity({6, 3, 0});
    bodies.push_back(ball);
    test::Car car = test::addCar(world, {6, 0.8f, 0});
    bodies.push_back(car.body);
    // Wheels 2 and 3 are the rear pair, which drives, while the front pair steers.
    for (int i = 2; i < 4; ++i) car.settings[i]->motorTorque = 300;
    for (int i = 0; i < 2; ++i) car.settings[i]->steerAngle = -15;
    BulletCharacter* character = world.createCharacter({}, world.keep(CharacterSettings{}),
                                                       world.keep(ColliderSettings{}), {-2, 1.02f, 4});

    std::vector<float> out;
    for (int step = 0; step < 200; ++step) {
        character->move({0, -0.02f, 0.05f});
        world.step(test::kStep);
        // Taken every step, so a message that comes a step early or late shows even if the final
        // poses agree.
        out.push_back(float(world.events().size()));
    }
    for (BulletBody* b : bodies) {
        Vec3 p = b->position(), v = b->velocity();
        Quat q = b->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
    }
    Vec3 c = character->position();
    out.insert(out.end(), {c.x, c.y, c.z});
    return out;
}

TEST(BulletWorld, SameInputsGiveBitIdenticalResults) {
    std::vector<float> first = simulate();
    EXPECT_EQ(first, simulate());
}

}  // namespace
}  // namespace hv
