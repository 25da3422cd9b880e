#pragma once
// Small scene-building helpers shared by the physics tests.

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace hv::test {

constexpr float kStep = 0.02f;

// A 200 m square slab whose top is y = 0.
inline PhysicsCollider* addGround(PhysicsWorld& world, std::uint64_t id = 1) {
    ColliderDesc ground;
    ground.size = {200, 1, 200};
    ground.center = {0, -0.5f, 0};
    ground.userId = id;
    return world.createCollider(ground);
}

inline PhysicsCollider* addStaticBox(PhysicsWorld& world, Vec3 center, Vec3 size, std::uint64_t id,
                                     bool trigger = false, Quat rotation = {}) {
    ColliderDesc box;
    box.center = center;
    box.rotation = rotation;
    box.size = size;
    box.userId = id;
    box.trigger = trigger;
    return world.createCollider(box);
}

// A body carrying one collider of the given shape at its origin.
inline PhysicsBody* addBody(PhysicsWorld& world, Vec3 position, std::uint64_t id, ColliderDesc shape = {},
                            bool kinematic = false, bool gravity = true) {
    BodyDesc desc;
    desc.position = position;
    desc.kinematic = kinematic;
    desc.useGravity = gravity;
    PhysicsBody* body = world.createBody(desc);
    shape.userId = id;
    world.createCollider(shape, body);
    return body;
}

inline ColliderDesc sphere(float radius) {
    ColliderDesc s;
    s.shape = ColliderShape::Sphere;
    s.radius = radius;
    return s;
}

// A 1500 kg car resting on its four wheels when its position is 0.8 m above the ground.
struct Car {
    PhysicsBody* body;
    PhysicsWheel* wheels[4];  // front left, front right, rear left, rear right
};

inline Car addCar(PhysicsWorld& world, Vec3 position, std::uint64_t id = 100) {
    BodyDesc desc;
    desc.mass = 1500;
    desc.position = position;
    desc.centerOfMass = {0, -0.3f, 0};
    Car car{world.createBody(desc), {}};
    ColliderDesc hull;
    hull.size = {1.8f, 0.6f, 4.2f};
    hull.userId = id;
    world.createCollider(hull, car.body);
    for (int i = 0; i < 4; ++i) {
        WheelDesc wheel;
        wheel.localPosition = {i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.35f : -1.35f};
        wheel.radius = 0.35f;
        wheel.userId = id + 1 + std::uint64_t(i);
        car.wheels[i] = world.createWheel(*car.body, wheel);
    }
    return car;
}

inline void run(PhysicsWorld& world, float seconds) {
    for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) world.step(kStep);
}

// This step's messages about the pair a-b, either way round.
inline std::vector<ContactEvent> between(const PhysicsWorld& world, std::uint64_t a, std::uint64_t b) {
    std::vector<ContactEvent> out;
    for (const ContactEvent& e : world.events())
        if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a)) out.push_back(e);
    return out;
}

}  // namespace hv::test
