// Trigger and collision messages as behaviours receive them: who gets them, when, and what they
// carry.

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsComponentFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace hv::test {
namespace {

using Journal = std::vector<std::string>;

// One message about the kinematic car's hull and the zone, as its three receivers note it: the
// zone, the hull and the car (the hull's rigid body, whose recorder is disabled).
Journal hullAndZone(const std::string& moment) {
    return {"Zone." + moment + " Hull", "Hull." + moment + " Zone", "Car." + moment + " Zone"};
}
Journal operator+(Journal a, const Journal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct TriggerCase {
    const char* name;
    // Before each physics step; returns false after the last one.
    bool (*before)(PhysicsComponentTest& t, int step);
    Journal expected;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

void placeCar(PhysicsComponentTest& t, float x) { t.object("Car").transform().setPosition({x, 1, 0}); }

const TriggerCase kTriggerCases[] = {
    {"enter, stay once a step, exit",
     [](PhysicsComponentTest& t, int step) {
         if (step == 0) placeCar(t, 0);
         if (step == 3) placeCar(t, -5);
         return step < 4;
     },
     hullAndZone("TriggerEnter") + hullAndZone("TriggerStay") + hullAndZone("TriggerStay") +
         hullAndZone("TriggerExit")},
    {"deactivating the collider's object ends its contacts silently; back inside begins anew",
     [](PhysicsComponentTest& t, int step) {
         if (step == 0) placeCar(t, 0);
         if (step == 1) t.object("Car/Hull").SetActive(false);
         if (step == 3) t.object("Car/Hull").SetActive(true);
         return step < 4;
     },
     hullAndZone("TriggerEnter") + hullAndZone("TriggerEnter")},
    {"disabling the collider ends its contacts silently; enabling it inside begins anew",
     [](PhysicsComponentTest& t, int step) {
         if (step == 0) placeCar(t, 0);
         if (step == 1) t.get<BoxCollider>("Car/Hull").setEnabled(false);
         if (step == 2) t.get<BoxCollider>("Car/Hull").setEnabled(true);
         return step < 3;
     },
     hullAndZone("TriggerEnter") + hullAndZone("TriggerEnter")},
    {"deactivating the car's object ends silently for the zone too",
     [](PhysicsComponentTest& t, int step) {
         if (step == 0) placeCar(t, 0);
         if (step == 1) t.object("Car").SetActive(false);
         return step < 3;
     },
     hullAndZone("TriggerEnter")},
    {"a destroyed object gets no more messages, not even in the same step",
     [](PhysicsComponentTest& t, int step) {
         if (step == 0) {
             placeCar(t, 0);
             // The zone hears first and destroys the car: the hull and the car hear nothing.
             t.get<ContactRecorder>("Zone").hook = [&t](const std::string&) {
                 t.engine->world().Destroy(&t.object("Car"));
             };
         }
         return step < 2;
     },
     {"Zone.TriggerEnter Hull"}},
};

class TriggerMessages : public PhysicsComponentTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerMessages, FollowTheContactRules) {
    load("Contacts");
    steps(1);
    ASSERT_EQ(journal(), Journal{});
    for (int i = 0; GetParam().before(*this, i); ++i) steps(1);
    EXPECT_EQ(journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Components, TriggerMessages, ::testing::ValuesIn(kTriggerCases));

TEST_F(PhysicsComponentTest, TriggerMessagesComeOncePerPhysicsStepWhateverTheTimeScale) {
    load("Contacts");
    placeCar(*this, 0);
    steps(1);
    journal().clear();
    auto stays = [&] {
        size_t n = std::count(journal().begin(), journal().end(), "Zone.TriggerStay Hull");
        journal().clear();
        return n;
    };
    for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60);
    EXPECT_EQ(stays(), 50u);  // one second of steps of 0.02 s

    Time::setTimeScale(0.001f);
    for (int i = 0; i < 1199; ++i) engine->frame(1.0 / 60);
    EXPECT_EQ(stays(), 0u);
    engine->frame(1.0 / 60);  // 20 s of real time make one step
    EXPECT_EQ(stays(), 1u);
    EXPECT_FLOAT_EQ(get<ContactRecorder>("Zone").lastDeltaTime, 0.02f);
}

TEST_F(PhysicsComponentTest, CollisionMessagesCarryTheOtherColliderAndTheContact) {
    load("Bodies");
    auto& crate = get<Rigidbody>("Crate");
    int falling = 0;
    while (journal().empty() && falling++ < 100) steps(1);
    ASSERT_EQ(journal(), (Journal{"Ground.CollisionEnter Crate", "Crate.CollisionEnter Ground"}));

    const Collision& onCrate = get<ContactRecorder>("Crate").lastCollision;
    EXPECT_EQ(onCrate.collider, &get<BoxCollider>("Ground"));
    EXPECT_EQ(onCrate.gameObject, &object("Ground"));
    EXPECT_EQ(onCrate.rigidbody, nullptr);
    ASSERT_FALSE(onCrate.contacts.empty());
    EXPECT_GT(onCrate.contacts[0].normal.y, 0.99f);  // from the ground towards the crate
    EXPECT_GT(onCrate.relativeVelocity.y, 5.0f);     // the ground comes up at the falling crate

    const Collision& onGround = get<ContactRecorder>("Ground").lastCollision;
    EXPECT_EQ(onGround.collider, &get<BoxCollider>("Crate"));
    EXPECT_EQ(onGround.rigidbody, &crate);
    ASSERT_FALSE(onGround.contacts.empty());
    EXPECT_LT(onGround.contacts[0].normal.y, -0.99f);
    EXPECT_LT(onGround.relativeVelocity.y, -5.0f);

    journal().clear();
    steps(2);
    EXPECT_EQ(journal(), (Journal{"Ground.CollisionStay Crate", "Crate.CollisionStay Ground",
                                  "Ground.CollisionStay Crate", "Crate.CollisionStay Ground"}));
    journal().clear();
    object("Crate").transform().setPosition({0, 10, 0});  // game code lifts it off
    steps(1);
    EXPECT_EQ(journal(), (Journal{"Ground.CollisionExit Crate", "Crate.CollisionExit Ground"}));
    EXPECT_TRUE(get<ContactRecorder>("Crate").lastCollision.contacts.empty());
}

}  // namespace
}  // namespace hv::test
