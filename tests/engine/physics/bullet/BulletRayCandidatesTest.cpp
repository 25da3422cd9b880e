/*
 * Checks that entries gathered once for a box are then offered to a ray exactly as Bullet's own
 * ray walk would offer them, in the same order. The fixture fills both trees of the broadphase,
 * bulletOrder records Bullet's answer and candidateOrder the gathered one. A test gathers a box,
 * asserts that it covers the ray and only then compares the two lists. The mesh test goes on to
 * compare the hits themselves, because a near hit cuts off farther ones and the order of triangles
 * therefore changes what is reported.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/bullet/BulletRayCandidates.h"

namespace hv {
namespace {

// A Bullet collision world of a few hundred boxes of mixed sizes (long thin rails, small blocks, a
// big slab), some at rest in the broadphase's resting tree and some moved since, in its moving one.
class RayCandidates : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed gives the same sequence on every run. The shift keeps the upper 24 bits,
        // which a float holds exactly, so next() lies in [0, 1) and never rounds up to 1.
        std::uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        // With forced updates on, each pass would refresh the sleeping boxes too, and a refresh
        // puts a resting entry back into the moving tree, so none would stay at rest.
        world.setForceUpdateAllAabbs(false);
        add({0, -0.5f, 0}, {100, 0.5f, 100});
        for (int i = 0; i < 300; ++i) {
            btVector3 at(next() * 80 - 40, next() * 2 - 0.5f, next() * 80 - 40);
            btVector3 half(0.05f + next() * (i % 7 == 0 ? 20 : 1.5f), 0.05f + next(), 0.05f + next() * 1.5f);
            add(at, half);
        }
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();  // the still ones come to rest
        // Updating the box of a resting entry moves it to the other tree. Of the 301 objects this
        // takes indices 0, 5, ... 300, which is 61 of them, the slab included.
        for (std::size_t i = 0; i < objects.size(); i += 5) {
            btTransform t = objects[i]->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.3f, 0, -0.2f));
            objects[i]->setWorldTransform(t);
            world.updateSingleAabb(objects[i].get());
        }
        // m_sets[0] is the moving tree and m_sets[1] the resting one. If either were nearly empty,
        // the comparisons would no longer exercise a walk over both.
        ASSERT_GT(broadphase.m_sets[0].m_leaves, 10);
        ASSERT_GT(broadphase.m_sets[1].m_leaves, 10);
    }
    // The world keeps plain pointers and its destructor still visits the objects it holds, while
    // objects, declared last, is destroyed first. They therefore have to leave the world here.
    void TearDown() override {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void add(btVector3 at, btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        objects.back()->forceActivationState(ISLAND_SLEEPING);  // resting, as the game's scenery does
        world.addCollisionObject(objects.back().get());
    }

    // The entries Bullet's own ray walk offers the ray, in its order.
    std::vector<const btBroadphaseProxy*> bulletOrder(btVector3 from, btVector3 to) {
        // Refusing every entry keeps Bullet from testing any shape, so no hit shortens the ray and
        // the walk runs to its end. needsCollision is const, which is why the record writes
        // through a pointer.
        struct Record : btCollisionWorld::RayResultCallback {
            std::vector<const btBroadphaseProxy*>* out;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                out->push_back(proxy);
                return false;
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
        } record;
        std::vector<const btBroadphaseProxy*> out;
        record.out = &out;
        world.rayTest(from, to, record);
        return out;
    }
    static std::vector<const btBroadphaseProxy*> candidateOrder(const BulletRayCandidates& c, btVector3 from,
                                                                btVector3 to) {
        std::vector<const btBroadphaseProxy*> out;
        c.forEachOnRay(from, to, [&](btBroadphaseProxy* p, BulletRayCandidates::MeshLeaves) {
            out.push_back(p);
            return true;
        });
        return out;
    }

    // The declaration order matters: the world is built on the three members above it and must be
    // destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Works componentwise on its own copy of a. For the ray "Slanted", lower gives (10, -0.2, 9.3) and
// upper (10.4, 1.5, 10): corners that neither end of the ray has.
btVector3 lower(btVector3 a, const btVector3& b) {
    a.setMin(b);
    return a;
}
btVector3 upper(btVector3 a, const btVector3& b) {
    a.setMax(b);
    return a;
}

struct RayCase {
    const char* name;
    btVector3 from, to;
};
// The slab's top lies at y = 0, so these rays end in it, start in it, pass above it or graze its
// face. StopWhenTheVisitSaysSo picks "AlongX" by its index, 3, so new cases belong after it.
const RayCase kRays[] = {
    {"ShortDown", {3.1f, 0.6f, -7.4f}, {3.1f, -0.1f, -7.4f}},
    {"DownToTheSlab", {-12.3f, 2.0f, 5.5f}, {-12.3f, -0.2f, 5.5f}},
    {"Slanted", {10.0f, 1.5f, 10.0f}, {10.4f, -0.2f, 9.3f}},
    {"AlongX", {-30.0f, 0.3f, 1.0f}, {30.0f, 0.3f, 1.0f}},
    {"AlongZ", {2.0f, 0.5f, -35.0f}, {2.0f, 0.5f, 35.0f}},
    {"Diagonal", {-40, 2.5f, -40}, {40, -0.5f, 40}},
    {"Upwards", {0.5f, -0.9f, 0.5f}, {0.5f, 3.0f, 0.5f}},
    {"OnTheSlabTop", {20.0f, 0.0f, -20.0f}, {21.0f, 0.0f, -20.0f}},
};

TEST_F(RayCandidates, OfferTheRayWhatBulletsWalkOffersInItsOrder) {
    for (const RayCase& r : kRays) {
        SCOPED_TRACE(r.name);
        BulletRayCandidates c;
        c.gather(broadphase, r.from, r.to, 0.01f);
        // Then only the ray's own box plus the pad.
        c.gather(broadphase, lower(r.from, r.to), upper(r.from, r.to), 0.01f);
        ASSERT_TRUE(c.covers(r.from, r.to));
        auto expected = bulletOrder(r.from, r.to);
        // Two empty lists would compare equal and prove nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(candidateOrder(c, r.from, r.to), expected);
        // Gathering goes by box and not by ray, so there may be more candidates than the ray
        // meets, but never fewer.
        EXPECT_LE(expected.size(), c.size());
    }
}

// A car's four wheel rays share one gathered box, which holds more than each of them meets.
TEST_F(RayCandidates, ServeEveryRayInsideOneBox) {
    const btVector3 centre(-4.2f, 0.9f, 6.6f);
    std::vector<std::pair<btVector3, btVector3>> wheels;
    // The limits start inside out, so the first wheel replaces them whatever its coordinates.
    btVector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the side and i < 2 the end of the car, which gives the four corners.
        // The shared box comes to about x -5.02 to -3.4, y -0.05 to 0.6 and z 5.24 to 7.95.
        btVector3 top = centre + btVector3(i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.35f : -1.35f);
        btVector3 bottom = top - btVector3(0.02f, 0.65f, 0.01f);
        wheels.emplace_back(top, bottom);
        lo.setMin(lower(top, bottom));
        hi.setMax(upper(top, bottom));
    }
    BulletRayCandidates c;
    c.gather(broadphase, lo, hi, 0.01f);
    for (auto& [top, bottom] : wheels) {
        ASSERT_TRUE(c.covers(top, bottom));
        EXPECT_EQ(candidateOrder(c, top, bottom), bulletOrder(top, bottom));
    }
    // This ray starts at y = 0.9 and ends at -2.1, beyond the box at both ends by far more than
    // the 0.01 pad.
    EXPECT_FALSE(c.covers(centre, centre + btVector3(0, -3, 0)));
}

// Every hit a ray's triangle tests report, in order: what reaches the world's callback.
struct Reports : btCollisionWorld::RayResultCallback {
    struct Report {
        int triangle;
        btScalar fraction;
        btVector3 normal;
        // Exact equality is meant: both paths should do the same arithmetic on the same triangles,
        // so even the last bit has to agree.
        bool operator==(const Report& o) const {
            return triangle == o.triangle && fraction == o.fraction && normal == o.normal;
        }
    };
    std::vector<Report> seen;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        seen.push_back({r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction,
                        r.m_hitNormalLocal});
        // The returned fraction becomes the limit for later triangles, and those farther away are
        // no longer reported. The list thus depends on the visiting order, and each ray needs a
        // fresh Reports.
        m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return m_closestHitFraction;
    }
};
void PrintTo(const Reports::Report& r, std::ostream* os) { *os << "triangle " << r.triangle << " at " << r.fraction; }

// A bumpy, turned road of 2 x 40 x 40 triangles: the wheel rays over it meet the same triangles,
// with the same hits, whether the mesh's whole tree is walked or only its leaves gathered in a box.
TEST_F(RayCandidates, MeetTheSameTrianglesOfAMesh) {
    const int n = 40;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            vertices.insert(vertices.end(), {btScalar(x) - n / 2, 0.3f * std::sin(0.7f * x) * std::cos(0.5f * z),
                                             btScalar(z) - n / 2});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row has n + 1 = 41 vertices, so the first cell has a = 0, b = 1, c = 41 and d =
            // 42. Both triangles are wound to face up.
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    // The array refers to the two vectors without copying them, so they must neither grow nor go
    // away while the shape is in use.
    btTriangleIndexVertexArray array(int(indices.size() / 3), indices.data(), 3 * sizeof(int), int(vertices.size() / 3),
                                     vertices.data(), 3 * sizeof(btScalar));
    btBvhTriangleMeshShape shape(&array, true);
    btCollisionObject road;
    road.setCollisionShape(&shape);
    road.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(60, 0.5f, 60)));
    world.addCollisionObject(&road);

    for (int car = 0; car < 12; ++car) {
        // The first car's rays run from y = 1.3 down to 0.1, across the road's whole range of 0.5
        // plus or minus 0.3.
        const btVector3 centre(52.0f + 1.3f * float(car), 1.6f + 0.01f * float(car), 55.0f + 0.9f * float(car));
        std::vector<std::pair<btVector3, btVector3>> wheels;
        btVector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int i = 0; i < 4; ++i) {
            btVector3 top = centre + btVector3(i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.35f : -1.35f);
            btVector3 bottom = top - btVector3(0.03f * float(i), 1.2f, -0.02f);
            wheels.emplace_back(top, bottom);
            lo.setMin(lower(top, bottom));
            hi.setMax(upper(top, bottom));
        }
        BulletRayCandidates c;
        c.gather(broadphase, lo, hi, 0.01f);
        for (auto& [top, bottom] : wheels) {
            SCOPED_TRACE("car " + std::to_string(car));
            btTransform from(btQuaternion::getIdentity(), top), to(btQuaternion::getIdentity(), bottom);
            Reports whole, gathered;
            btCollisionWorld::rayTestSingle(from, to, &road, &shape, road.getWorldTransform(), whole);
            int meshes = 0;
            c.forEachOnRay(top, bottom, [&](btBroadphaseProxy* p, BulletRayCandidates::MeshLeaves leaves) {
                // Other entries near the road are passed over, and returning true keeps the walk
                // going until the road turns up.
                if (p->m_clientObject != &road) return true;
                ++meshes;
                EXPECT_NE(leaves.first, nullptr);
                EXPECT_LT(leaves.last - leaves.first, 40);  // a few of the 3200 triangles
                BulletRayCandidates::rayTestMesh(from, to, road, leaves, gathered);
                return true;
            });
            // A second offer of the road would report its hits twice, and none would leave the
            // gathered list empty.
            EXPECT_EQ(meshes, 1);
            ASSERT_FALSE(whole.seen.empty());
            EXPECT_EQ(gathered.seen, whole.seen);
        }
    }
    // The fixture's world outlives this body, while the road and its shape are locals.
    world.removeCollisionObject(&road);
}

TEST_F(RayCandidates, StopWhenTheVisitSaysSo) {
    const RayCase& r = kRays[3];
    BulletRayCandidates c;
    c.gather(broadphase, lower(r.from, r.to), upper(r.from, r.to), 0.01f);
    // With only two entries the walk would end after two visits by itself, and the count below
    // would not show that the false return stopped it.
    ASSERT_GT(bulletOrder(r.from, r.to).size(), 2u);
    int visits = 0;
    c.forEachOnRay(r.from, r.to, [&](btBroadphaseProxy*, BulletRayCandidates::MeshLeaves) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace hv
