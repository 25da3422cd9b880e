// Local and world placement, Euler angles, re-parenting, and the kept world placement following
// every change of a transform, an ancestor or a parent.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace hv::test {
namespace {

void expectNear(Vec3 a, Vec3 b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// A quaternion and its negative describe the same rotation, so the effect on three axes is
// compared instead of the components.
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
        // The order of turns decides the result. With {90, 0, 90}, roll takes right to up and
        // pitch then takes up to forward; pitching first would leave right alone and end at up.
        expectNear(Quat::euler(c.euler) * c.in, c.out, what);
    }
    // The round trip also fixes the range in which angles come back: 200 and 350 are expected as
    // they stand, not as -160 and -10.
    for (Vec3 e : {Vec3{30, 45, 60}, Vec3{10, 200, 350}, Vec3{0, 0, 0}}) expectNear(Quat::euler(e).eulerAngles(), e);
}

class Transforms : public EngineFixture {};

TEST_F(Transforms, WorldPlacementComposesParentAndLocal) {
    Transform& parent = world().CreateObject("P")->transform();
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalRotation(Quat::euler(0, 90, 0));
    parent.setLocalScale({2, 2, 2});
    Transform& child = world().CreateObject("C", &parent.gameObject())->transform();
    child.setLocalPosition({1, 0, 0});
    child.setLocalRotation(Quat::euler(0, 0, 90));

    // The local offset (1, 0, 0) is doubled by the parent's scale, turned to (0, 0, -2) by its yaw
    // and added to (1, 2, 3).
    expectNear(child.position(), {1, 2, 1});
    expectSameRotation(child.rotation(), Quat::euler(0, 90, 90));
    expectNear(child.lossyScale(), {2, 2, 2});
    // The child's roll turns up to the left, and the parent's yaw then turns left to forward.
    expectNear(child.up(), {0, 0, 1});
    expectNear(parent.TransformPoint({0, 0, 1}), {3, 2, 3});
    expectNear(parent.InverseTransformPoint({3, 2, 3}), {0, 0, 1});
    expectNear(child.localToWorldMatrix().transformPoint({0, 1, 0}), child.TransformPoint({0, 1, 0}));

    child.setPosition({1, 2, 5});
    // The target lies (0, 0, 2) from the parent. Undoing the yaw gives (-2, 0, 0), and dividing by
    // the scale of 2 gives (-1, 0, 0).
    expectNear(child.localPosition(), {-1, 0, 0});
    child.setRotation(Quat::euler(0, 90, 0));
    // The child now has the parent's own world rotation, so its local rotation must be none at
    // all.
    expectSameRotation(child.localRotation(), Quat{});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    Transform& a = world().CreateObject("A")->transform();
    a.setLocalPosition({5, 0, 0});
    a.setLocalRotation(Quat::euler(0, 45, 0));
    Transform& b = world().CreateObject("B")->transform();
    b.setLocalPosition({0, 3, 0});
    b.setLocalRotation(Quat::euler(0, -90, 0));
    b.setLocalScale({2, 2, 2});
    Transform& c = world().CreateObject("C", &a.gameObject())->transform();
    c.setLocalPosition({0, 0, 2});
    c.setLocalRotation(Quat::euler(10, 20, 30));
    // Taken before the first move, as the reference for both re-parentings that keep the world
    // placement.
    const Vec3 pos = c.position();
    const Quat rot = c.rotation();

    c.SetParent(&b);
    EXPECT_EQ(c.parent(), &b);
    expectNear(c.position(), pos);
    expectSameRotation(c.rotation(), rot);
    // B scales by 2, so keeping a world scale of 1 means that SetParent has to adjust the local
    // scale as well as position and rotation.
    expectNear(c.lossyScale(), {1, 1, 1});

    c.SetParent(nullptr);
    EXPECT_EQ(c.parent(), nullptr);
    expectNear(c.position(), pos);
    expectSameRotation(c.rotation(), rot);

    const Vec3 local = c.localPosition();
    // With false the local values stay and the world placement changes: the same local position is
    // now read in B's space.
    c.SetParent(&b, false);
    expectNear(c.localPosition(), local);
    expectNear(c.position(), b.TransformPoint(local));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivatesInTheHierarchy) {
    TestProbe* p = spawn("P");
    TestProbe* c = spawn("C");
    p->gameObject().SetActive(false);
    // Leaves out the spawning and P's own disabling, so the journal compared below holds just what
    // re-parenting causes.
    clearJournal();
    c->transform().SetParent(&p->transform());
    // C was not switched off itself. It is inactive through P alone, which is why leaving P
    // enables it again.
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    c->transform().SetParent(nullptr);
    EXPECT_TRUE(c->gameObject().activeInHierarchy());
    EXPECT_EQ(journal(), (Journal{"C.OnDisable", "C.OnEnable"}));
}


