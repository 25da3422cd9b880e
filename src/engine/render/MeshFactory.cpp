#include "engine/render/MeshFactory.h"

#include <string>

#include "engine/services/EngineError.h"

namespace hv {

namespace {

std::uint32_t vertexCount(const MeshData& m) { return static_cast<std::uint32_t>(m.positions.size()); }

void addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Quad a-b-c-d going clockwise seen from the front.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Vertices laid out as a (cols x rows) grid, row-major; cross(next row - this, next column - this)
// must face out.
void addGridIndices(MeshData& m, std::uint32_t first, int cols, int rows) {
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            std::uint32_t a = first + static_cast<std::uint32_t>(j * cols + i);
            std::uint32_t c = a + static_cast<std::uint32_t>(cols);
            addQuad(m, a, c, c + 1, a + 1);
        }
}

}  // namespace

MeshData MeshFactory::box(Vec3 size) {
    MeshData m;
    m.name = "box";
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    Vec3 h = size * 0.5f;
    for (Vec3 n : normals) {
        Vec3 v = n.y != 0 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Vec3 u = cross(v, n);  // cross(u, v) == n
        std::uint32_t first = vertexCount(m);
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (Vec2 c : corners)
            addVertex(m, scale(n + u * c.x + v * c.y, h), n, {(c.x + 1) * 0.5f, (c.y + 1) * 0.5f});
        // (0,1,2): cross(2u, 2u + 2v) = 4n, so the quad as listed faces out.
        addQuad(m, first, first + 1, first + 2, first + 3);
    }
    m.bounds = {-h, h};
    return m;
}

MeshData MeshFactory::cylinder(float radius, float height, int segments) {
    if (segments < 3) throw EngineError("cylinder: needs at least 3 segments, got " + std::to_string(segments));
    MeshData m;
    m.name = "cylinder";
    float hy = height * 0.5f;
    // Side: a grid of (segments + 1) columns around and 2 rows, top first; the seam is duplicated for uvs.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            float a = t * 2 * kPi;
            Vec3 n{std::sin(a), 0, std::cos(a)};
            addVertex(m, n * radius + Vec3{0, j ? -hy : hy, 0}, n, {t, j ? 0.0f : 1.0f});
        }
    // The angle turns from +z towards +x and rows go down: cross(down, around) points outwards.
    addGridIndices(m, 0, segments + 1, 2);
    for (int cap = 0; cap < 2; ++cap) {
        Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        std::uint32_t centre = vertexCount(m);
        addVertex(m, n * hy, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
            Vec3 d{std::sin(a), 0, std::cos(a)};
            addVertex(m, d * radius + n * hy, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
            // cross(d_i, d_{i+1}) is +y, so the top cap keeps the order and the bottom flips it.
            if (cap)
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
    m.bounds = {{-radius, -hy, -radius}, {radius, hy, radius}};
    return m;
}

MeshData MeshFactory::sphere(float radius, int segments, int rings) {
    if (segments < 3 || rings < 2)
        throw EngineError("sphere: needs at least 3 segments and 2 rings, got " + std::to_string(segments) + " and " +
                          std::to_string(rings));
    MeshData m;
    m.name = "sphere";
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / static_cast<float>(rings);
        float polar = v * kPi;  // row 0 at the north pole, so rows go down as on the cylinder
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float a = u * 2 * kPi;
            Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
            addVertex(m, n * radius, n, {u, 1 - v});
        }
    }
    addGridIndices(m, 0, segments + 1, rings + 1);
    m.bounds = {Vec3::one() * -radius, Vec3::one() * radius};
    return m;
}

MeshData MeshFactory::plane(Vec2 size, int subdivisions) {
    if (subdivisions < 1) throw EngineError("plane: needs at least 1 subdivision, got " + std::to_string(subdivisions));
    std::vector<float> flat(static_cast<std::size_t>((subdivisions + 1) * (subdivisions + 1)), 0.0f);
    float n = static_cast<float>(subdivisions);
    MeshData m = heightField(flat, subdivisions + 1, subdivisions + 1, {size.x / n, size.y / n});
    for (Vec3& p : m.positions) p -= Vec3{size.x * 0.5f, 0, size.y * 0.5f};
    m.name = "plane";
    m.recalculateBounds();
    return m;
}

