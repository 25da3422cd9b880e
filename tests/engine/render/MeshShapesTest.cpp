// The rounded and turned shapes vehicles are made of: bounds equal to the size asked for, fronts
// and normals facing out, closed surfaces, and shared between objects of the same shape.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshFilter.h"
#include "engine/services/EngineError.h"

namespace hv {
namespace {

struct ShapeCase {
    std::string name;
    std::function<MeshData()> make;
    Vec3 size;
    // The enclosed volume as a fraction of the bounding box's, within 5%.
    float fill;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

constexpr float kPiF = 3.14159265f;

INSTANTIATE_TEST_SUITE_P(
    All, MeshShapes,
    ::testing::Values(
        ShapeCase{"roundedBox", [] { return MeshFactory::roundedBox({2, 1, 4}, 0.2f, 3); }, {2, 1, 4},
                  // A box less its rounded edges and corners.
                  (2.0f * 1 * 4 - (4 - kPiF) * 0.04f * (2 * 1.6f + 2 * 0.6f + 2 * 3.6f) -
                   (8 - 4.0f / 3 * kPiF) * 0.008f) / 8},
        ShapeCase{"sharpBox", [] { return MeshFactory::roundedBox({2, 1, 4}, 0, 3); }, {2, 1, 4}, 1},
        // A wedge whose top is half as wide and long: a frustum, 7/12 of its box.
        ShapeCase{"wedge", [] { return MeshFactory::roundedBox({2, 1, 4}, 0, 3, {0.5f, 0.5f, 0.25f}); }, {2, 1, 4},
                  7.0f / 12},
        ShapeCase{"roundedWedge", [] { return MeshFactory::roundedBox({1.8f, 0.6f, 2}, 0.1f, 2, {0.7f, 0.6f, -0.1f}); },
                  {1.8f, 0.6f, 2}, 0.0f},
        // A ring between the hole and the outside, less its shoulders and grooves.
        ShapeCase{"tyre", [] { return MeshFactory::tyre(0.5f, 0.3f, 0.3f, 32); }, {1, 0.3f, 1}, 0.0f},
        ShapeCase{"coarseTyre", [] { return MeshFactory::tyre(0.5f, 0.3f, 0.3f, 12); }, {1, 0.3f, 1}, 0.0f},
        ShapeCase{"rim", [] { return MeshFactory::rim(0.3f, 0.25f, 5, 32); }, {0.6f, 0.25f, 0.6f}, 0.0f},
        ShapeCase{"rimWithoutSpokes", [] { return MeshFactory::rim(0.3f, 0.25f, 0, 32); }, {0.6f, 0.25f, 0.6f}, 0.0f}),
    [](const auto& p) { return p.param.name; });

TEST_P(MeshShapes, BoundsMatchTheSizeAndEveryFrontFacesOut) {
    MeshData m = GetParam().make();
    Vec3 h = GetParam().size * 0.5f;
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_TRUE(m.colors.empty() || m.colors.size() == m.positions.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());

    // The stated bounds are the size, and the vertices reach them.
    MeshData measured = m;
    measured.recalculateBounds();
    for (const Bounds& b : {m.bounds, measured.bounds}) {
        EXPECT_NEAR(b.min.x, -h.x, 1e-4f);
        EXPECT_NEAR(b.max.x, h.x, 1e-4f);
        EXPECT_NEAR(b.min.y, -h.y, 1e-4f);
        EXPECT_NEAR(b.max.y, h.y, 1e-4f);
        EXPECT_NEAR(b.min.z, -h.z, 1e-4f);
        EXPECT_NEAR(b.max.z, h.z, 1e-4f);
    }

    // Each triangle is wound so its cross product points out, the way its vertex normals point,
    // and the surface is closed round a positive volume (the sum of signed tetrahedra).
    float volume = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        volume += dot(a, cross(b, c)) / 6;
        Vec3 face = cross(b - a, c - a);
        if (face.length() < 1e-7f) continue;  // a pole of a turned shape
        for (int k = 0; k < 3; ++k) {
            Vec3 n = m.normals[m.indices[t + k]];
            ASSERT_NEAR(n.length(), 1.0f, 1e-3f);
            // Smooth normals lean off a facet, but never by more than a right angle.
            EXPECT_GT(dot(face.normalized(), n), 0.2f) << "triangle " << t / 3 << " corner " << k;
        }
    }
    float boxVolume = 8 * h.x * h.y * h.z;
    EXPECT_GT(volume, 0.2f * boxVolume);
    EXPECT_LE(volume, boxVolume * 1.0001f);
    if (GetParam().fill > 0) {
        EXPECT_NEAR(volume / boxVolume, GetParam().fill, 0.05f * GetParam().fill);
    }
}

TEST(MeshShapes, RoundedEdgesBendTheNormalsSmoothly) {
    MeshData m = MeshFactory::roundedBox({2, 2, 2}, 0.5f, 4);
    // On the rounded edge between +x and +y the normal points out from the edge's axis; on the
    // flat middle of the top it points straight up.
    bool sawEdge = false;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 p = m.positions[i], n = m.normals[i];
        if (p.x > 0.5f && p.y > 0.5f && std::fabs(p.z) < 0.501f) {
            Vec3 fromAxis = Vec3{p.x - 0.5f, p.y - 0.5f, 0}.normalized();
            EXPECT_GT(dot(fromAxis, n), 0.999f) << "vertex " << i;
            sawEdge = sawEdge || (n.x > 0.3f && n.y > 0.3f);
        }
        if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 0.5f && p.y > 0.99f) {
            EXPECT_GT(n.y, 0.9999f);
        }
    }
    EXPECT_TRUE(sawEdge);
}

