// Local and world placement, Euler angles and re-parenting.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace hv::test {
namespace {

void expectNear(Vec3 a, Vec3 b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
void expectSameRotation(Quat a, Quat b) {
    for (Vec3 v : {Vec3::forward(), Vec3::up(), Vec3::right()}) expectNear(a * v, b * v);
}

constexpr Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// Roll about z first, then pitch about x, then yaw about y (y up, +z forward, +x right).
TEST(Euler, RollThenPitchThenYaw) {
    struct Case {
        Vec3 euler, in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, kForward, kRight},     // yaw turns forward to the right
        {{90, 0, 0}, kForward, {0, -1, 0}},  // pitch tips forward down
        {{0, 0, 90}, kRight, kUp},           // roll lifts right up
        {{90, 90, 0}, kForward, {0, -1, 0}},  // pitch before yaw
        {{90, 0, 90}, kRight, kForward},      // roll before pitch
        {{0, 90, 90}, kRight, kUp},           // roll before yaw
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z);
        expectNear(Quat::euler(c.euler) * c.in, c.out, what);
    }
    for (Vec3 e : {Vec3{30, 45, 60}, Vec3{10, 200, 350}, Vec3{0, 0, 0}}) expectNear(Quat::euler(e).eulerAngles(), e);
}

class Transforms : public EngineFixture {};

TEST_F(Transforms, WorldPlacementComposesParentAndLocal) {
    Transform& parent = world().CreateObject("P")->transform();
    parent.localPosition = {1, 2, 3};
    parent.localRotation = Quat::euler(0, 90, 0);
    parent.localScale = {2, 2, 2};
    Transform& child = world().CreateObject("C", &parent.gameObject())->transform();
    child.localPosition = {1, 0, 0};
    child.localRotation = Quat::euler(0, 0, 90);

    expectNear(child.position(), {1, 2, 1});
    expectSameRotation(child.rotation(), Quat::euler(0, 90, 90));
    expectNear(child.lossyScale(), {2, 2, 2});
    expectNear(child.up(), {0, 0, 1});
    expectNear(parent.TransformPoint({0, 0, 1}), {3, 2, 3});
    expectNear(parent.InverseTransformPoint({3, 2, 3}), {0, 0, 1});
    expectNear(child.localToWorldMatrix().transformPoint({0, 1, 0}), child.TransformPoint({0, 1, 0}));

    child.setPosition({1, 2, 5});
    expectNear(child.localPosition, {-1, 0, 0});
    child.setRotation(Quat::euler(0, 90, 0));
    expectSameRotation(child.localRotation, Quat{});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    Transform& a = world().CreateObject("A")->transform();
    a.localPosition = {5, 0, 0};
    a.localRotation = Quat::euler(0, 45, 0);
    Transform& b = world().CreateObject("B")->transform();
    b.localPosition = {0, 3, 0};
    b.localRotation = Quat::euler(0, -90, 0);
    b.localScale = {2, 2, 2};
    Transform& c = world().CreateObject("C", &a.gameObject())->transform();
    c.localPosition = {0, 0, 2};
    c.localRotation = Quat::euler(10, 20, 30);
    const Vec3 pos = c.position();
    const Quat rot = c.rotation();

    c.SetParent(&b);
    EXPECT_EQ(c.parent(), &b);
    expectNear(c.position(), pos);
    expectSameRotation(c.rotation(), rot);
    expectNear(c.lossyScale(), {1, 1, 1});

    c.SetParent(nullptr);
    EXPECT_EQ(c.parent(), nullptr);
    expectNear(c.position(), pos);
    expectSameRotation(c.rotation(), rot);

    const Vec3 local = c.localPosition;
    c.SetParent(&b, false);
    expectNear(c.localPosition, local);
    expectNear(c.position(), b.TransformPoint(local));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivatesInTheHierarchy) {
    TestProbe* p = spawn("P");
    TestProbe* c = spawn("C");
    p->gameObject().SetActive(false);
    clearJournal();
    c->transform().SetParent(&p->transform());
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    c->transform().SetParent(nullptr);
    EXPECT_TRUE(c->gameObject().activeInHierarchy());
    EXPECT_EQ(journal(), (Journal{"C.OnDisable", "C.OnEnable"}));
}

}  // namespace
}  // namespace hv::test
