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

// One point of a profile in the (radius, y) plane, with its normal there.
struct ProfilePoint {
    float r, y, nr, ny;
};

// The normal of a profile run from a to b: the outside lies to the right of travel when the
// profile is walked with the solid on the left (down the outside, outwards on the top).
ProfilePoint endOfRun(float r, float y, float dr, float dy) {
    float l = std::sqrt(dr * dr + dy * dy);
    return {r, y, -dy / l, dr / l};
}

// A straight run of a profile: two points sharing the run's normal.
void addRun(std::vector<std::vector<ProfilePoint>>& runs, float r0, float y0, float r1, float y1) {
    runs.push_back({endOfRun(r0, y0, r1 - r0, y1 - y0), endOfRun(r1, y1, r1 - r0, y1 - y0)});
}

// A quarter ellipse round a shoulder, from angle a0 to a1 (radians, 0 = along +r) about (cr, cy).
void addArc(std::vector<std::vector<ProfilePoint>>& runs, float cr, float cy, float er, float ey, float a0, float a1,
            int steps) {
    std::vector<ProfilePoint> run;
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        float c = std::cos(a), s = std::sin(a);
        // The normal of an ellipse at angle a is (c / er, s / ey) normalised.
        Vec3 n = Vec3{c / er, s / ey, 0}.normalized();
        run.push_back({cr + c * er, cy + s * ey, n.x, n.y});
    }
    runs.push_back(std::move(run));
}

// Sweeps each run of a profile around the y axis, turning from +z towards +x.
void revolve(MeshData& m, const std::vector<std::vector<ProfilePoint>>& runs, int segments, float shade = 1,
             std::size_t shadedRun = static_cast<std::size_t>(-1), std::size_t shadedRun2 = static_cast<std::size_t>(-1)) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const auto& run = runs[k];
        std::uint32_t first = vertexCount(m);
        float c = k == shadedRun || k == shadedRun2 ? shade : 1.0f;
        for (std::size_t j = 0; j < run.size(); ++j)
            for (int i = 0; i <= segments; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(segments);
                float a = t * 2 * kPi;
                Vec3 d{std::sin(a), 0, std::cos(a)};
                const ProfilePoint& p = run[j];
                addVertex(m, d * p.r + Vec3{0, p.y, 0}, (d * p.nr + Vec3{0, p.ny, 0}).normalized(),
                          {t, static_cast<float>(j) / static_cast<float>(run.size() - 1)});
                m.colors.push_back(Color{c, c, c, 1});
            }
        addGridIndices(m, first, segments + 1, static_cast<int>(run.size()));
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

