// Road-side barriers: a low, thin, long static box collider is made 1.2 m thick and 2 m high
// whatever its size says, so vehicles neither ride over it nor slip through it. Kerbs, walls,
// steps, posts, triggers, boxes on bodies and boxes not standing upright keep their size.

#include <gtest/gtest.h>

#include <string>

#include "PhysicsComponentFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace hv::test {
namespace {

struct BarrierCase {
    const char* name;
    Vec3 foot;     // a point on the ground at the middle of the box
    Vec3 across;   // unit direction through its thin side
    float top;     // height of its collider's top above the ground
    float half;    // half its collider's thickness
};

TEST_F(PhysicsComponentTest, LowThinStaticBoxesBecomeSolidBarriers) {
    load("Barriers");
    steps(1);
    Vec3 turned = Quat::euler(0, 30, 0) * Vec3::right();
    const BarrierCase cases[] = {
        {"Barrier", {0, 0, 0}, Vec3::right(), 2, 0.6f},
        {"Turned", {10, 0, 0}, turned, 2, 0.6f},
        {"Scaled", {20, 0, 0}, Vec3::right(), 2, 0.6f},
    };
    for (const BarrierCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.foot + Vec3{0, 10, 0}, -Vec3::up(), hit));
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        // From the side, a metre up: the face stands kBarrierThickness / 2 from the middle.
        Vec3 from = c.foot + Vec3{0, 1, 0} - c.across * 5;
        ASSERT_TRUE(Physics::Raycast(from, c.across, hit));
        EXPECT_NEAR(hit.distance, 5 - c.half, 1e-3f);
        EXPECT_EQ(&hit.collider->gameObject(), &object(c.name));
        Vec3 size, center;
        EXPECT_TRUE(get<BoxCollider>(c.name).solidBox(size, center));
    }
}

TEST_F(PhysicsComponentTest, OtherBoxesKeepTheirSize) {
    load("Barriers");
    steps(1);
    // name, the collider's top above the ground straight down through its middle
    const std::pair<const char*, float> cases[] = {
        {"Kerb", 0.2f}, {"Wall", 3}, {"Step", 1}, {"Post", 1}, {"Tipped", 0.6f}, {"Cart", 0.8f},
    };
    for (auto [name, top] : cases) {
        SCOPED_TRACE(name);
        Vec3 at = object(name).transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({at.x, 10, at.z}, -Vec3::up(), hit, 20, Physics::kDefaultRaycastLayers, false));
        EXPECT_NEAR(hit.point.y, top, 1e-3f);
        Vec3 size, center;
        EXPECT_FALSE(get<BoxCollider>(name).solidBox(size, center));
        EXPECT_EQ(size, get<BoxCollider>(name).size);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({70, 10, 0}, -Vec3::up(), hit));  // the sensor, triggers counted
    EXPECT_EQ(&hit.collider->gameObject(), &object("Sensor"));
    EXPECT_NEAR(hit.point.y, 0.8f, 1e-3f);
}

}  // namespace
}  // namespace hv::test