TEST(MeshShapes, ATaperedTopSlopesTheFrontAndLeavesTheBottomWhole) {
    // A top half as long, moved back: the front face leans back, the bottom stays flat and full.
    MeshData m = MeshFactory::roundedBox({2, 1, 4}, 0, 1, {1, 0.5f, -0.25f});
    int front = 0;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 n = m.normals[i];
        if (n.z > 0.1f) {
            ++front;
            // The front edge runs back from z = 2 at the bottom to z = -1 + 1 = 0 at the top: 2 m
            // back over 1 m up, so the face's normal rises 2 for every 1 it leans forward.
            EXPECT_NEAR(n.y / n.z, 2.0f, 1e-3f);
        }
        if (n.y < -0.99f) {
            EXPECT_NEAR(m.positions[i].y, -0.5f, 1e-5f);
        }
    }
    EXPECT_GT(front, 0);
    EXPECT_THROW(MeshFactory::roundedBox({1, 1, 1}, 0, 1, {0, 1, 0}), EngineError);
}

TEST(MeshShapes, TyreAndRimRejectImpossibleProportions) {
    EXPECT_THROW(MeshFactory::tyre(0.5f, 0.3f, 0.6f), EngineError);
    EXPECT_THROW(MeshFactory::tyre(0.5f, 0.3f, 0), EngineError);
    EXPECT_THROW(MeshFactory::rim(0.3f, 0.2f, -1), EngineError);
}

TEST(MeshShapes, ARimDarkensItsDishBetweenTheSpokes) {
    MeshData m = MeshFactory::rim(0.3f, 0.25f, 5, 32);
    ASSERT_EQ(m.colors.size(), m.positions.size());
    int dark = 0, light = 0;
    for (const Color& c : m.colors) (c.r < 0.5f ? dark : light)++;
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, dark);
}

}  // namespace

