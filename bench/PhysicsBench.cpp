// One physics step of a pen of fast bodies: 200 small boxes and balls flying at 30 to 60 m/s
// between thin walls, each sweeping its motion every step.

#include <benchmark/benchmark.h>

#include <deque>

#include "engine/physics/bullet/BulletWorld.h"

namespace {

// The settings go into a deque because adding at its end leaves references to earlier elements
// valid, where a growing vector would move them.
void addWall(hv::BulletWorld& world, std::deque<hv::ColliderSettings>& kept, hv::Vec3 at, hv::Vec3 size) {
    hv::ColliderDesc d;
    d.center = at;
    d.size = size;
    world.createCollider(d, kept.emplace_back());
}

}  // namespace

static void BM_StepFastBodiesBetweenThinWalls(benchmark::State& state) {
    // Both deques are declared before the world, so they are destroyed after it and the settings
    // outlive it.
    std::deque<hv::BodySettings> bodies;
    std::deque<hv::ColliderSettings> surfaces;
    hv::BulletWorld world;
    addWall(world, surfaces, {0, -0.5f, 0}, {100, 1, 100});
    for (float s : {-1.0f, 1.0f}) {
        addWall(world, surfaces, {20 * s, 5, 0}, {0.2f, 10, 40});
        addWall(world, surfaces, {0, 5, 20 * s}, {40, 10, 0.2f});
    }
    for (int i = 0; i < 200; ++i) {
        hv::BodySettings& s = bodies.emplace_back();
        s.useGravity = false;
        // Ten columns 3 m apart and twenty rows 0.4 m apart, all at z 0: body 57 starts at x 7, y
        // 3.
        hv::BulletBody* body = world.createBody(s, {float(i % 10) * 3 - 14, 1 + float(i / 10) * 0.4f, 0});
        hv::ColliderDesc d;
        if (i % 2) {
            d.shape = hv::ColliderShape::Sphere;
            d.radius = 0.1f;
        } else {
            d.size = {0.2f, 0.2f, 0.2f};
        }
        world.createCollider(d, surfaces.emplace_back(), body);
        // At the top speed of 60 m/s a body covers 1.2 m in a step of 0.02 s, six times the 0.2
        // given for a wall's thickness.
        float speed = 30 + float(i % 7) * 5;
        body->setVelocity(hv::Vec3{float(i % 3) - 1, 0, 1}.normalized() * speed);
    }
    for (auto _ : state) world.step(0.02f);
}
BENCHMARK(BM_StepFastBodiesBetweenThinWalls)->Unit(benchmark::kMicrosecond);