// The world placement worked out from the local values level by level, with nothing kept.
Vec3 pointFromLocals(const Transform& t, Vec3 p) {
    // Scale first, then rotation, then translation gives the point in the parent's space. The
    // recursion repeats this up to the root, whose parent space is the world.
    Vec3 inParent = t.localRotation() * scale(t.localScale(), p) + t.localPosition();
    return t.parent() ? pointFromLocals(*t.parent(), inParent) : inParent;
}
Quat rotationFromLocals(const Transform& t) {
    // The parent's rotation goes on the left, since the local one applies first. Normalising at
    // each level keeps rounding from building up along the chain.
    return t.parent() ? (rotationFromLocals(*t.parent()) * t.localRotation()).normalized() : t.localRotation();
}

// Every transform of the tree under `root` agrees with the placement worked out afresh.
void expectPlacementFollowsLocals(const Transform& root, const std::string& what) {
    // Three different lengths and a mixed sign, so swapped axes or a lost minus would show.
    const Vec3 probe{0.3f, -1.2f, 2.5f};
    // A std::function because the lambda calls itself for the children, which a plain auto lambda
    // cannot do by its own name.
    std::function<void(const Transform&)> check = [&](const Transform& t) {
        std::string who = what + ": " + t.gameObject().path();
        // The position is where the transform's own origin ends up, hence the zero point.
        expectNear(t.position(), pointFromLocals(t, {}), who + " position");
        expectSameRotation(t.rotation(), rotationFromLocals(t));
        expectNear(t.TransformPoint(probe), pointFromLocals(t, probe), who + " TransformPoint");
        expectNear(t.localToWorldMatrix().transformPoint(probe), pointFromLocals(t, probe), who + " matrix");
        // Starts from the point worked out afresh, so an error shared by TransformPoint and its
        // inverse cannot cancel out here. The two checks after it are plain round trips.
        expectNear(t.InverseTransformPoint(pointFromLocals(t, probe)), probe, who + " InverseTransformPoint");
        expectNear(t.worldToLocalMatrix().transformPoint(t.TransformPoint(probe)), probe, who + " inverse matrix");
        expectNear(t.InverseTransformDirection(t.TransformDirection(probe)), probe, who + " directions");
        for (int i = 0; i < t.childCount(); ++i) check(*t.GetChild(i));
    };
    check(root);
}

// A chain A/B/C/D and a second root E; every case changes one thing after every placement has
// been read (and kept), then the whole tree must follow.
TEST_F(Transforms, KeptPlacementFollowsEveryChange) {
    struct Case {
        const char* what;
        // D is not handed over, so it can move just through its ancestors, which tests that a
        // change reaches the levels further down.
        std::function<void(Transform& a, Transform& b, Transform& c, Transform& e)> change;
    };
    const Case cases[] = {
        {"root moved", [](Transform& a, Transform&, Transform&, Transform&) { a.setLocalPosition({4, -2, 7}); }},
        {"root turned", [](Transform& a, Transform&, Transform&, Transform&) { a.setLocalRotation(Quat::euler(20, -70, 5)); }},
        {"root scaled", [](Transform& a, Transform&, Transform&, Transform&) { a.setLocalScale({2, 0.5f, 3}); }},
        {"middle moved and turned", [](Transform&, Transform& b, Transform&, Transform&) {
             b.setLocalPositionAndRotation({0, 1, -1}, Quat::euler(0, 0, 45)); }},
        {"middle re-parented, world kept", [](Transform&, Transform& b, Transform&, Transform& e) { b.SetParent(&e); }},
        {"middle re-parented, local kept", [](Transform& a, Transform& b, Transform&, Transform&) { b.SetParent(&a, false); }},
        {"middle made a root", [](Transform&, Transform& b, Transform&, Transform&) { b.SetParent(nullptr); }},
        {"new parent moved", [](Transform&, Transform& b, Transform&, Transform& e) {
             // The new parent moves after B has joined it, so the change has to travel along the
             // new link and no longer along the old one.
             b.SetParent(&e, false);
             e.setLocalPosition({-6, 0, 1}); }},
        {"world setters", [](Transform&, Transform&, Transform& c, Transform&) {
             c.setPositionAndRotation({1, 1, 1}, Quat::euler(0, 90, 0)); }},
        {"Translate, Rotate, LookAt", [](Transform& a, Transform& b, Transform& c, Transform&) {
             // Changes three levels from the top down with no check in between. LookAt works from
             // C's world position, which the two calls before it have already altered.
             a.Translate({1, 0, 0});
             b.Rotate({0, 30, 0});
             c.LookAt({10, 0, 10}); }},
        {"Euler setters", [](Transform& a, Transform& b, Transform&, Transform&) {
             // Sets the world angles, which for the root A are also the local ones, while the next
             // call sets B's local angles.
             a.setEulerAngles({0, 180, 0});
             b.setLocalEulerAngles({10, 0, 0}); }},
    };
    // Each case builds its own tree, so one change cannot influence the next.
    for (const Case& k : cases) {
        World& w = world();
        Transform& a = w.CreateObject("A")->transform();
        Transform& b = w.CreateObject("B", &a.gameObject())->transform();
        Transform& c = w.CreateObject("C", &b.gameObject())->transform();
        // D sits off C's origin, so a turn of C shows in D's position and not just in its
        // rotation.
        w.CreateObject("D", &c.gameObject())->transform().setLocalPosition({0, 0, 1});
        Transform& e = w.CreateObject("E")->transform();
        a.setLocalPositionAndRotation({1, 2, 3}, Quat::euler(0, 90, 0));
        a.setLocalScale({2, 2, 2});
        b.setLocalPositionAndRotation({1, 0, 0}, Quat::euler(0, 0, 90));
        c.setLocalPosition({0, 3, 0});
        e.setLocalPositionAndRotation({-5, 1, 0}, Quat::euler(0, 45, 0));
        e.setLocalScale({1, 2, 1});
        // These two calls also read every placement, so there is something kept that the change
        // can make stale. Without them a missed update could go unnoticed.
        expectPlacementFollowsLocals(a, std::string(k.what) + " (before)");
        expectPlacementFollowsLocals(e, std::string(k.what) + " (before)");
        k.change(a, b, c, e);
        expectPlacementFollowsLocals(a, k.what);
        expectPlacementFollowsLocals(e, k.what);
        // Once B is a root, neither walk above reaches it or its children. In the other cases it
        // is still under A or E.
        if (!b.parent()) expectPlacementFollowsLocals(b, k.what);
        // Just the roots are handed to Destroy, since children go with them. The loop still asks B
        // for its parent after A has been passed in, so the flush waits until the loop is done.
        for (Transform* root : {&a, &b, &e})
            if (!root->parent()) w.Destroy(&root->gameObject());
        w.flushDestroyed();
    }
}