// MeshFilter: the new shapes come out at their size, and copies share one mesh unless a field
// the shape reads differs.
TEST(MeshFilterShapes, EachShapeIsSharedAndKeyedByItsOwnFields) {
    World world;
    auto make = [&](const std::string& shape, const std::function<void(MeshFilter&)>& set) {
        auto* f = world.CreateObject(shape)->AddComponent<MeshFilter>();
        f->shape = shape;
        f->size = {0.8f, 0.3f, 0.8f};
        set(*f);
        return f;
    };
    struct Case {
        std::string shape;
        std::function<void(MeshFilter&)> a, b;
    };
    const Case cases[] = {
        {"roundedBox", [](MeshFilter& f) { f.bevel = 0.05f; }, [](MeshFilter& f) { f.bevel = 0.1f; }},
        {"roundedBox", [](MeshFilter& f) { f.taper = {0.8f, 0.5f, 0}; }, [](MeshFilter& f) { f.taper = {0.8f, 0.5f, 0.1f}; }},
        {"tyre", [](MeshFilter& f) { f.inner = 0.6f; }, [](MeshFilter& f) { f.inner = 0.5f; }},
        {"rim", [](MeshFilter& f) { f.spokes = 5; }, [](MeshFilter& f) { f.spokes = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        MeshFilter *a1 = make(c.shape, c.a), *a2 = make(c.shape, c.a), *b = make(c.shape, c.b);
        auto m = a1->mesh();
        EXPECT_EQ(m, a2->mesh());
        EXPECT_NE(m, b->mesh());
        EXPECT_NEAR(m->bounds.max.x - m->bounds.min.x, 0.8f, 1e-4f);
        EXPECT_NEAR(m->bounds.max.y - m->bounds.min.y, 0.3f, 1e-4f);
        // A change of a field the shape reads makes a new mesh for that object.
        c.b(*a1);
        EXPECT_EQ(a1->mesh(), b->mesh());
    }
}

// From coarseFrom a round shape draws coarseSegments round: fewer triangles over the same
// outline, shared like the full one, before its other levels and the hiding one; shapes that
// are not round, or no finer than that, or hidden by then, get no such level.
TEST(MeshFilterShapes, RoundShapesDrawCoarserFromCoarseFrom) {
    World world;
    struct Case {
        std::string shape;
        int segments;
        float coarseFrom, hideFrom;
        std::vector<float> froms;  // of the drawn levels; the first is the coarse one when coarse
        bool coarse;
    };
    const Case cases[] = {
        {"tyre", 24, 20, 150, {20, 150}, true},  {"rim", 16, 20, 150, {20, 150}, true},
        {"cylinder", 24, 20, 0, {20}, true},     {"sphere", 24, 30, 0, {30}, true},
        {"box", 24, 20, 150, {150}, false},      {"tyre", 8, 20, 150, {150}, false},
        {"tyre", 24, 150, 150, {150}, false},    {"tyre", 24, 0, 150, {150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape + " of " + std::to_string(c.segments) + " from " + std::to_string(c.coarseFrom));
        std::vector<MeshFilter*> filters;
        for (int i = 0; i < 2; ++i) {
            auto* f = world.CreateObject(c.shape)->AddComponent<MeshFilter>();
            f->shape = c.shape;
            f->size = {0.8f, 0.3f, 0.8f};
            f->segments = c.segments;
            f->coarseFrom = c.coarseFrom;
            f->hideFrom = c.hideFrom;
            filters.push_back(f);
        }
        std::vector<MeshLod> lods = filters[0]->drawnLods();
        ASSERT_EQ(lods.size(), c.froms.size());
        for (std::size_t i = 0; i < lods.size(); ++i) EXPECT_EQ(lods[i].from, c.froms[i]);
        if (!c.coarse) continue;
        const MeshData &full = *filters[0]->mesh(), &coarse = *lods[0].mesh;
        EXPECT_LT(coarse.indices.size(), full.indices.size() * 2 / 3);
        EXPECT_EQ(lods[0].mesh, filters[1]->drawnLods()[0].mesh);
        EXPECT_NEAR(coarse.bounds.max.y - coarse.bounds.min.y, full.bounds.max.y - full.bounds.min.y, 1e-4f);
        EXPECT_GT(coarse.bounds.max.x - coarse.bounds.min.x, (full.bounds.max.x - full.bounds.min.x) * 0.9f);
        // A change of its size makes both meshes again.
        filters[0]->size = {1.2f, 0.3f, 1.2f};
        EXPECT_NEAR(filters[0]->drawnLods()[0].mesh->bounds.max.y - filters[0]->drawnLods()[0].mesh->bounds.min.y,
                    c.shape == "sphere" ? 1.2f : 0.3f, 1e-4f);
        EXPECT_NE(filters[0]->drawnLods()[0].mesh, lods[0].mesh);
    }
}

TEST(MeshFilterShapes, AnImpossibleShapeNamesItsObject) {
    World world;
    GameObject* car = world.CreateObject("Car");
    auto* f = world.CreateObject("Wheel", car)->AddComponent<MeshFilter>();
    f->shape = "tyre";
    f->inner = 1.5f;
    try {
        f->mesh();
        FAIL() << "an impossible tyre was made";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("Car/Wheel"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("tyre"), std::string::npos) << e.what();
    }
}

}  // namespace hv
