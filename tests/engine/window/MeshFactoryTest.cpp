// Procedural meshes: consistent arrays, front faces wound clockwise seen from outside, bounds.

#include "engine/render/MeshFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/services/EngineError.h"

namespace hv {
namespace {

// Each case pairs a function that builds a mesh with the bounds it must have, and one
// parameterised test puts every case through the same checks of array sizes, index range, normals,
// bounds and winding. The mesh is built inside the test body, so an error thrown by a shape counts
// against that case alone. Two plain tests follow, one with worked numbers for the normals of a
// slope and one for the messages of refused arguments.
struct MeshCase {
    std::string name;
    std::function<MeshData()> make;
    Bounds expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class MeshFactoryShapes : public ::testing::TestWithParam<MeshCase> {};

// Parts refer to their mesh by pointer, so the box lives in a static that outlasts the case lambda
// using it.
const MeshData& boxMesh() {
    static const MeshData m = MeshFactory::box({2, 4, 6});
    return m;
}

// The height field has 3x3 points spaced 2 by 1, so it spans (3 - 1) * 2 = 4 in x and 2 in z, with
// heights from -1 to 3. The last lambda turns the case name into the test name, so names must be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    All, MeshFactoryShapes,
    ::testing::Values(
        MeshCase{"box", [] { return MeshFactory::box({2, 4, 6}); }, {{-1, -2, -3}, {1, 2, 3}}},
        MeshCase{"cylinder", [] { return MeshFactory::cylinder(0.5f, 3, 12); }, {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
        MeshCase{"openCylinder", [] { return MeshFactory::cylinder(0.5f, 3, 12, false); },
                 {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
        MeshCase{"sphere", [] { return MeshFactory::sphere(2, 16, 8); }, {{-2, -2, -2}, {2, 2, 2}}},
        MeshCase{"plane", [] { return MeshFactory::plane({10, 4}, 3); }, {{-5, 0, -2}, {5, 0, 2}}},
        MeshCase{"heightField",
                 [] { return MeshFactory::heightField({0, 1, 0, 2, 3, 1, 0, 0, -1}, 3, 3, {2, 1}); },
                 {{0, -1, 0}, {4, 3, 2}}},
        // A mirrored and a plain copy side by side.
        MeshCase{"combineMirrored",
                 [] {
                     // The quarter turn swaps the first box's half sizes 1 and 3, so it covers x
                     // from 7 to 13; the second covers -11 to -9. The scale of -1 reverses the
                     // winding of its triangles, which combine() has to undo for the facing check
                     // to pass.
                     MeshFactory::Part parts[] = {
                         {&boxMesh(), Mat4::trs({10, 0, 0}, Quat::euler(0, 90, 0), {1, 1, 1})},
                         {&boxMesh(), Mat4::trs({-10, 0, 0}, Quat::identity(), {-1, 1, 1})}};
                     return MeshFactory::combine(parts);
                 },
                 {{-11, -2, -3}, {13, 2, 3}}}),
    [](const auto& p) { return p.param.name; });

TEST_P(MeshFactoryShapes, ArraysFitBoundsMatchAndFrontsFaceOut) {
    MeshData m = GetParam().make();
    // These are assertions that stop the test, because the loops below index the arrays with these
    // values.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (Vec3 n : m.normals) EXPECT_NEAR(n.length(), 1.0f, 1e-4f);

    const Bounds& e = GetParam().expected;
    for (auto [got, want] : {std::pair{m.bounds.min, e.min}, std::pair{m.bounds.max, e.max}}) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }

    // Clockwise from outside in a left-handed world: the plain cross product of the edges points
    // the same way as the vertex normals. No triangle is without area (a driver would still
    // process it).
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // The length of this product is twice the triangle's area, so the same vector serves both
        // checks.
        Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        EXPECT_GT(face.length(), 1e-6f) << "triangle " << t / 3;
        // Only the sign counts, so the three normals are summed without averaging; on round shapes
        // they differ from corner to corner.
        EXPECT_GT(dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0) << "triangle " << t / 3;
    }
}

TEST(MeshFactory, HeightFieldSlopesTiltNormalsAwayFromTheRise) {
    // Rises by 1 per metre along +x.
    MeshData m = MeshFactory::heightField({0, 1, 2, 0, 1, 2}, 3, 2, {1, 1});
    // A slope of 1 gives the direction (-1, 1, 0), whose length is sqrt(2), hence -0.7071 and
    // 0.7071 once normalised.
    Vec3 n = m.normals[1];
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(n.z, 0, 1e-4f);
}

TEST(MeshFactory, BadArgumentsNameTheShapeAndTheProblem) {
    struct Case {
        std::function<void()> make;
        std::string message;
    };
    // The 2x1 grid has the right number of heights, 2 * 1 = 2, and is still refused: a single row
    // encloses no cells.
    const Case cases[] = {
        {[] { MeshFactory::heightField({0, 1, 2}, 2, 2, {1, 1}); }, "height field: 3 heights for a 2x2 grid"},
        {[] { MeshFactory::heightField({0, 1}, 2, 1, {1, 1}); }, "height field: 2 heights for a 2x1 grid"},
        {[] { MeshFactory::cylinder(1, 1, 2); }, "cylinder: needs at least 3 segments, got 2"},
        {[] { MeshFactory::sphere(1, 8, 1); }, "sphere: needs at least 3 segments and 2 rings"},
        {[] { MeshFactory::plane({1, 1}, 0); }, "plane: needs at least 1 subdivision, got 0"},
        {[] {
             MeshFactory::Part parts[] = {{nullptr, {}}};
             MeshFactory::combine(parts);
         },
         "combine: part 0 has no mesh"},
    };
    for (const Case& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const EngineError& e) {
            // A substring is enough, so the error may carry more text around the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hv
