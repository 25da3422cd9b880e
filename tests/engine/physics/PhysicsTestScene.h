#pragma once
// Small scene-building helpers shared by the tests of the Bullet side: a world that also keeps the
// settings its bodies, colliders, wheels and characters read (components keep them in the game).

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "engine/physics/bullet/BulletWorld.h"

namespace hv::test {

constexpr float kStep = 0.02f;

// The settings first, so they outlive the world that reads them.
struct SettingsStore {
    std::deque<BodySettings> bodies;
    std::deque<ColliderSettings> colliders;
    std::deque<WheelSettings> wheels;
    std::deque<CharacterSettings> characters;
};

struct Scene : SettingsStore, BulletWorld {
    BodySettings& keep(const BodySettings& s) { return bodies.emplace_back(s); }
    ColliderSettings& keep(const ColliderSettings& s) { return colliders.emplace_back(s); }
    WheelSettings& keep(const WheelSettings& s) { return wheels.emplace_back(s); }
    CharacterSettings& keep(const CharacterSettings& s) { return characters.emplace_back(s); }

    // The settings kept for what was made here, to change them (then refresh what reads them).
    BodySettings& settings(const BulletBody* b) { return find(bodies, &b->settings()); }
    ColliderSettings& settings(const BulletCollider* c) { return find(colliders, &c->settings()); }
    WheelSettings& settings(const BulletWheel* w) { return find(wheels, &w->settings()); }

    BulletBody* addBody(const BodySettings& s, Vec3 position = {}, Quat rotation = {}) {
        return createBody(keep(s), position, rotation);
    }
    BulletCollider* addCollider(const ColliderDesc& desc, BulletBody* body = nullptr, bool trigger = false) {
        ColliderSettings s;
        s.isTrigger = trigger;
        return createCollider(desc, keep(s), body);
    }

private:
    template <class T>
    static T& find(std::deque<T>& kept, const T* wanted) {
        for (T& s : kept)
            if (&s == wanted) return s;
        throw std::logic_error("not made by this test scene");
    }
};

// A 200 m square slab whose top is y = 0.
inline BulletCollider* addGround(Scene& world, std::uint64_t id = 1) {
    ColliderDesc ground;
    ground.size = {200, 1, 200};
    ground.center = {0, -0.5f, 0};
    ground.userId = id;
    return world.addCollider(ground);
}

inline BulletCollider* addStaticBox(Scene& world, Vec3 center, Vec3 size, std::uint64_t id, bool trigger = false,
                                    Quat rotation = {}) {
    ColliderDesc box;
    box.center = center;
    box.rotation = rotation;
    box.size = size;
    box.userId = id;
    return world.addCollider(box, nullptr, trigger);
}

inline BodySettings still() {
    BodySettings s;
    s.useGravity = false;
    return s;
}

// A body carrying one collider of the given shape at its origin.
inline BulletBody* addBody(Scene& world, Vec3 position, std::uint64_t id, ColliderDesc shape = {},
                           bool kinematic = false, bool gravity = true) {
    BodySettings s;
    s.kinematic = kinematic;
    s.useGravity = gravity;
    BulletBody* body = world.addBody(s, position);
    shape.userId = id;
    world.addCollider(shape, body);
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
    BulletBody* body;
    BulletWheel* wheels[4];  // front left, front right, rear left, rear right
    WheelSettings* settings[4];
};

inline Car addCar(Scene& world, Vec3 position, std::uint64_t id = 100) {
    BodySettings s;
    s.mass = 1500;
    s.centerOfMass = {0, -0.3f, 0};
    Car car{world.addBody(s, position), {}, {}};
    ColliderDesc hull;
    hull.size = {1.8f, 0.6f, 4.2f};
    hull.userId = id;
    world.addCollider(hull, car.body);
    for (int i = 0; i < 4; ++i) {
        WheelSettings wheel;
        wheel.radius = 0.35f;
        car.settings[i] = &world.keep(wheel);
        Vec3 at{i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.35f : -1.35f};
        car.wheels[i] = world.createWheel(*car.body, *car.settings[i], at, id + 1 + std::uint64_t(i));
    }
    return car;
}

inline void run(BulletWorld& world, float seconds) {
    for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) world.step(kStep);
}

// This step's messages about the pair a-b, either way round.
inline std::vector<ContactEvent> between(const BulletWorld& world, std::uint64_t a, std::uint64_t b) {
    std::vector<ContactEvent> out;
    for (const ContactEvent& e : world.events())
        if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a)) out.push_back(e);
    return out;
}

}  // namespace hv::test
