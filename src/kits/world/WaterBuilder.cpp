/*
 * Makes the water's drawn surface, its trigger volume and its optional bed, as a grid of cells
 * when there are no control points and as strips along a curve otherwise. The river's surface is
 * laid over its full length first; then the fords are cut out of the line, and only the stretches
 * left over get boxes. Both shapes hand their geometry to the chunks and create no objects
 * themselves.
 */
#include "kits/world/WaterBuilder.h"

#include <algorithm>
#include <cmath>

#include "kits/world/PathCurve.h"
#include "kits/world/WallPieces.h"
#include "kits/world/WorldMesh.h"

namespace hv {

HV_REGISTER(WaterBuilder, WorldBuilder) {
    t.field("size", &WaterBuilder::size)
        .field("points", &WaterBuilder::points)
        .field("width", &WaterBuilder::width)
        .field("depth", &WaterBuilder::depth)
        .field("solidBed", &WaterBuilder::solidBed)
        .field("color", &WaterBuilder::color)
        .field("step", &WaterBuilder::step)
        .field("fords", &WaterBuilder::fords)
        .field("fordWidth", &WaterBuilder::fordWidth);
}

namespace {

constexpr float kBedThickness = 1;

}  // namespace

void WaterBuilder::check(const FieldCheck& c) const {
    if (points.empty()) {
        c.positive("size", std::min(size.x, size.y));
    } else {
        c.atLeast("points", points.size(), 2, "control points");
        // Two equal neighbouring points would leave a stretch of river without a direction.
        for (std::size_t i = 1; i < points.size(); ++i)
            c.require(distance(points[i], points[i - 1]) > 0.01f, "points[" + std::to_string(i) + "]",
                      "is the same place as points[" + std::to_string(i - 1) + "]");
        c.positive("width", width);
        c.positive("step", step);
    }
    c.require(fords.empty() || !points.empty(), "fords", "need a river (points) to cross");
    if (!fords.empty()) c.positive("fordWidth", fordWidth);
    c.positive("depth", depth);
}

void WaterBuilder::build(WorldChunks& chunks, GameObject&) {
    if (points.empty()) buildRectangle(chunks);
    else buildRiver(chunks);
}

void WaterBuilder::buildRectangle(WorldChunks& chunks) const {
    auto look = WorldChunks::Look::colour(color, false);
    // A tagged look is never merged with others by colour, so the water's mesh object keeps its
    // own tag.
    look.tag = kTag;
    // One quad, one trigger volume and one piece of bed per chunk-sized cell, so that each
    // chunk is culled on its own and no box gets unwieldy.
    float cell = chunks.chunkSize();
    // A 150 m side with 64 m chunks gives ceil(2.34) = 3 cells of 50 m. Cells start at the
    // rectangle's edge, not on the chunk grid, so two may land in one chunk and share its mesh.
    int nx = std::max(1, static_cast<int>(std::ceil(size.x / cell))), nz = std::max(1, static_cast<int>(std::ceil(size.y / cell)));
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f, dx = size.x / static_cast<float>(nx), dz = size.y / static_cast<float>(nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            Vec3 a{x0 + static_cast<float>(i) * dx, 0, z0 + static_cast<float>(j) * dz};
            Vec3 b = a + Vec3{0, 0, dz}, c = a + Vec3{dx, 0, dz}, d = a + Vec3{dx, 0, 0};
            Vec3 mid = (a + c) * 0.5f;
            WorldMesh::quad(chunks.mesh(mid, look), a, b, c, d, Vec3::up());
            // The box's top face lies on the surface: with depth 2 the trigger spans -2 to 0 and
            // the bed -3 to -2.
            chunks.addBox(mid - Vec3{0, depth * 0.5f, 0}, Quat::identity(), {dx, depth, dz}, 0.6f, true, kTag);
            if (solidBed)
                chunks.addBox(mid - Vec3{0, depth + kBedThickness * 0.5f, 0}, Quat::identity(), {dx, kBedThickness, dz}, 0.6f,
                              false, kTag);
        }
}

void WaterBuilder::buildRiver(WorldChunks& chunks) const {
    auto look = WorldChunks::Look::colour(color, false);
    look.tag = kTag;
    PathCurve line = PathCurve::through(points, false);
    float half = width * 0.5f, length = line.length();
    int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i < n; ++i) {
        // Both ends come from the index, not from a running sum, so a section ends exactly where
        // the next begins and no crack opens between the quads.
        float s0 = length * static_cast<float>(i) / static_cast<float>(n), s1 = length * static_cast<float>(i + 1) / static_cast<float>(n);
        Vec3 ca = line.position(s0), cb = line.position(s1), ra = line.right(s0) * half, rb = line.right(s1) * half;
        WorldMesh::quad(chunks.mesh((ca + cb) * 0.5f, look), ca - ra, cb - rb, cb + rb, ca + ra, Vec3::up());
    }
    // The volume and the bed: boxes along the river, merged where it runs straight, left out
    // over the fords.
    std::vector<std::pair<float, float>> gaps;
    for (Vec3 f : fords) {
        PathCurve::Nearest at;
        if (line.nearest(f, length + width, at)) gaps.push_back({at.s - fordWidth * 0.5f, at.s + fordWidth * 0.5f});
    }
    // The sweep below needs the gaps in order. On a 100 m river, fords at 30 and 38 that are 12 m
    // wide give gaps 24-36 and 32-44; they overlap, so the stretches are 0-24 and 44-100.
    std::sort(gaps.begin(), gaps.end());
    std::vector<PathCurve> stretches;
    float from = 0;
    for (auto [g0, g1] : gaps) {
        // Leftovers of half a metre or less get no boxes. This also skips a gap that begins before
        // the river does.
        if (g0 > from + 0.5f) stretches.push_back(line.section(from, g0));
        from = std::max(from, g1);
    }
    if (from < length - 0.5f) stretches.push_back(from > 0 ? line.section(from, length) : line);
    for (const PathCurve& stretch : stretches) {
        // The stripes serve only to limit box length here, to half a chunk before reaches; their
        // numbers go unused. Passing the river's width as thickness makes the boxes close the
        // outside of bends.
        for (const WallPieces::Piece& p : WallPieces::along(stretch, 0.25f, chunks.chunkSize() * 0.5f, 1, width)) {
            Vec3 d = p.to - p.from;
            Vec3 f = d.normalized();
            Quat q = Quat::lookRotation(f);
            float len = d.length() + p.before + p.after;
            Vec3 mid = (p.from + p.to) * 0.5f + f * ((p.after - p.before) * 0.5f);
            chunks.addBox(mid - Vec3{0, depth * 0.5f, 0}, q, {width, depth, len}, 0.6f, true, kTag);
            if (solidBed)
                chunks.addBox(mid - Vec3{0, depth + kBedThickness * 0.5f, 0}, q, {width, kBedThickness, len}, 0.6f, false, kTag);
        }
    }
}

}  // namespace hv
