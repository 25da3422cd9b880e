// Ray and line casts through the Physics facade, which report collider components; the character
// controller; wheel colliders carrying a car.

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsComponentFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace hv::test {
namespace {

constexpr Vec3 kDown{0, -1, 0};

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    std::uint32_t layerMask;
    bool queryTriggers;
    const char* hit;        // object of the collider hit, or null for a miss
    // Not looked at for a miss, so those rows just hold 0.
    float distance;
    const char* rigidbody;  // object of its rigid body, or null
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uint32_t kAll = Physics::kDefaultRaycastLayers;

// Distances follow from the surface heights in the scene. Rays down start at y = 5, so 3.5 to
// "Cart/Body" puts its top at y = 1.5, and 3 to "Hill" puts the raised rows at y = 2. The two rays
// at x = -5.8 and -6.2 lie either side of the edge of the scaled box, so a box built without its
// object's scale would fail one of them.
const RayCase kRayCases[] = {
    {"down onto the ground", {2, 5, -2}, kDown, 100, kAll, false, "Ground", 5, nullptr},
    {"too short to reach", {2, 5, -2}, kDown, 4.9f, kAll, false, nullptr, 0, nullptr},
    {"across to the wall", {0, 1, 0}, {0, 0, 1}, 100, kAll, false, "Wall", 4.9f, nullptr},
    {"the wall's layer masked out", {0, 1, 0}, {0, 0, 1}, 100, kAll & ~(1u << 8), false, nullptr, 0, nullptr},
    {"through a trigger", {0, 1, 0}, {0, 0, -1}, 100, kAll, false, nullptr, 0, nullptr},
    {"into a trigger when asked", {0, 1, 0}, {0, 0, -1}, 100, kAll, true, "Zone", 4, nullptr},
    {"a child collider of a rigid body", {5, 5, 0}, kDown, 100, kAll, false, "Cart/Body", 3.5f, "Cart"},
    {"a box scaled by its object", {-5.8f, 5, 0}, kDown, 100, kAll, false, "Big", 4, nullptr},
    {"just past the scaled box", {-6.2f, 5, 0}, kDown, 100, kAll, false, "Ground", 5, nullptr},
    {"the raised rows of a height field", {10.5f, 5, 11.5f}, kDown, 100, kAll, false, "Hill", 3, nullptr},
    {"a mesh collider", {-10, 5, -10}, kDown, 100, kAll, false, "Rock", 4, nullptr},
};

class Raycasts : public PhysicsComponentTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Raycasts, ReportTheColliderComponentHit) {
    const RayCase& c = GetParam();
    load("Queries");  // no step yet: casts see colliders that have just joined
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.layerMask, c.queryTriggers);
    // Stops here on a mismatch, because the checks below read a hit that a miss would not have
    // filled in.
    ASSERT_EQ(got, c.hit != nullptr);
    if (!got) return;
    EXPECT_EQ(hit.collider, object(c.hit).GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Gives the hit point only because every direction in the table has length 1.
    Vec3 expected = c.origin + c.direction * c.distance;
    EXPECT_NEAR(distance(hit.point, expected), 0, 1e-3f);
    // Each ray meets its surface head on, so the normal points straight back along the ray.
    EXPECT_NEAR(dot(hit.normal, c.direction), -1, 1e-3f);
    Rigidbody* rb = c.rigidbody ? &get<Rigidbody>(c.rigidbody) : nullptr;
    EXPECT_EQ(hit.rigidbody, rb);
    // With a rigid body the transform reported is the body's, not the collider's: a hit on
    // "Cart/Body" gives that collider but the transform of "Cart".
    EXPECT_EQ(hit.transform, rb ? &rb->transform() : &object(c.hit).transform());
}

INSTANTIATE_TEST_SUITE_P(Components, Raycasts, ::testing::ValuesIn(kRayCases));

TEST_F(PhysicsComponentTest, LinecastsStopAtTheirEnd) {
    load("Queries");
    RaycastHit hit;
    // The ground's top is at y = 0, so this line ends 0.1 short of it, while the next one runs on
    // to y = -1 and crosses it after 5.
    EXPECT_FALSE(Physics::Linecast({2, 5, -2}, {2, 0.1f, -2}));
    ASSERT_TRUE(Physics::Linecast({2, 5, -2}, {2, -1, -2}, hit));
    EXPECT_EQ(hit.collider, &get<BoxCollider>("Ground"));
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

TEST_F(PhysicsComponentTest, CollidersThatCannotBeBuiltAreLoggedOnceAndLeftOut) {
    load("BadShapes");
    steps(3);
    std::vector<std::string> errors;
    for (const auto& e : engine->log().entries())
        if (e.level == LogLevel::Error) errors.push_back(e.text);
    // The whole list is compared after three steps, so an error repeated on each step would make
    // it too long and fail.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "TerrainCollider on Flat: needs a MeshFilter with shape \"heightfield\" on the same object",
                          "BoxCollider on Thin: collider: box size must not be negative"}));
    // The broken colliders must not keep a good one in the same scene from being built.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, kDown, hit));
    EXPECT_EQ(hit.collider, &get<BoxCollider>("Fine"));
}

