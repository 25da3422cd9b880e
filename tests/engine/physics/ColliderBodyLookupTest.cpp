// A collider keeps the body it belongs to and its pose between steps; these show that it finds
// them again when the hierarchy, the components or the object's placement change.

#include <gtest/gtest.h>

#include "PhysicsComponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace hv::test {
namespace {

class ColliderBodyLookupTest : public PhysicsComponentTest {
public:
    GameObject& make(const char* name, GameObject* parent = nullptr) {
        return *engine->world().CreateObject(name, parent);
    }
    static Rigidbody& body(GameObject& g) {
        auto* rb = g.AddComponent<Rigidbody>();
        rb->setIsKinematic(true);
        return *rb;
    }
};

TEST_F(ColliderBodyLookupTest, FollowsBodiesAddedMovedAndTakenOut) {
    GameObject& car = make("Car");
    GameObject& part = make("Part", &car);
    auto* box = part.AddComponent<BoxCollider>();
    steps(2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);

    Rigidbody& carBody = body(car);  // a body added to a parent after the collider settled
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), &carBody);

    GameObject& truck = make("Truck");
    Rigidbody& truckBody = body(truck);
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), &carBody);  // unrelated bodies change nothing
    part.transform().SetParent(&truck.transform());
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), &truckBody);

    truckBody.setEnabled(false);  // out of the world: the collider stands alone
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    truckBody.setEnabled(true);
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), &truckBody);

    Rigidbody& own = body(part);  // the nearest body wins
    steps(1);
    EXPECT_EQ(box->attachedRigidbody(), &own);
}

TEST_F(ColliderBodyLookupTest, AStaticColliderFollowsItsObjectAndItsParent) {
    GameObject& holder = make("Holder");
    GameObject& wall = make("Wall", &holder);
    auto* box = wall.AddComponent<BoxCollider>();
    box->size = {4, 4, 1};
    steps(2);
    auto hitsAt = [&](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 0, -10}, {0, 0, 1}, hit, 20) && hit.collider == box;
    };
    EXPECT_TRUE(hitsAt(0));

    wall.transform().setLocalPosition({30, 0, 0});
    steps(1);
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(30));

    holder.transform().setPosition({-30, 0, 0});  // moved through its parent
    steps(1);
    EXPECT_TRUE(hitsAt(0));

    box->center = {10, 0, 0};  // the shape's centre moved
    steps(1);
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(10));
}

}  // namespace
}  // namespace hv::test
