/*
 * Turns a curve into straight pieces and each piece into a box. Both addColliders and addBlocks
 * start from along(), which cuts the curve, drops slivers and sets how far neighbours overlap at a
 * bend. Colliders go to the chunks as boxes, visible blocks as copies of one shared unit box.
 */
#include "kits/world/WallPieces.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshFactory.h"

namespace hv {

namespace {

// How far a straight solid box may stray from the curve it follows.
constexpr float kColliderTolerance = 0.1f;
// ... and a block that is seen.
constexpr float kLookTolerance = 0.03f;
// Longer boxes are split: ray casts against very long thin boxes miss now and then.
constexpr float kLongestCollider = 20;

// How much a block must reach past a joint that turns by the angle between the two directions.
float jointReach(Vec3 a, Vec3 b, float thickness) {
    // With c the cosine of the turn, the root is the tangent of half the turn: thickness 0.4 at a
    // right angle gives c = 0, a tangent of 1 and a reach of 0.2. The cap of one thickness keeps a
    // hairpin from growing a spike, and 1e-6 avoids dividing by zero on a full reversal.
    float c = std::clamp(dot(a.normalized(), b.normalized()), -1.0f, 1.0f);
    float tanHalf = std::sqrt((1 - c) / std::max(1 + c, 1e-6f));
    return std::min(thickness * 0.5f * tanHalf, thickness);
}

const MeshData& unitBox() {
    static const MeshData box = MeshFactory::box();
    return box;
}

}  // namespace

std::vector<WallPieces::Piece> WallPieces::along(const PathCurve& line, float tolerance, float stripeLength,
                                                 std::size_t colours, float thickness) {
    std::vector<Piece> out;
    float length = line.length();
    if (line.empty() || length <= 0) return out;
    float stripe = stripeLength > 0 ? stripeLength : length;
    if (line.closed() && stripeLength > 0) {
        float per = static_cast<float>(std::max<std::size_t>(colours, 1));
        // A 103 m loop with 5 m stripes in 2 colours: 103 / 5 / 2 = 10.3 rounds to 10 pairs, so 20
        // stripes of 5.15 m.
        stripe = length / (std::max(1.0f, std::round(length / stripeLength / per)) * per);
    }
    int k = 0;
    // The millimetre of slack keeps rounding in the summed s0 from adding a sliver stripe at the
    // end.
    for (float s0 = 0; s0 < length - 1e-3f; s0 += stripe, ++k) {
        std::vector<float> at = line.corners(s0, std::min(s0 + stripe, length), tolerance);
        for (std::size_t i = 0; i + 1 < at.size(); ++i)
            if (at[i + 1] - at[i] > 1e-4f) out.push_back({line.position(at[i]), line.position(at[i + 1]), k});
    }
    std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        bool hasNext = i + 1 < n || line.closed();
        if (!hasNext) continue;
        Piece& a = out[i];
        Piece& b = out[(i + 1) % n];
        // Pieces that do not touch keep a reach of 0. Straight joints get 0 too, so stripes there
        // just meet.
        if (distance(a.to, b.from) > 1e-3f) continue;
        float r = jointReach(a.to - a.from, b.to - b.from, thickness);
        a.after = r;
        b.before = r;
    }
    return out;
}

Mat4 WallPieces::block(const Piece& p, float thickness, float height, float lift) {
    Vec3 d = p.to - p.from;
    float length = d.length();
    Vec3 f = d / length;
    // Uneven reaches move the centre: a 4 m piece with 0 before and 0.2 after becomes a 4.2 m box
    // centred 0.1 m further on, so its back end stays put.
    Vec3 centre = (p.from + p.to) * 0.5f + f * ((p.after - p.before) * 0.5f) + Vec3{0, lift + height * 0.5f, 0};
    return Mat4::trs(centre, Quat::lookRotation(f), {thickness, height, length + p.before + p.after});
}

void WallPieces::addColliders(WorldChunks& chunks, const PathCurve& line, float thickness, float height, float friction) {
    for (const Piece& p : along(line, kColliderTolerance, 0, 1, thickness)) {
        Vec3 d = p.to - p.from;
        float length = d.length();
        Vec3 f = d / length;
        Quat q = Quat::lookRotation(f);
        // A straight of 45 m gives ceil(2.25) = 3 parts of 15 m.
        int parts = std::max(1, static_cast<int>(std::ceil(length / kLongestCollider)));
        float part = length / static_cast<float>(parts);
        for (int i = 0; i < parts; ++i) {
            // The first and last parts reach past the piece's joints.
            float before = i == 0 ? p.before : 0, after = i == parts - 1 ? p.after : 0;
            Vec3 from = p.from + f * (part * static_cast<float>(i));
            Vec3 centre = from + f * (part * 0.5f + (after - before) * 0.5f) + Vec3{0, height * 0.5f, 0};
            chunks.addBox(centre, q, {thickness, height, part + before + after}, friction);
        }
    }
}

void WallPieces::addBlocks(WorldChunks& chunks, const PathCurve& line, float thickness, float height, float lift,
                           float stripeLength, const std::vector<Color>& colors) {
    for (const Piece& p : along(line, kLookTolerance, stripeLength, colors.size(), thickness)) {
        auto look = WorldChunks::Look::colour(colors[static_cast<std::size_t>(p.stripe) % colors.size()]);
        chunks.add(unitBox(), block(p, thickness, height, lift), look);
    }
}

}  // namespace hv
