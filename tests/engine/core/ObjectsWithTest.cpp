#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectsWith.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> names(const std::vector<hv::GameObject*>& objects) {
    std::vector<std::string> out;
    for (const hv::GameObject* g : objects) out.push_back(g->name());
    return out;
}

// Collected once, the list follows objects and components that come and go (a derived type
// counts as its base), keeps inactive objects, and stays in scene order.
class ObjectsWithTest : public hv::test::EngineFixture {};

TEST_F(ObjectsWithTest, FollowsTheSceneAsObjectsAndComponentsComeAndGo) {
    hv::World& world = this->world();
    hv::ObjectsWith boxes;
    const hv::TypeInfo& collider = hv::Collider::staticType();
    hv::GameObject* a = world.CreateObject("A");
    a->AddComponent<hv::BoxCollider>();
    hv::GameObject* plain = world.CreateObject("Plain");
    plain->AddComponent<hv::MeshFilter>();
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"A"}));

    hv::GameObject* b = world.CreateObject("B", plain);
    b->AddComponent<hv::BoxCollider>();
    b->SetActive(false);
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"A", "B"}));

    plain->AddComponent<hv::BoxCollider>();
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"A", "Plain", "B"}));

    world.Destroy(a);
    world.flushDestroyed();
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"Plain", "B"}));

    b->transform().SetParent(nullptr);
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"Plain", "B"}));
    plain->transform().SetParent(&b->transform());
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"B", "Plain"}));
}

// Trees built outside the world (as scene files and templates are) count once they come in,
// though their components were added before the last look; so do objects with no component.
TEST_F(ObjectsWithTest, ObjectsThatEnterTheWorldLaterAreFoundAndCounted) {
    hv::World& world = this->world();
    hv::ObjectsWith boxes;
    const hv::TypeInfo& collider = hv::Collider::staticType();
    auto tree = std::make_unique<hv::GameObject>("Built");
    tree->AddComponent<hv::BoxCollider>();
    world.CreateObject("A")->AddComponent<hv::BoxCollider>();
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"A"}));
    const std::size_t before = world.objectCount();

    std::vector<std::unique_ptr<hv::GameObject>> roots;
    roots.push_back(std::move(tree));
    world.adoptRoots(std::move(roots));
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"A", "Built"}));
    EXPECT_EQ(world.objectCount(), before + 1);
    world.CreateObject("Empty");
    EXPECT_EQ(world.objectCount(), before + 2);
    world.Destroy(world.findPath("A"));
    world.flushDestroyed();
    EXPECT_EQ(names(boxes.in(world, {&collider})), (std::vector<std::string>{"Built"}));
    EXPECT_EQ(world.objectCount(), before + 1);
}

}  // namespace
