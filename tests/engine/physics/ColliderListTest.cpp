// Colliders leave the physics world's lists by emptying their slots, closed up later: those
// left stay in the world, in order, and the ones taken out are gone, whatever the order; fixed
// colliders (looked over only as they join) and the others alike.

#include <gtest/gtest.h>

#include <vector>

#include "PhysicsComponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace hv::test {
namespace {

TEST_F(PhysicsComponentTest, CollidersTakenOutInAnyOrderLeaveTheRestInTheWorld) {
    std::vector<GameObject*> posts;
    for (int i = 0; i < 40; ++i) {
        GameObject* g = engine->world().CreateObject("Post" + std::to_string(i));
        g->transform().setPosition({static_cast<float>(i) * 3, 0, 0});
        auto* box = g->AddComponent<BoxCollider>();
        if (i % 2) box->setFixed(true);
        posts.push_back(g);
    }
    steps(1);
    auto hit = [&](int i) {
        RaycastHit h;
        return Physics::Raycast({static_cast<float>(i) * 3, 0, -5}, {0, 0, 1}, h, 10) &&
               &h.collider->gameObject() == posts[static_cast<std::size_t>(i)];
    };
    // Every third one destroyed, then every fifth of the rest switched off, back to front.
    for (int i = 0; i < 40; i += 3) engine->world().Destroy(posts[static_cast<std::size_t>(i)]);
    steps(1);
    for (int i = 39; i >= 0; --i)
        if (i % 3 != 0 && i % 5 == 0) posts[static_cast<std::size_t>(i)]->SetActive(false);
    steps(1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hit(i), i % 3 != 0 && i % 5 != 0) << "post " << i;

    for (int i = 0; i < 40; ++i)  // back in: found again
        if (i % 3 != 0 && i % 5 == 0) posts[static_cast<std::size_t>(i)]->SetActive(true);
    steps(1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hit(i), i % 3 != 0) << "post " << i;
}

}  // namespace
}  // namespace hv::test
