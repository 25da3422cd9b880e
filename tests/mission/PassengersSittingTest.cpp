// A passenger walks its path on the fixture's ground: on to the next waypoint within squared
// distance 0.5 of one, seated (animator "stop", "walk" off, no more moving) within 0.1 of the last.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "mission/PassengersSitting.h"
#include "mission/PickupRun.h"

namespace {

constexpr const char* kRider = "Levels/Passenger/Pickup/Rider";

// A waypoint of the test's own beside the pickup zone (the fixture's seat is the car's door).
hv::Transform* point(PickupRun& run, const char* name, hv::Vec3 at) {
    hv::GameObject* g = run.world().CreateObject(name);
    g->transform().setPosition(at);
    return &g->transform();
}

constexpr hv::Vec3 kSeat{1.55f, 0, 20};

float flatDistanceSq(hv::Vec3 a, hv::Vec3 b) {
    hv::Vec3 d = a - b;
    return d.x * d.x + d.z * d.z;
}

}  // namespace

TEST(PassengersSitting, IdleUntilCanISit) {
    PickupRun run(PickupRun::PASSENGER);
    hv::GameObject* rider = run.find(kRider);
    rider->SetActive(true);
    hv::Vec3 before = rider->transform().position();
    run.seconds(1);
    EXPECT_LT(flatDistanceSq(rider->transform().position(), before), 1e-6f);
    EXPECT_EQ(rider->GetComponent<hv::Animator>()->currentState(), "Idle");
}

TEST(PassengersSitting, WalksWaypointByWaypointAndSitsOnTheSeat) {
    PickupRun run(PickupRun::PASSENGER);
    hv::GameObject* rider = run.find(kRider);
    rider->SetActive(true);
    run.frames(1);
    auto* walk = rider->GetComponent<PassengersSitting>();
    auto* anim = rider->GetComponent<hv::Animator>();
    hv::Vec3 kerb = run.find("Levels/Passenger/Pickup/Kerb")->transform().position();
    hv::Vec3 seat = kSeat;
    walk->tt = {&run.find("Levels/Passenger/Pickup/Kerb")->transform(), point(run, "Seat", seat)};
    walk->canISit = true;

    int frames = 0;
    while (walk->waypoint() == 0 && frames++ < 600) run.frames(1);
    ASSERT_EQ(walk->waypoint(), 1);
    EXPECT_TRUE(anim->GetBool("walk"));
    EXPECT_EQ(anim->currentState(), "Walk");
    // It turned to the seat within squared distance 0.5 of the kerb, not earlier.
    EXPECT_LT((rider->transform().position() - kerb).sqrLength(), PassengersSitting::kNextWaypoint + 0.05f);
    EXPECT_GT((rider->transform().position() - kerb).sqrLength(), PassengersSitting::kNextWaypoint - 0.1f);
    EXPECT_FALSE(walk->isComplete);

    while (walk->canISit && frames++ < 900) run.frames(1);
    ASSERT_FALSE(walk->canISit);
    EXPECT_TRUE(walk->isComplete);
    EXPECT_LT((rider->transform().position() - seat).sqrLength(), PassengersSitting::kSeated);
    EXPECT_FALSE(anim->GetBool("walk"));
    run.seconds(0.5);
    EXPECT_EQ(anim->currentState(), "Sit");
    // Seated: it stays where it sat.
    hv::Vec3 sat = rider->transform().position();
    run.seconds(1);
    EXPECT_LT(flatDistanceSq(rider->transform().position(), sat), 1e-6f);
    // It walked at 1.5 m/s: about 0.7 m to near the kerb and 0.9 m on to the seat took about 1 s.
    EXPECT_GT(frames, 40);
    EXPECT_LT(frames, 90);
}

TEST(PassengersSitting, WithOneWaypointItHeadsStraightForTheSeat) {
    PickupRun run(PickupRun::PASSENGER);
    hv::GameObject* rider = run.find(kRider);
    rider->SetActive(true);
    run.frames(1);
    auto* walk = rider->GetComponent<PassengersSitting>();
    hv::Transform* seat = point(run, "Seat", kSeat);
    walk->tt = {seat};
    hv::Vec3 start = rider->transform().position();
    walk->canISit = true;
    int frames = 0;
    float worst = 0;
    // Every step lies on the line from the start to the seat.
    const hv::Vec3 line = (seat->position() - start).normalized();
    while (walk->canISit && frames++ < 600) {
        run.frames(1);
        hv::Vec3 d = rider->transform().position() - start;
        hv::Vec3 across = d - line * (d.x * line.x + d.z * line.z);
        worst = std::max(worst, across.x * across.x + across.z * across.z);
    }
    ASSERT_FALSE(walk->canISit);
    EXPECT_EQ(walk->waypoint(), 0);
    EXPECT_TRUE(walk->isComplete);
    EXPECT_LT(worst, 0.01f);
    EXPECT_LT((rider->transform().position() - seat->position()).sqrLength(), PassengersSitting::kSeated);
}

TEST(PassengersSitting, APathWithAHoleIsNotWalked) {
    PickupRun run(PickupRun::PASSENGER);
    hv::GameObject* rider = run.find(kRider);
    rider->SetActive(true);
    run.frames(1);
    auto* walk = rider->GetComponent<PassengersSitting>();
    walk->tt = {nullptr, point(run, "Seat", kSeat)};
    hv::Vec3 before = rider->transform().position();
    walk->canISit = true;
    run.seconds(1);
    EXPECT_FALSE(walk->canISit);
    EXPECT_LT(flatDistanceSq(rider->transform().position(), before), 1e-6f);
    EXPECT_TRUE(run.logContains("Levels/Passenger/Pickup/Rider: PassengersSitting.tt[0] is not set"));
}