MeshData MeshFactory::cylinder(float radius, float height, int segments, bool caps) {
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
    for (int cap = 0; cap < (caps ? 2 : 0); ++cap) {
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

MeshData MeshFactory::roundedBox(Vec3 size, float bevel, int bevelSegments, Vec3 taper) {
    if (taper.x <= 0 || taper.y <= 0)
        throw EngineError("rounded box: the top must keep some width and length, got a taper of " +
                          std::to_string(taper.x) + " x " + std::to_string(taper.y));
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) return box(size);
    MeshData m;
    m.name = "rounded box";
    Vec3 h = size * 0.5f;
    float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}));
    int steps = b > 1e-5f ? std::max(1, bevelSegments) : 0;
    Vec3 flat = h - Vec3::one() * b;
    // Where the grid lines of a face lie along one axis: the flat middle ends at +-flat, and the
    // bevel steps are placed so that, pushed out onto the rounded edge, they turn by equal angles.
    auto lines = [&](float half, float inner) {
        std::vector<float> out;
        for (int i = steps; i >= 0; --i)
            out.push_back(-inner - (half - inner) * std::tan(static_cast<float>(i) / static_cast<float>(std::max(1, steps)) * kPi / 4));
        for (int i = 0; i <= steps; ++i)
            out.push_back(inner + (half - inner) * std::tan(static_cast<float>(i) / static_cast<float>(std::max(1, steps)) * kPi / 4));
        if (steps == 0) out = {-half, half};
        return out;
    };
    auto along = [](Vec3 a, Vec3 v) { return std::fabs(a.x) * v.x + std::fabs(a.y) * v.y + std::fabs(a.z) * v.z; };
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        Vec3 v = n.y != 0 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Vec3 u = cross(v, n);  // cross(u, v) == n
        std::vector<float> us = lines(along(u, h), along(u, flat)), vs = lines(along(v, h), along(v, flat));
        std::uint32_t first = vertexCount(m);
        for (std::size_t i = 0; i < us.size(); ++i)
            for (std::size_t j = 0; j < vs.size(); ++j) {
                Vec3 p = n * along(n, h) + u * us[i] + v * vs[j];
                Vec3 normal = n, at = p;
                if (steps > 0) {
                    Vec3 inner{std::clamp(p.x, -flat.x, flat.x), std::clamp(p.y, -flat.y, flat.y), std::clamp(p.z, -flat.z, flat.z)};
                    normal = (p - inner).normalized();
                    at = inner + normal * b;
                }
                addVertex(m, at, normal,
                          {static_cast<float>(i) / static_cast<float>(us.size() - 1), static_cast<float>(j) / static_cast<float>(vs.size() - 1)});
            }
        // Rows step along u and columns along v: cross(u, v) = n faces out.
        addGridIndices(m, first, static_cast<int>(vs.size()), static_cast<int>(us.size()));
    }
    if (taper != Vec3{1, 1, 0}) {
        // Narrow the box towards its top: x and z scale with height and the top slides along z.
        // Normals go through the cofactors of the deformation's local Jacobian.
        float dsx = (taper.x - 1) / size.y, dsz = (taper.y - 1) / size.y, dshift = taper.z * size.z / size.y;
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            Vec3& p = m.positions[i];
            float t = (p.y + h.y) / size.y;
            float sx = 1 + (taper.x - 1) * t, sz = 1 + (taper.y - 1) * t;
            Vec3 c0{sx, 0, 0}, c1{p.x * dsx, 1, p.z * dsz + dshift}, c2{0, 0, sz};
            Vec3 n = m.normals[i];
            m.normals[i] = (cross(c1, c2) * n.x + cross(c2, c0) * n.y + cross(c0, c1) * n.z).normalized();
            p = {p.x * sx, p.y, p.z * sz + taper.z * size.z * t};
        }
    }
    // Fit the result to the size asked for (a taper or a bevel leaves it a little short).
    m.recalculateBounds();
    Vec3 c = m.bounds.center(), e = m.bounds.extents();
    Vec3 k{h.x / std::max(e.x, 1e-6f), h.y / std::max(e.y, 1e-6f), h.z / std::max(e.z, 1e-6f)};
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        m.positions[i] = scale(m.positions[i] - c, k);
        Vec3 n = m.normals[i];
        m.normals[i] = Vec3{n.x / k.x, n.y / k.y, n.z / k.z}.normalized();
    }
    m.bounds = {-h, h};
    return m;
}

