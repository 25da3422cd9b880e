/*
 * Builds a bridge by cutting its centre line into short pieces, each with a top, an underside and
 * two sides, then adding end caps, parapets and piers. build() first settles the heights, lifting
 * the points when onGround is set, and what follows reads that one finished line. Points and
 * meshes are in the bridge's own space. check() guarantees two or more points and a positive step
 * and width, which build() divides by.
 */
#include "kits/world/BridgeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFactory.h"
#include "kits/world/BarrierBuilder.h"
#include "kits/world/PathCurve.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/WallPieces.h"
#include "kits/world/WorldMesh.h"

namespace hv {

HV_REGISTER(BridgeBuilder, WorldBuilder) {
    t.field("points", &BridgeBuilder::points)
        .field("smooth", &BridgeBuilder::smooth)
        .field("width", &BridgeBuilder::width)
        .field("deckThickness", &BridgeBuilder::deckThickness)
        .field("step", &BridgeBuilder::step)
        .field("material", &BridgeBuilder::material)
        .field("color", &BridgeBuilder::color)
        .field("parapetHeight", &BridgeBuilder::parapetHeight)
        .field("parapetThickness", &BridgeBuilder::parapetThickness)
        .field("pierSpacing", &BridgeBuilder::pierSpacing)
        .field("pierWidth", &BridgeBuilder::pierWidth)
        .field("groundLevel", &BridgeBuilder::groundLevel)
        .field("ground", &BridgeBuilder::ground)
        .field("onGround", &BridgeBuilder::onGround)
        .field("friction", &BridgeBuilder::friction);
}

void BridgeBuilder::check(const FieldCheck& c) const {
    c.atLeast("points", points.size(), 2, "control points");
    for (std::size_t i = 1; i < points.size(); ++i)
        c.require(distance(points[i], points[i - 1]) > 0.01f, "points[" + std::to_string(i) + "]",
                  "is the same place as points[" + std::to_string(i - 1) + "]");
    c.positive("width", width);
    c.positive("deckThickness", deckThickness);
    c.positive("step", step);
    c.notNegative("parapetHeight", parapetHeight);
    c.positive("parapetThickness", parapetThickness);
    c.require(parapetThickness * 2 < width, "parapetThickness", "leaves no deck between the parapets");
    c.notNegative("pierSpacing", pierSpacing);
    c.positive("pierWidth", pierWidth);
    c.notNegative("friction", friction);
}

// The terrain has its own transform, so the point goes from bridge to world to terrain space, and
// the height found comes back the same way. groundLevel is already in the bridge's space.
float BridgeBuilder::groundUnder(Vec3 p) const {
    const TerrainBuilder* t = ground.get();
    if (!t) return groundLevel;
    Vec3 q = t->transform().InverseTransformPoint(transform().TransformPoint(p));
    Vec3 w = t->transform().TransformPoint({q.x, t->heightAt(q.x, q.z), q.z});
    return transform().InverseTransformPoint(w).y;
}

// Heights are dropped before the curve is made, so distances along the plan are level metres,
// shorter than those along a sloping deck.
PathCurve BridgeBuilder::plan() const {
    std::vector<Vec3> pts = points;
    for (Vec3& p : pts) p.y = 0;
    return smooth ? PathCurve::through(pts, false) : PathCurve::polyline(pts, false);
}

void BridgeBuilder::build(WorldChunks& chunks, GameObject&) {
    std::vector<Vec3> pts = points;
    if (onGround && ground.get()) {
        // Heights above the line from the ground at one end to the ground at the other.
        float g0 = groundUnder(points.front()), g1 = groundUnder(points.back()), total = 0;
        std::vector<float> along(points.size(), 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            Vec3 d = points[i] - points[i - 1];
            total += std::hypot(d.x, d.z);
            along[i] = total;
        }
        // A point's share of the climb follows its level distance from the start. With ground at 2
        // m and 6 m, a point halfway along with y = 1 ends up at 1 + 2 + 4 x 0.5 = 5.
        for (std::size_t i = 0; i < pts.size(); ++i) pts[i].y += g0 + (g1 - g0) * (total > 0 ? along[i] / total : 0);
    }
    PathCurve line = smooth ? PathCurve::through(pts, false) : PathCurve::polyline(pts, false);
    float half = width * 0.5f, length = line.length();
    auto top = WorldChunks::Look::ground(material, friction);
    auto concrete = WorldChunks::Look::colour(color);
    Vec3 down{0, -deckThickness, 0};
    // Equal pieces no longer than step: 25 m at 2 m gives 13 pieces of 1.92 m, so no sliver is
    // left at the end.
    int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 0; i < n; ++i) {
        float s0 = length * static_cast<float>(i) / static_cast<float>(n), s1 = length * static_cast<float>(i + 1) / static_cast<float>(n);
        Vec3 ca = line.position(s0), cb = line.position(s1), ra = line.right(s0) * half, rb = line.right(s1) * half;
        Vec3 mid = (ca + cb) * 0.5f;
        // Texture coordinates count deck widths from the start, so the pattern keeps its
        // proportions and runs on unbroken from piece to piece.
        float va = s0 / width, vb = s1 / width;
        WorldMesh::quad(chunks.mesh(mid, top), ca - ra, cb - rb, cb + rb, ca + ra, Vec3::up(), {0, va}, {0, vb}, {1, vb}, {1, va});
        MeshData& m = chunks.mesh(mid, concrete);
        WorldMesh::quad(m, ca - ra + down, cb - rb + down, cb + rb + down, ca + ra + down, -Vec3::up());
        WorldMesh::quad(m, ca - ra, cb - rb, cb - rb + down, ca - ra + down, -ra);
        WorldMesh::quad(m, ca + ra, cb + rb, cb + rb + down, ca + ra + down, ra);
    }
    for (float end : {0.0f, length}) {
        // The tangent is turned round at the start, so both caps face away from the deck.
        Vec3 p = line.position(end), r = line.right(end) * half, t = line.tangent(end) * (end > 0 ? 1.0f : -1.0f);
        WorldMesh::quad(chunks.mesh(p, concrete), p - r, p + r, p + r + down, p - r + down, t);
    }
    // Parapets: seen as concrete walls, felt as boxes no vehicle goes through.
    for (float side : {-1.0f, 1.0f}) {
        // Outer faces are flush with the deck's edge. Where the collider is thicker than the
        // parapet, its own offset puts the extra thickness over the deck rather than outside it.
        PathCurve edge = line.offset(side * (half - parapetThickness * 0.5f));
        WallPieces::addBlocks(chunks, edge, parapetThickness, parapetHeight, 0, 0, {color});
        PathCurve solid = line.offset(side * (half - std::max(parapetThickness, BarrierBuilder::kMinThickness) * 0.5f));
        WallPieces::addColliders(chunks, solid, std::max(parapetThickness, BarrierBuilder::kMinThickness),
                                 std::max(parapetHeight, BarrierBuilder::kMinHeight), 0.5f);
    }
    if (pierSpacing <= 0) return;
    static const MeshData box = MeshFactory::box();
    // Rounded to a whole number of equal bays, with no piers at the ends: 100 m at 24 m gives 4
    // bays and piers at 25, 50 and 75 m; 30 m gives one bay and no pier.
    int piers = std::max(1, static_cast<int>(std::round(length / pierSpacing)));
    for (int i = 1; i < piers; ++i) {
        float s = length * static_cast<float>(i) / static_cast<float>(piers);
        Vec3 p = line.position(s) + down;
        float floor = groundUnder(p);
        float h = p.y - floor;
        if (h <= 0.05f) continue;
        Vec3 centre{p.x, floor + h * 0.5f, p.z};
        Vec3 t = line.tangent(s);
        // The slope is taken out of the heading, so the pier stands upright under an inclined
        // deck.
        Quat q = Quat::lookRotation(Vec3{t.x, 0, t.z});
        Vec3 size{width * 0.6f, h, pierWidth};
        chunks.add(box, Mat4::trs(centre, q, size), concrete);
        chunks.addBox(centre, q, size, 0.6f);
    }
}

}  // namespace hv