// Trees placed after their placement was read: a copy placed under a parent, a scene tree built
// outside the world and then adopted.
TEST_F(Transforms, KeptPlacementFollowsCopiesAndAdoptedTrees) {
    World& w = world();
    Transform& parent = w.CreateObject("Parent")->transform();
    parent.setLocalPositionAndRotation({10, 0, 0}, Quat::euler(0, 90, 0));
    // Built directly, not through CreateObject, so the tree stands outside the world.
    GameObject original("Original");
    auto kid = std::make_unique<GameObject>("Kid");
    kid->transform().setLocalPosition({0, 0, 2});
    // Ownership moves into the parent on the next line, so the plain pointer is kept to reach the
    // kid afterwards.
    GameObject* kidRaw = kid.get();
    original.adoptChild(std::move(kid));
    original.transform().setLocalPosition({1, 0, 0});
    expectNear(kidRaw->transform().position(), {1, 0, 2});  // read while a root of its own

    GameObject* copy = w.Instantiate(original, {3, 0, 0}, Quat::identity(), &parent.gameObject());
    // The position given to Instantiate is a world position: the copy stands at (3, 0, 0) although
    // its parent is at (10, 0, 0).
    expectNear(copy->transform().position(), {3, 0, 0});
    // The walk includes the copied Kid. The original's was read at (1, 0, 2) above, and a copy
    // that took over that kept value would fail here.
    expectPlacementFollowsLocals(parent, "copy under a parent");

    auto holder = std::make_unique<GameObject>("Holder");
    holder->transform().setLocalPosition({0, 5, 0});
    auto loose = std::make_unique<GameObject>("Loose");
    loose->transform().setLocalPosition({1, 1, 1});
    // Reading it here makes Loose keep a placement as a root. Adoption must drop that, so that
    // Holder's height of 5 takes y from 1 to 6.
    expectNear(loose->transform().position(), {1, 1, 1});
    GameObject* looseRaw = loose.get();
    holder->adoptChild(std::move(loose));
    expectNear(looseRaw->transform().position(), {1, 6, 1});
}

// An axis scaled to nothing maps back to 0 on that axis, as a flattened object has no depth.
TEST_F(Transforms, InverseOfAFlattenedAxisIsZero) {
    Transform& t = world().CreateObject("Flat")->transform();
    t.setLocalPositionAndRotation({1, 2, 3}, Quat::euler(0, 90, 0));
    t.setLocalScale({2, 0, 1});
    // Scaling turns (0.5, 7, -1) into (1, 0, -1), so the 7 is lost. The way back restores x and z
    // and must give 0 for y, where a plain division by the zero scale would give no finite number.
    expectNear(t.InverseTransformPoint(t.TransformPoint({0.5f, 7, -1})), {0.5f, 0, -1});
}

}  // namespace
}  // namespace hv::test