TEST_F(PhysicsComponentTest, CollidersFollowTheirTransforms) {
    load("Queries");
    // Puts the colliders in place first, so the next step has to carry over a move and not just a
    // starting pose.
    steps(1);
    object("Wall").transform().setPosition({0, 1, 8});
    object("Cart").transform().setPosition({5, 3, 0});  // a kinematic body
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    // The wall's near face is 0.1 in front of its centre: 8 - 0.1 = 7.9.
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, kDown, hit));
    // Raising the cart to y = 3 puts the top of its part at 3.5, which is 5 - 3.5 = 1.5 below the
    // ray's start.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

// A body standing still leaves its colliders' poses alone, until the collider's object or the
// body's moves.
TEST_F(PhysicsComponentTest, PartsOfABodyAtRestFollowWhatMoves) {
    load("Queries");
    RaycastHit hit;
    // Turns a hit into the height of the surface: from y = 5, a distance of 3.5 gives 1.5. A miss
    // gives -100, which no check here accepts.
    auto topBelow = [&](Vec3 from) { return Physics::Raycast(from, kDown, hit) ? from.y - hit.distance : -100.0f; };
    steps(3);
    EXPECT_NEAR(topBelow({5, 5, 0}), 1.5f, 1e-3f);
    object("Cart/Body").transform().setLocalPosition({0, 1, 0});  // the part alone
    steps(1);
    EXPECT_NEAR(topBelow({5, 5, 0}), 2.5f, 1e-3f);
    // Nothing moves in these steps, so the part must stay where its own move left it and not fall
    // back to its old pose.
    steps(3);
    EXPECT_NEAR(topBelow({5, 5, 0}), 2.5f, 1e-3f);
    // The part sits 1 above the body, so a quarter turn about z swings it 1 to the side, level
    // with the body at y = 1. Half its height on top of that gives the 1.5 expected below.
    object("Cart").transform().setPositionAndRotation({5, 1, 3}, Quat::euler(0, 0, 90));  // the body, turned
    steps(1);
    EXPECT_NEAR(topBelow({5, 5, 0}), 0, 1e-3f);  // gone from here
    EXPECT_NEAR(topBelow({5, 5, 3}), 0, 1e-3f);  // and its part now beside the body, not over it
    // Taking the higher side accepts the part at x = 4 or x = 6, so the check does not depend on
    // which way the turn goes.
    EXPECT_NEAR(std::max(topBelow({4, 5, 3}), topBelow({6, 5, 3})), 1.5f, 1e-3f);
}

TEST_F(PhysicsComponentTest, TheCharacterControllerSlidesAlongAWall) {
    load("Walker");
    steps(1);
    auto& player = get<CharacterController>("Player");
    Transform& at = object("Player").transform();
    int flags = 0;
    // The small downward part keeps the player pressed to the ground, and 40 moves of 0.1 add up
    // to 4 along z. Only the flags of the last move are kept, so the wall and ground checks below
    // describe that move.
    for (int i = 0; i < 40; ++i) flags = player.Move({0.1f, -0.05f, 0.1f});  // diagonally into the wall at x = 2
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_TRUE(player.isGrounded());
    EXPECT_NEAR(at.position().x, 1.5f, 0.05f);  // the wall minus the radius
    EXPECT_NEAR(at.position().y, 0, 0.05f);     // on the ground
    EXPECT_GT(at.position().z, 3.9f);           // the sideways part of every move was kept
    // The velocity comes from the distance really covered in the last move: the full 0.1 along z,
    // but nothing along x, where the wall held the player back.
    EXPECT_NEAR(player.velocity().z, 0.1f / Time::deltaTime(), 1e-3f);
    EXPECT_NEAR(player.velocity().x, 0, 1e-3f);
}

TEST_F(PhysicsComponentTest, WheelCollidersCarryAndDriveACar) {
    load("Car");
    const char* wheels[] = {"Car/FrontLeft", "Car/FrontRight", "Car/RearLeft", "Car/RearRight"};
    // Lets the suspension settle before the loads and heights are read.
    steps(100);
    auto& car = get<Rigidbody>("Car");
    for (const char* w : wheels) {
        auto& wheel = get<WheelCollider>(w);
        SCOPED_TRACE(w);
        ASSERT_TRUE(wheel.isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel.GetGroundHit(hit));
        EXPECT_EQ(hit.collider, &get<BoxCollider>("Ground"));
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
        // Half of an even share of the weight: 1500 * 9.81 / 4 is about 3679 N, so each wheel must
        // carry more than about 1839 N.
        EXPECT_GT(hit.force, 1500 * 9.81f / 8);
        Vec3 centre;
        Quat rotation;
        wheel.GetWorldPose(centre, rotation);
        EXPECT_NEAR(centre.y, 0.35f, 0.02f);  // the radius above the ground
        EXPECT_EQ(wheel.attachedRigidbody(), &car);
    }
    EXPECT_LT(car.velocity().length(), 0.05f);
    EXPECT_EQ(get<WheelCollider>("Car/RearLeft").forwardFriction.stiffness, 1.5f);

    // Only the rear wheels are driven. The torque is a plain field, written between steps and
    // expected to act on the steps that follow.
    for (const char* w : {"Car/RearLeft", "Car/RearRight"}) get<WheelCollider>(w).motorTorque = 400;
    steps(100);
    EXPECT_GT(object("Car").transform().position().z, 1.0f);
    // Measures the speed along the car's own nose, so sliding sideways or rolling backwards would
    // not pass.
    EXPECT_GT(dot(car.velocity(), object("Car").transform().forward()), 1.0f);
    EXPECT_GT(get<WheelCollider>("Car/RearLeft").rpm(), 0);
}

}  // namespace
}  // namespace hv::test
