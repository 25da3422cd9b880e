// The city world as shipped: its size, its buildings, roads that carry a car along a route from
// one side of the city to the other (over the harbour bridge and round the ring), the harbour's
// water, traffic on the roads, and the places the missions start from standing on the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../TrackSession.h"
#include "WorldFixture.h"
#include "kits/TrafficSystem.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/BlockBuilder.h"
#include "kits/world/BridgeBuilder.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/WaterBuilder.h"

namespace hv::test {
namespace {

class MegaCityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { city = new TrackSession("MegaCity", 1, TrackSession::From::GameAssets); }
    static void TearDownTestSuite() {
        delete city;
        city = nullptr;
    }
    static TrackSession* city;

    // What a ray straight down from high above a point first meets, other than vehicles.
    static const Collider* groundUnder(Vec3 p, RaycastHit& hit) {
        Vec3 from{p.x, 60, p.z};
        for (int tries = 0; tries < 4; ++tries) {
            if (!Physics::Raycast(from, {0, -1, 0}, hit, 200, Physics::kDefaultRaycastLayers, false)) return nullptr;
            const GameObject& g = hit.collider->gameObject();
            bool vehicle = g.GetComponentInParent<Rigidbody>() != nullptr;
            if (!vehicle) return hit.collider;
            from = hit.point - Vec3{0, 0.05f, 0};
        }
        return nullptr;
    }
};
TrackSession* MegaCityTest::city = nullptr;

TEST_F(MegaCityTest, IsACityMoreThanOneAndAHalfKilometresAcross) {
    ASSERT_TRUE(city->loaded);
    const auto& ring = *city->component<RoadBuilder>("Roads/Ring");
    float lo = 1e9f, hi = -1e9f, loz = 1e9f, hiz = -1e9f;
    for (Vec3 p : ring.curve().points()) {
        lo = std::min(lo, p.x), hi = std::max(hi, p.x), loz = std::min(loz, p.z), hiz = std::max(hiz, p.z);
    }
    EXPECT_GE(hi - lo, 1500);
    EXPECT_GE(hiz - loz, 1500);

    int buildings = 0, lowest = 1000, highest = 0;
    for (BlockBuilder* b : city->find("Districts")->GetComponentsInChildren<BlockBuilder>()) {
        for (const auto& house : b->layout()) {
            ++buildings;
            lowest = std::min(lowest, house.floors);
            highest = std::max(highest, house.floors);
        }
    }
    EXPECT_GE(buildings, 300);
    EXPECT_LE(lowest * 3.2f, 20);   // low houses in the outskirts
    EXPECT_GE(highest * 3.2f, 100);  // towers downtown
}

// A route across the city: north up Avenue7, east along Street7 and over the harbour bridge,
// then north round the ring.
struct Leg {
    Vec3 from, to;
};
const Leg kRoute[] = {
    {{3, 0, -830}, {3, 0, 830}},
    {{-830, 0, -3}, {600, 0, -3}},
    {{610, 0, -3}, {828, 0, -3}},
    {{843, 0, -700}, {843, 0, 700}},
    {{700, 0, 843}, {-700, 0, 843}},
};

TEST_F(MegaCityTest, TheRoadsCarryACarAlongARouteAcrossTheCity) {
    ASSERT_TRUE(city->loaded);
    int checked = 0;
    for (const Leg& leg : kRoute) {
        float length = distance(leg.from, leg.to);
        for (float s = 0; s <= length; s += 5) {
            Vec3 p = leg.from + (leg.to - leg.from) * (s / length);
            RaycastHit hit;
            const Collider* c = groundUnder(p, hit);
            ASSERT_NE(c, nullptr) << "nothing under " << p.x << ", " << p.z;
            const GameObject& g = c->gameObject();
            bool road = g.GetComponentInParent<RoadBuilder>() || g.GetComponentInParent<BridgeBuilder>();
            EXPECT_TRUE(road) << p.x << ", " << p.z << " is on " << g.path();
            EXPECT_GT(hit.point.y, 0.0f) << p.x << ", " << p.z;
            EXPECT_LT(hit.point.y, 4.5f) << p.x << ", " << p.z;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1200);
}

TEST_F(MegaCityTest, TheHarbourIsWaterToDriveIntoAndLandOn) {
    ASSERT_TRUE(city->loaded);
    // Down through the surface: first the trigger, then the solid bed, both tagged "Water".
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({700, 10, -100}, {0, -1, 0}, hit, 20, Physics::kDefaultRaycastLayers, true));
    EXPECT_TRUE(hit.collider->isTrigger);
    EXPECT_EQ(hit.collider->gameObject().tag(), WaterBuilder::kTag);
    EXPECT_NEAR(hit.point.y, -1.5f, 0.05f);
    ASSERT_TRUE(Physics::Raycast({700, 10, -100}, {0, -1, 0}, hit, 20, Physics::kDefaultRaycastLayers, false));
    EXPECT_FALSE(hit.collider->isTrigger);
    EXPECT_EQ(hit.collider->gameObject().tag(), WaterBuilder::kTag);
    EXPECT_LT(hit.point.y, -3);
    // The bridge spans it above the water.
    ASSERT_TRUE(Physics::Raycast({719, 10, 0}, {0, -1, 0}, hit, 20, Physics::kDefaultRaycastLayers, false));
    EXPECT_NE(hit.collider->gameObject().GetComponentInParent<BridgeBuilder>(), nullptr);
    EXPECT_GT(hit.point.y, 3);
}

TEST_F(MegaCityTest, TrafficDrivesOnTheRoads) {
    ASSERT_TRUE(city->loaded);
    city->seconds(3);
    const auto& traffic = *city->world().FindObjectOfType<TrafficSystem>();
    ASSERT_GE(traffic.cars().size(), 5u);  // round the level's start on the south avenue
    std::vector<RoadBuilder*> roads = city->find("Roads")->GetComponentsInChildren<RoadBuilder>();
    for (const auto& h : traffic.cars()) {
        const TrafficCar* car = h.get();
        ASSERT_NE(car, nullptr);
        Vec3 p = car->transform().position();
        bool onRoad = std::any_of(roads.begin(), roads.end(), [&](RoadBuilder* r) {
            float y = 0;
            return r->surfaceAt(r->transform().InverseTransformPoint(p), y) && std::fabs(y - p.y) < 0.2f;
        });
        EXPECT_TRUE(onRoad) << car->gameObject().name() << " at " << p.x << ", " << p.y << ", " << p.z;
        EXPECT_GT(car->currentSpeed(), 0) << car->gameObject().name();
    }
}

TEST_F(MegaCityTest, BothLanesOfEveryTrafficCircuitLieOnTheRoads) {
    ASSERT_TRUE(city->loaded);
    const auto& traffic = *city->world().FindObjectOfType<TrafficSystem>();
    std::vector<RoadBuilder*> roads = city->find("Roads")->GetComponentsInChildren<RoadBuilder>();
    auto onRoad = [&](Vec3 p) {
        return std::any_of(roads.begin(), roads.end(), [&](RoadBuilder* r) {
            float y = 0;
            return r->surfaceAt(r->transform().InverseTransformPoint(p), y) && std::fabs(y - p.y) < 0.05f;
        });
    };
    ASSERT_EQ(traffic.roads.size(), 4u);
    for (const auto& h : traffic.roads) {
        const WaypointCircuit& circuit = *h.get();
        for (float d = 0; d < circuit.length(); d += 3) {
            Vec3 p = circuit.routePosition(d);
            Vec3 right = cross(Vec3::up(), circuit.routeDirection(d)).normalized();
            for (float lane : {2.0f, -2.0f})
                ASSERT_TRUE(onRoad(p + right * lane)) << circuit.gameObject().path() << " at " << d << " m, lane " << lane;
        }
    }
}

TEST_F(MegaCityTest, EachTrafficCarSeesEveryVehicleNearItFromTheGrid) {
    ASSERT_TRUE(city->loaded);
    city->seconds(3);
    auto& traffic = *city->world().FindObjectOfType<TrafficSystem>();
    // The level's car is put 12 m behind the first traffic car, so there is a neighbour to see.
    ASSERT_FALSE(traffic.cars().empty());
    GameObject* player = city->world().findWithTag("PlayerMain");
    ASSERT_NE(player, nullptr);
    const Transform& lead = traffic.cars().front()->transform();
    player->transform().setPosition(lead.position() - lead.forward() * 12 + Vec3{0, 0.3f, 0});
    player->transform().setRotation(lead.rotation());
    city->seconds(0.1);
    std::vector<const TrafficSystem::Obstacle*> near;
    int pairs = 0;
    for (const auto& h : traffic.cars()) {
        Vec3 p = h->transform().position();
        near.clear();
        traffic.forEachObstacleNear(p, 50, [&](const TrafficSystem::Obstacle& o) { near.push_back(&o); });
        for (const auto& o : traffic.obstacles()) {
            if (!o.transform.get() || distance(o.transform->position(), p) > 45) continue;  // the grid may lag a step behind
            ++pairs;
            EXPECT_NE(std::find(near.begin(), near.end(), &o), near.end()) << h->gameObject().name();
        }
    }
    EXPECT_GT(pairs, static_cast<int>(traffic.cars().size()));  // each car itself, and some neighbours
}

TEST_F(MegaCityTest, ThePlacesForTheMissionsStandOnDryGround) {
    ASSERT_TRUE(city->loaded);
    std::vector<std::string> places = {"Places/Start", "Places/BusDepot", "Places/FreightDepot", "Places/FuelDepot",
                                       "Places/CarDealer", "Places/Dairy", "Places/Brewery", "Places/Quay",
                                       "Places/RaceGrid/Slot1", "Places/RaceGrid/Slot4"};
    for (int i = 1; i <= 6; ++i) places.push_back("Places/BusStop" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) places.push_back("Places/FreeDrive/Spawn" + std::to_string(i));
    for (const std::string& path : places) {
        GameObject* g = city->find(path);
        ASSERT_NE(g, nullptr) << path;
        Vec3 p = g->transform().position() + g->transform().forward() * 3;
        RaycastHit hit;
        const Collider* c = groundUnder(p, hit);
        ASSERT_NE(c, nullptr) << path;
        EXPECT_NE(c->gameObject().tag(), WaterBuilder::kTag) << path;
        EXPECT_LT(std::fabs(hit.point.y), 0.5f) << path << " on " << c->gameObject().path();
    }
}

TEST_F(MegaCityTest, TheDowntownRaceRouteRunsClearAlongTheStreets) {
    // Level 17's circuit (its level is off here, so its points are read by hand): across both
    // lanes and a car's width either side, straight down from above every 3 m of the smoothed
    // route the first thing met is the asphalt, so no building, lamp or kerb stands on it, and
    // the route never turns back on itself.
    ASSERT_TRUE(city->loaded);
    auto* circuit = city->component<WaypointCircuit>("Levels/Level17/Route");
    ASSERT_NE(circuit, nullptr);
    circuit->Refresh();
    EXPECT_GT(circuit->count(), 200);
    EXPECT_NEAR(circuit->length(), 4 * (690 + 15 * 1.5708f), 5);
    for (int i = 0; i < circuit->count(); ++i) EXPECT_LE(distance(circuit->point(i), circuit->point(i + 1)), 12.01f) << i;
    for (float d = 0; d < circuit->length(); d += 3) {
        Vec3 p = circuit->routePosition(d), dir = circuit->routeDirection(d);
        Vec3 chord = (circuit->routePosition(d + 3) - circuit->routePosition(d - 3)).normalized();
        ASSERT_GT(dot(dir, chord), 0.9f) << "at " << d << " m";
        Vec3 right = cross(Vec3::up(), dir).normalized();
        for (float side : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) {
            RaycastHit hit;
            const Collider* c = groundUnder(p + right * side, hit);
            ASSERT_NE(c, nullptr) << "at " << d << " m, " << side << " m to the side";
            EXPECT_NEAR(hit.point.y, 0.04f, 0.03f) << "at " << d << " m, " << side << " m to the side: " << c->gameObject().path();
        }
    }
}

}  // namespace
}  // namespace hv::test
