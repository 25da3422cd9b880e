/*
 * Turns a path into a wall or a fence, adding both the drawn boxes and the colliders to the
 * world's chunks. build() gets one line from path(), taken from the listed points or a road's
 * centre line, then offset and cut to a stretch. The same line goes to the drawing step and the
 * collider step, so both follow one route. check() holds the rules for the fields, such as
 * positive sizes and at least one colour.
 */
#include "kits/world/BarrierBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFactory.h"
#include "kits/world/WallPieces.h"

namespace hv {

HV_REGISTER(BarrierBuilder, WorldBuilder) {
    t.field("points", &BarrierBuilder::points)
        .field("closed", &BarrierBuilder::closed)
        .field("smooth", &BarrierBuilder::smooth)
        .field("road", &BarrierBuilder::road)
        .field("offset", &BarrierBuilder::offset)
        .field("start", &BarrierBuilder::start)
        .field("end", &BarrierBuilder::end)
        .field("style", &BarrierBuilder::style)
        .field("height", &BarrierBuilder::height)
        .field("thickness", &BarrierBuilder::thickness)
        .field("stripeLength", &BarrierBuilder::stripeLength)
        .field("colors", &BarrierBuilder::colors)
        .field("postSpacing", &BarrierBuilder::postSpacing)
        .field("postWidth", &BarrierBuilder::postWidth)
        .field("postColor", &BarrierBuilder::postColor)
        .field("rails", &BarrierBuilder::rails)
        .field("friction", &BarrierBuilder::friction);
}

namespace {

constexpr float kFencePostSpacing = 2.5f;
constexpr float kRailThickness = 0.06f;
constexpr float kRailHeight = 0.1f;

const MeshData& unitBox() {
    static const MeshData box = MeshFactory::box();
    return box;
}

// A post standing at p, facing along f.
Mat4 post(Vec3 p, Vec3 f, float width, float height) {
    // The box is centred on its origin, so it is raised by half its height to put its foot at p.
    return Mat4::trs(p + Vec3{0, height * 0.5f, 0}, Quat::lookRotation(f), {width, height, width});
}

}  // namespace

void BarrierBuilder::check(const FieldCheck& c) const {
    if (road) {
        c.require(points.empty(), "points", "give either points or a road, not both");
    } else {
        c.atLeast("points", points.size(), closed ? 3 : 2,
                  closed ? "control points for a closed path (or a road)" : "control points (or a road)");
        for (std::size_t i = 1; i < points.size(); ++i)
            c.require(distance(points[i], points[i - 1]) > 0.01f, "points[" + std::to_string(i) + "]",
                      "is the same place as points[" + std::to_string(i - 1) + "]");
    }
    // build() takes every style other than "fence" as a wall, so a misspelt style is caught only
    // here.
    c.require(style == "wall" || style == "fence", "style", "must be \"wall\" or \"fence\", got \"" + style + "\"");
    c.positive("height", height);
    c.positive("thickness", thickness);
    c.positive("stripeLength", stripeLength);
    c.atLeast("colors", colors.size(), 1, "colour");
    c.notNegative("postSpacing", postSpacing);
    c.positive("postWidth", postWidth);
    c.require(rails >= 0, "rails", "must not be negative, got " + std::to_string(rails));
    c.notNegative("start", start);
    // An end of 0 or less is not checked because path() reads it as the end of the line.
    if (end > 0) c.require(end > start, "end", "must be past start (" + FieldCheck::number(start) + "), got " + FieldCheck::number(end));
    c.notNegative("friction", friction);
}

PathCurve BarrierBuilder::path() const {
    PathCurve base;
    if (const RoadBuilder* r = road.get()) {
        // The road's centre line, from its object's space into this one's.
        std::vector<Vec3> pts;
        const auto& line = r->curve().points();
        // A closed curve's last point is left out, as polyline gets the closed flag and joins the
        // ends itself.
        std::size_t n = r->curve().closed() ? line.size() - 1 : line.size();
        pts.reserve(n);
        for (std::size_t i = 0; i < n; ++i) pts.push_back(transform().InverseTransformPoint(r->transform().TransformPoint(line[i])));
        base = PathCurve::polyline(std::move(pts), r->curve().closed());
    } else {
        base = smooth ? PathCurve::through(points, closed) : PathCurve::polyline(points, closed);
    }
    // Offsetting comes before cutting, so start and end are metres along the offset line, whose
    // length differs from the centre line's on bends.
    if (offset != 0) base = base.offset(offset);
    // An open 80 m line with start 0 and end 100 is kept whole; on a closed line any positive end
    // goes through section.
    bool whole = start <= 0 && (end <= 0 || (!base.closed() && end >= base.length()));
    if (whole) return base;
    return base.section(start, end > 0 ? end : base.length());
}

void BarrierBuilder::build(WorldChunks& chunks, GameObject&) {
    PathCurve line = path();
    if (line.empty() || line.length() <= 0) return;
    if (style == "fence") buildFence(chunks, line);
    else buildWall(chunks, line);
    buildColliders(chunks, line);
}

void BarrierBuilder::buildWall(WorldChunks& chunks, const PathCurve& line) const {
    WallPieces::addBlocks(chunks, line, thickness, height, 0, stripeLength, colors);
    if (postSpacing > 0) {
        auto look = WorldChunks::Look::colour(postColor);
        // At least 4 cm wider than the wall, so a small postWidth cannot bury the post: thickness
        // 0.3 gives 0.34 or more.
        float width = std::max(postWidth, thickness + 0.04f);
        // The slack keeps a post due exactly at the end despite rounding in the running sum.
        for (float s = 0; s <= line.length() + 1e-3f; s += postSpacing)
            chunks.add(unitBox(), post(line.position(s), line.tangent(s), width, height + 0.1f), look);
    }
}

void BarrierBuilder::buildFence(WorldChunks& chunks, const PathCurve& line) const {
    float spacing = postSpacing > 0 ? postSpacing : kFencePostSpacing;
    float length = line.length();
    // The spacing is a target, evened out to fit: 11 m at 2.5 gives 4 gaps of 2.75 m.
    int posts = std::max(1, static_cast<int>(std::round(length / spacing)));
    auto look = WorldChunks::Look::colour(postColor);
    for (int i = 0; i <= posts; ++i) {
        if (line.closed() && i == posts) break;  // the first post closes the loop
        float s = length * static_cast<float>(i) / static_cast<float>(posts);
        chunks.add(unitBox(), post(line.position(s), line.tangent(s), postWidth, height), look);
    }
    for (int r = 0; r < rails; ++r) {
        // Height 1 with two rails gives lifts of 0.35 and 0.85; low fences with many rails are
        // held at 0.
        float lift = height * static_cast<float>(r + 1) / static_cast<float>(rails) - kRailHeight - 0.05f;
        WallPieces::addBlocks(chunks, line, kRailThickness, kRailHeight, std::max(lift, 0.0f), stripeLength, colors);
    }
}

void BarrierBuilder::buildColliders(WorldChunks& chunks, const PathCurve& line) const {
    // Thin or low barriers still get colliders of the minimum size, and a fence's ignores its
    // posts and rails.
    WallPieces::addColliders(chunks, line, std::max(thickness, kMinThickness), std::max(height, kMinHeight), friction);
}

}  // namespace hv
