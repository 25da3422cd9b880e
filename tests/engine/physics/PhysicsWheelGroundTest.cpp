// A wheel finds its ground through what the broadphase holds about all its body's wheel rays; the
// answer must be the one a line cast over the whole world gives.

#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestScene.h"

namespace hv {
namespace {

// What lies under the car besides the slab, which is there in every case. The trigger, the box on
// a masked layer and the car's own plate must be passed over; the road, the other body and the
// ramp must be found before the slab.
enum class Under { Slab, RoadAboveSlab, TriggerOnSlab, MaskedOutBox, OwnSkidPlate, OtherBodyUnderFrontLeft, Ramp };

struct GroundCase {
    const char* name;
    Under under;
    std::uint64_t frontLeft, rest;  // the collider each wheel should stand on
};
void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

// Kept apart from the ids addCar() hands out: 100 for the hull and 101 to 104 for the wheels.
constexpr std::uint64_t kSlab = 1, kRoad = 9, kTrigger = 10, kMasked = 11, kOther = 12, kRamp = 13;

// Needs the car to exist already, since one case fastens a collider to its body.
void build(test::Scene& world, test::Car& car, Under under) {
    switch (under) {
        case Under::Slab: break;
        case Under::RoadAboveSlab: {
            ColliderDesc road;
            road.shape = ColliderShape::Mesh;
            // Only 2 mm above the slab, so the nearer of two almost equal hits has to win.
            road.vertices = {{-20, 0.002f, -20}, {20, 0.002f, -20}, {20, 0.002f, 20}, {-20, 0.002f, 20}};
            road.indices = {0, 2, 1, 0, 3, 2};
            road.userId = kRoad;
            world.addCollider(road);
            break;
        }
        case Under::TriggerOnSlab: test::addStaticBox(world, {0, 0.05f, 0}, {6, 0.1f, 8}, kTrigger, true); break;
        case Under::MaskedOutBox: {
            BulletCollider* box = test::addStaticBox(world, {0, 0.05f, 0}, {6, 0.1f, 8}, kMasked);
            box->setLayer(3);
            // Takes layer 3 out of the mask that layerMask() gives for layer 0, so both the wheels
            // and the reference cast pass through the box.
            world.setLayersCollide(0, 3, false);
            break;
        }
        case Under::OwnSkidPlate: {
            ColliderDesc plate;
            // Spans all four wheel rays: with the car at 0.8 the plate reaches from y = 0.2 to
            // 0.3, below the wheel mounts at y = 0.5.
            plate.size = {2.0f, 0.1f, 4.4f};
            plate.center = {0, -0.55f, 0};
            plate.userId = kOther + 100;
            world.addCollider(plate, car.body);
            break;
        }
        case Under::OtherBodyUnderFrontLeft: {
            ColliderDesc block;
            block.size = {0.6f, 0.1f, 0.6f};
            // Kinematic, so the car's weight cannot push it away, and centred under the front left
            // wheel mount.
            test::addBody(world, {-0.8f, 0.05f, 1.35f}, kOther, block, true);
            break;
        }
        case Under::Ramp:
            // Tilted by 10 degrees so that the normal is not simply up and a wrong one would show.
            test::addStaticBox(world, {-0.8f, 0, 1.35f}, {0.6f, 0.2f, 0.6f}, kRamp, false, Quat::euler(0, 0, 10));
            break;
    }
}

class PhysicsWheelGround : public testing::TestWithParam<GroundCase> {};

TEST_P(PhysicsWheelGround, IsWhatALineCastPastTheCarFinds) {
    const GroundCase& c = GetParam();
    test::Scene world;
    test::addGround(world, kSlab);
    test::Car car = test::addCar(world, {0, 0.8f, 0});
    build(world, car, c.under);
    for (int step = 0; step < 25; ++step) {
        // The rays as the wheels cast them this step, checked against the whole world before it moves.
        BulletRayHit expected[4];
        bool hits[4];
        Quat q = car.body->rotation();
        for (int i = 0; i < 4; ++i) {
            Vec3 top = car.body->position() + q * car.wheels[i]->localPosition();
            // The ray follows the car's own down axis, not the world's, and is as long as the
            // suspension's travel plus the wheel's radius.
            Vec3 bottom = top - q * Vec3::up() * (car.settings[i]->suspensionDistance + car.settings[i]->radius);
            hits[i] = world.linecastPast(*car.body, top, bottom, expected[i], world.layerMask(car.wheels[i]->layer()));
        }
        // Has to come after the reference casts: the step moves the car, and the wheels report the
        // ground found from the pose before it.
        world.step(test::kStep);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i) + ", step " + std::to_string(step));
            BulletWheelHit hit;
            ASSERT_EQ(car.wheels[i]->getGroundHit(hit), hits[i]);
            // Both sides agree on a miss here, so there is no hit to compare.
            if (!hits[i]) continue;
            EXPECT_EQ(hit.colliderId, expected[i].colliderId);
            // Compared without a tolerance: the wheel's route to its ground must give the very
            // same numbers as the line cast.
            EXPECT_EQ(hit.point, expected[i].point);
            EXPECT_EQ(hit.normal, expected[i].normal);
            // The expected collider is named only on the last step, after half a second, when the
            // car has had time to come down onto its wheels. Before that the two answers only have
            // to agree.
            if (step == 24) {
                EXPECT_EQ(hit.colliderId, i == 0 ? c.frontLeft : c.rest);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, PhysicsWheelGround,
    testing::Values(GroundCase{"Slab", Under::Slab, kSlab, kSlab},
                    GroundCase{"RoadAboveSlab", Under::RoadAboveSlab, kRoad, kRoad},
                    GroundCase{"TriggerOnSlab", Under::TriggerOnSlab, kSlab, kSlab},
                    GroundCase{"MaskedOutBox", Under::MaskedOutBox, kSlab, kSlab},
                    GroundCase{"OwnSkidPlate", Under::OwnSkidPlate, kSlab, kSlab},
                    GroundCase{"OtherBodyUnderFrontLeft", Under::OtherBodyUnderFrontLeft, kOther, kSlab},
                    GroundCase{"Ramp", Under::Ramp, kRamp, kSlab}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hv