MeshData MeshFactory::tyre(float radius, float width, float innerRadius, int segments) {
    if (segments < 3) throw EngineError("tyre: needs at least 3 segments, got " + std::to_string(segments));
    if (!(innerRadius > 0 && innerRadius < radius))
        throw EngineError("tyre: the hole (" + std::to_string(innerRadius) + ") must lie inside the radius (" +
                          std::to_string(radius) + ")");
    MeshData m;
    m.name = "tyre";
    float hy = width * 0.5f;
    float sh = 0.4f * std::min(hy, radius - innerRadius);  // shoulder radius
    float groove = 0.035f * radius, gw = 0.05f * width, gy = width / 6;
    // A coarse tyre (far away or one of many) keeps its shoulders but leaves out the grooves.
    bool fine = segments >= 16;
    int arcSteps = fine ? 4 : 2;
    std::vector<std::vector<ProfilePoint>> runs;
    // Walked with the rubber on the left: out along the top sidewall, round the shoulder, down the
    // tread (with two grooves), round the other shoulder, in along the bottom and up the hole.
    addRun(runs, innerRadius, hy, radius - sh, hy);
    addArc(runs, radius - sh, hy - sh, sh, sh, kPi / 2, 0, arcSteps);
    if (fine) {
        addRun(runs, radius, hy - sh, radius, gy + gw);
        for (float g : {gy, -gy}) {
            addRun(runs, radius, g + gw, radius - groove, g + gw);
            addRun(runs, radius - groove, g + gw, radius - groove, g - gw);
            addRun(runs, radius - groove, g - gw, radius, g - gw);
            if (g > 0) addRun(runs, radius, g - gw, radius, -gy + gw);
        }
        addRun(runs, radius, -gy - gw, radius, -hy + sh);
    } else {
        addRun(runs, radius, hy - sh, radius, -hy + sh);
    }
    addArc(runs, radius - sh, -hy + sh, sh, sh, 0, -kPi / 2, arcSteps);
    addRun(runs, radius - sh, -hy, innerRadius, -hy);
    addRun(runs, innerRadius, -hy, innerRadius, hy);
    revolve(m, runs, segments);
    m.colors.clear();
    m.bounds = {{-radius, -hy, -radius}, {radius, hy, radius}};
    return m;
}

MeshData MeshFactory::rim(float radius, float width, int spokes, int segments) {
    if (segments < 3) throw EngineError("rim: needs at least 3 segments, got " + std::to_string(segments));
    if (spokes < 0) throw EngineError("rim: a negative number of spokes (" + std::to_string(spokes) + ")");
    MeshData m;
    m.name = "rim";
    float hy = width * 0.5f;
    float lip = 0.8f * radius, hub = 0.28f * radius, depth = std::min(0.3f * width, 0.25f * radius);
    std::vector<std::vector<ProfilePoint>> runs;
    // From the middle of the top face outwards, down the barrel and back in on the bottom face;
    // each face steps down from the lip into a dish and up again onto the hub.
    addRun(runs, 0, hy, hub, hy);
    addRun(runs, hub, hy, hub, hy - depth);
    addRun(runs, hub, hy - depth, lip, hy - depth);  // the top dish: shaded
    addRun(runs, lip, hy - depth, lip, hy);
    addRun(runs, lip, hy, radius, hy);
    addRun(runs, radius, hy, radius, -hy);
    addRun(runs, radius, -hy, lip, -hy);
    addRun(runs, lip, -hy, lip, -hy + depth);
    addRun(runs, lip, -hy + depth, hub, -hy + depth);  // the bottom dish: shaded
    addRun(runs, hub, -hy + depth, hub, -hy);
    addRun(runs, hub, -hy, 0, -hy);
    revolve(m, runs, segments, 0.3f, 2, 8);
    // Spokes from hub to lip, standing up from each dish to half its depth.
    if (spokes > 0) {
        float length = lip - hub * 0.5f, height = depth * 0.5f;
        float thick = std::min(0.45f * kPi * (hub + lip) / static_cast<float>(spokes), 0.5f * hub);
        MeshData bar = box({length, height, thick});
        for (float side : {1.0f, -1.0f})
            for (int i = 0; i < spokes; ++i) {
                float a = (static_cast<float>(i) + (side > 0 ? 0.0f : 0.5f)) / static_cast<float>(spokes) * 360.0f;
                float mid = hub * 0.5f + length * 0.5f;
                Quat turn = Quat::euler(0, a, 0);
                append(m, bar, Mat4::trs(turn * Vec3{mid, 0, 0} + Vec3{0, side * (hy - depth + height * 0.5f), 0}, turn, Vec3::one()));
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
    // The grid's quads, but round each pole only the triangle that has an area.
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i), c = a + row;
            if (j + 1 < rings) m.indices.insert(m.indices.end(), {a, c, c + 1});
            if (j > 0) m.indices.insert(m.indices.end(), {a, c + 1, a + 1});
        }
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