MeshData MeshFactory::heightField(const std::vector<float>& heights, int columns, int rows, Vec2 spacing) {
    if (columns < 2 || rows < 2 || heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        throw EngineError("height field: " + std::to_string(heights.size()) + " heights for a " +
                          std::to_string(columns) + "x" + std::to_string(rows) + " grid (needs at least 2x2)");
    MeshData m;
    m.name = "height field";
    auto h = [&](int i, int j) {
        i = std::clamp(i, 0, columns - 1);
        j = std::clamp(j, 0, rows - 1);
        return heights[static_cast<std::size_t>(j * columns + i)];
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Slopes by differences over the neighbours that exist.
            float dx = (h(i + 1, j) - h(i - 1, j)) / (spacing.x * static_cast<float>(std::min(i + 1, columns - 1) - std::max(i - 1, 0)));
            float dz = (h(i, j + 1) - h(i, j - 1)) / (spacing.y * static_cast<float>(std::min(j + 1, rows - 1) - std::max(j - 1, 0)));
            addVertex(m, {static_cast<float>(i) * spacing.x, h(i, j), static_cast<float>(j) * spacing.y},
                      Vec3{-dx, 1, -dz}.normalized(),
                      {static_cast<float>(i) / static_cast<float>(columns - 1),
                       static_cast<float>(j) / static_cast<float>(rows - 1)});
        }
    // Rows step +z and columns +x: cross(z, x) = +y.
    addGridIndices(m, 0, columns, rows);
    m.recalculateBounds();
    return m;
}

MeshData MeshFactory::combine(std::span<const Part> parts) {
    MeshData m;
    m.name = "combined";
    for (const Part& part : parts) {
        if (!part.mesh) throw EngineError("combine: part " + std::to_string(&part - parts.data()) + " has no mesh");
        append(m, *part.mesh, part.transform);
    }
    m.recalculateBounds();
    return m;
}

void MeshFactory::append(MeshData& m, const MeshData& src, const Mat4& t) {
    Vec3 c0{t.at(0, 0), t.at(1, 0), t.at(2, 0)}, c1{t.at(0, 1), t.at(1, 1), t.at(2, 1)},
        c2{t.at(0, 2), t.at(1, 2), t.at(2, 2)};
    float det = dot(c0, cross(c1, c2));
    // Normals go through the cofactor matrix (inverse transpose up to det).
    Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    float sign = det < 0 ? -1.0f : 1.0f;
    std::uint32_t first = vertexCount(m);
    // Colours stay one per position once either side has them (white where none were given).
    bool coloured = !m.colors.empty() || !src.colors.empty();
    if (coloured) {
        m.colors.resize(m.positions.size(), Color{1, 1, 1, 1});
        for (std::size_t i = 0; i < src.positions.size(); ++i) m.colors.push_back(i < src.colors.size() ? src.colors[i] : Color{1, 1, 1, 1});
    }
    m.positions.reserve(m.positions.size() + src.positions.size());
    m.normals.reserve(m.normals.size() + src.positions.size());
    m.uvs.reserve(m.uvs.size() + src.positions.size());
    for (std::size_t i = 0; i < src.positions.size(); ++i) {
        Vec3 n = i < src.normals.size() ? src.normals[i] : Vec3{};
        addVertex(m, t.transformPoint(src.positions[i]), ((r0 * n.x + r1 * n.y + r2 * n.z) * sign).normalized(),
                  i < src.uvs.size() ? src.uvs[i] : Vec2{});
    }
    m.indices.reserve(m.indices.size() + src.indices.size());
    for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        std::uint32_t a = first + src.indices[i], b = first + src.indices[i + 1], c = first + src.indices[i + 2];
        // A mirroring transform flips the winding; swap back so fronts stay clockwise.
        if (det < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
}

}  // namespace hv
