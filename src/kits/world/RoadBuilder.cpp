/*
 * Turns control points into a road of slab, line markings, kerbs and junction patches, written
 * into chunk meshes, and tells how high the road's top is at a place. It all hangs on the centre
 * line from curve() and the list from patches(), both worked out on first use and then kept.
 * build() lays the surface, then the markings and kerbs, which leave out pieces whose middle falls
 * in a patch, and the patches last. The surface runs on beneath the patches, so a patch has to lie
 * slightly higher. Positions are in the object's own space; world space serves just to find where
 * roads meet.
 */
#include "kits/world/RoadBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "kits/world/WorldMesh.h"

namespace hv {

HV_REGISTER(RoadBuilder, WorldBuilder) {
    t.field("points", &RoadBuilder::points)
        .field("closed", &RoadBuilder::closed)
        .field("width", &RoadBuilder::width)
        .field("coarseFrom", &RoadBuilder::coarseFrom)
        .field("markingsTo", &RoadBuilder::markingsTo)
        .field("thickness", &RoadBuilder::thickness)
        .field("step", &RoadBuilder::step)
        .field("material", &RoadBuilder::material)
        .field("friction", &RoadBuilder::friction)
        .field("lanes", &RoadBuilder::lanes)
        .field("markings", &RoadBuilder::markings)
        .field("markingWidth", &RoadBuilder::markingWidth)
        .field("edgeLineInset", &RoadBuilder::edgeLineInset)
        .field("dashLength", &RoadBuilder::dashLength)
        .field("dashGap", &RoadBuilder::dashGap)
        .field("markingColor", &RoadBuilder::markingColor)
        .field("kerbWidth", &RoadBuilder::kerbWidth)
        .field("kerbHeight", &RoadBuilder::kerbHeight)
        .field("kerbStripe", &RoadBuilder::kerbStripe)
        .field("kerbColors", &RoadBuilder::kerbColors)
        .field("junctions", &RoadBuilder::junctions)
        .field("junctionSize", &RoadBuilder::junctionSize)
        .field("junctionRoads", &RoadBuilder::junctionRoads);
}

namespace {

// Markings sit just above the surface so that they never fight it for the same depth.
constexpr float kMarkingLift = 0.012f;
// Lower than the marking lift, so the layers keep their order: with a thickness of 0.04 the road's
// top is at 0.04, a patch at 0.044 and the markings at 0.052.
constexpr float kJunctionLift = 0.004f;

// Sample distances from s0 to s1, at most `step` apart, ends included.
std::vector<float> samples(float s0, float s1, float step) {
    // From 0 to 7 with a step of 2 gives 3.5, so 4 equal pieces of 1.75. The small subtraction
    // keeps a rounding error, such as 3.00005, from adding a fourth piece. An empty stretch still
    // gives one piece, so callers can count on two samples or more.
    int n = std::max(1, static_cast<int>(std::ceil((s1 - s0) / step - 1e-4f)));
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) out.push_back(s0 + (s1 - s0) * static_cast<float>(i) / static_cast<float>(n));
    return out;
}

}  // namespace

// Besides catching bad input this keeps the arithmetic below sound: width and step are divisors,
// and the dash and stripe lengths move loops forward, so a zero there would divide by zero or loop
// for ever. Fields of markings and kerbs are tested just when those are built.
void RoadBuilder::check(const FieldCheck& c) const {
    c.atLeast("points", points.size(), closed ? 3 : 2, closed ? "control points for a closed road" : "control points");
    for (std::size_t i = 1; i < points.size(); ++i)
        c.require(distance(points[i], points[i - 1]) > 0.01f, "points[" + std::to_string(i) + "]",
                  "is the same place as points[" + std::to_string(i - 1) + "]");
    c.positive("width", width);
    c.notNegative("thickness", thickness);
    c.positive("step", step);
    c.positive("coarseFrom", coarseFrom);
    c.positive("markingsTo", markingsTo);
    c.notNegative("friction", friction);
    c.require(lanes >= 1, "lanes", "must be 1 or more, got " + std::to_string(lanes));
    if (markings) {
        c.positive("markingWidth", markingWidth);
        c.require(markingWidth < width, "markingWidth", "must be less than the width");
        c.notNegative("edgeLineInset", edgeLineInset);
        c.positive("dashLength", dashLength);
        c.notNegative("dashGap", dashGap);
    }
    c.notNegative("kerbWidth", kerbWidth);
    if (kerbWidth > 0) {
        c.notNegative("kerbHeight", kerbHeight);
        c.positive("kerbStripe", kerbStripe);
        c.atLeast("kerbColors", kerbColors.size(), 1, "colour");
    }
    c.notNegative("junctionSize", junctionSize);
}

const PathCurve& RoadBuilder::curve() const {
    // Once the flag is set the stored curve is returned whatever the fields hold by then, so the
    // points must be final before the first call. Callers may keep the reference.
    if (!curveMade_) {
        curve_ = PathCurve::through(points, closed);
        curveMade_ = true;
    }
    return curve_;
}

// Without a set size, a road 8 wide with kerbs of 1 gets a patch with an edge of 20.
float RoadBuilder::patchSize() const { return junctionSize > 0 ? junctionSize : 2 * (width + 2 * kerbWidth); }

// The centre keeps p's own x and z and takes its height from the nearest place on the road, so a
// junction point listed at the wrong height still lies flush. The huge search radius makes that
// lookup succeed however far off p is. The direction is flattened because a patch is level even on
// a slope.
RoadBuilder::Patch RoadBuilder::patchAt(Vec3 p, bool laid) const {
    const PathCurve& c = curve();
    PathCurve::Nearest at;
    c.nearest(p, 1e9f, at);
    Vec3 t = c.tangent(at.s);
    return {{p.x, at.point.y, p.z}, Vec3{t.x, 0, t.z}.normalized(), c.right(at.s), laid};
}

void RoadBuilder::addCrossings(std::vector<Patch>& out) const {
    GameObject* under = junctionRoads.get();
    if (!under) return;
    // Two roads may sit on objects with different transforms, so both curves go to world space for
    // the comparison and the meeting points come back into this object's space.
    const Mat4& toLocal = transform().worldToLocalMatrix();
    const PathCurve mine = curve().transformed(transform().localToWorldMatrix());
    bool before = true;  // this road comes before the other in the scene
    for (RoadBuilder* other : under->GetComponentsInChildren<RoadBuilder>(true)) {
        if (other == this) {
            before = false;
            continue;
        }
        // Asks the other road for its curve and not for its patches: two roads that look for each
        // other would otherwise call back and forth without end.
        const PathCurve theirs = other->curve().transformed(other->transform().localToWorldMatrix());
        // The tolerance is half the wider road, 4 for widths of 8 and 6, so a side road that stops
        // at the main road's edge still counts as meeting it.
        for (Vec3 p : mine.meetings(theirs, std::max(width, other->width) * 0.5f))
            out.push_back(patchAt(toLocal.transformPoint(p), before));
    }
}

const std::vector<RoadBuilder::Patch>& RoadBuilder::patches() const {
    if (!patchesMade_) {
        patches_.clear();
        // Listed junctions come first, and each is laid by this road.
        for (Vec3 j : junctions) patches_.push_back(patchAt(j, true));
        addCrossings(patches_);
        patchesMade_ = true;
    }
    return patches_;
}

// Measures along the patch's own level axes, so the square turns with the road and height plays no
// part. The edge counts as inside.
bool RoadBuilder::inJunction(Vec3 p) const {
    float half = patchSize() * 0.5f;
    for (const Patch& patch : patches()) {
        Vec3 d = p - patch.base;
        if (std::fabs(dot(d, patch.along)) <= half && std::fabs(dot(d, patch.side)) <= half) return true;
    }
    return false;
}

// Patches are tried before the curve because they reach beyond the road's sides and lie higher
// than its surface. Beyond half the width, but within the kerbs, the answer is the kerb's top.
// When it returns false, height is left untouched.
bool RoadBuilder::surfaceAt(Vec3 p, float& height) const {
    const PathCurve& c = curve();
    PathCurve::Nearest at;
    float half = width * 0.5f;
    float patch = patchSize() * 0.5f;
    for (const Patch& j : patches()) {
        Vec3 d = p - j.base;
        if (std::fabs(dot(d, j.along)) <= patch && std::fabs(dot(d, j.side)) <= patch) {
            height = j.base.y + thickness + kJunctionLift;
            return true;
        }
    }
    if (!c.nearest(p, halfWidth(), at)) return false;
    height = at.point.y + (std::fabs(at.lateral) <= half ? thickness : kerbHeight);
    return true;
}

void RoadBuilder::build(WorldChunks& chunks, GameObject&) {
    buildSurface(chunks);
    if (markings) buildMarkings(chunks);
    if (kerbWidth > 0) buildKerbs(chunks);
    if (!patches().empty()) buildJunctions(chunks);
}

void RoadBuilder::buildSurface(WorldChunks& chunks) const {
    const PathCurve& c = curve();
    auto look = WorldChunks::Look::ground(material, friction);
    float half = width * 0.5f;
    Vec3 lift{0, thickness, 0};
    std::vector<float> s = samples(0, c.length(), step);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        Vec3 ca = c.position(s[i]), cb = c.position(s[i + 1]);
        Vec3 ra = c.right(s[i]) * half, rb = c.right(s[i + 1]) * half;
        // The middle of a piece decides its chunk, and its side faces go into the same mesh, so a
        // piece is not split between chunks.
        MeshData& m = chunks.mesh((ca + cb) * 0.5f, look);
        // Both coordinates are distances divided by the width, so the texture keeps its
        // proportions: on a road 8 wide it repeats every 8 metres.
        float va = s[i] / width, vb = s[i + 1] / width;
        Vec3 la = ca - ra, lb = cb - rb, rra = ca + ra, rrb = cb + rb;
        WorldMesh::quad(m, la + lift, lb + lift, rrb + lift, rra + lift, Vec3::up(), {0, va}, {0, vb}, {1, vb}, {1, va});
        // The slab's edges, visible where there are no kerbs.
        WorldMesh::quad(m, la + lift, lb + lift, lb, la, -ra, {0, va}, {0, vb}, {0.02f, vb}, {0.02f, va});
        WorldMesh::quad(m, rra + lift, rrb + lift, rrb, rra, ra, {1, va}, {1, vb}, {0.98f, vb}, {0.98f, va});
    }
    // Far away: only the top, from the sections where the road has turned since the last one
    // kept, at most kCoarseSpan apart, and where it passes into another chunk, so the far pieces
    // of a chunk end where its near ones do.
    constexpr float kCoarseSpan = 64, kCoarseTurnCos = 0.9986f;  // 3 degrees
    // The chunk of the near piece that starts at section i. It reads section i + 1, so it must not
    // be asked about the last one.
    auto chunkAfter = [&](std::size_t i) { return chunks.chunkOf((c.position(s[i]) + c.position(s[i + 1])) * 0.5f); };
    std::size_t kept = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The last section is always kept, and testing it first also keeps the i + 1 lookups below
        // within the list.
        bool last = i + 1 == s.size();
        if (!last && chunkAfter(i) == chunkAfter(kept) && s[i] - s[kept] < kCoarseSpan &&
            dot(c.tangent(s[kept]), c.tangent(s[i + 1])) > kCoarseTurnCos)
            continue;
        Vec3 ca = c.position(s[kept]), cb = c.position(s[i]);
        Vec3 ra = c.right(s[kept]) * half, rb = c.right(s[i]) * half;
        float va = s[kept] / width, vb = s[i] / width;
        // Filed by the middle of the first near piece it replaces, not by its own middle, which on
        // a long piece could fall in another chunk.
        MeshData& m = chunks.farMesh((ca + c.position(s[kept + 1])) * 0.5f, look, coarseFrom);
        WorldMesh::quad(m, ca - ra + lift, cb - rb + lift, cb + rb + lift, ca + ra + lift, Vec3::up(), {0, va}, {0, vb},
                        {1, vb}, {1, va});
        kept = i;
    }
    // An open road shows its cut ends, so each gets an upright face, turned backwards at the start
    // and forwards at the finish. A closed road has no ends.
    if (!c.closed() && thickness > 0) {
        for (float end : {0.0f, c.length()}) {
            Vec3 p = c.position(end), r = c.right(end) * half, t = c.tangent(end) * (end > 0 ? 1.0f : -1.0f);
            WorldMesh::quad(chunks.mesh(p, look), p - r + lift, p + r + lift, p + r, p - r, t);
        }
    }
}

void RoadBuilder::buildMarkings(WorldChunks& chunks) const {
    const PathCurve& c = curve();
    auto look = WorldChunks::Look::colour(markingColor, false);
    float half = width * 0.5f, mw = markingWidth * 0.5f, length = c.length();
    Vec3 lift{0, thickness + kMarkingLift, 0};
    // Draws a strip of the marking width centred on `lateral`, following the road in pieces of at
    // most about `step`.
    auto line = [&](float lateral, float s0, float s1) {
        std::vector<float> s = samples(s0, s1, step);
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            Vec3 ca = c.position(s[i]), cb = c.position(s[i + 1]);
            // Tests the centre line and not the strip itself, so all the lines across a section
            // stop at the same place. A piece is dropped or kept whole.
            if (inJunction((ca + cb) * 0.5f)) continue;
            Vec3 ra = c.right(s[i]), rb = c.right(s[i + 1]);
            chunks.dropFar((ca + cb) * 0.5f, look, markingsTo);
            WorldMesh::quad(chunks.mesh((ca + cb) * 0.5f, look), ca + ra * (lateral - mw) + lift, cb + rb * (lateral - mw) + lift,
                            cb + rb * (lateral + mw) + lift, ca + ra * (lateral + mw) + lift, Vec3::up());
        }
    };
    // The inset runs to the line's outer rim: width 8, inset 0.3 and marking width 0.15 put the
    // middle at 3.625 and the rim at 3.7. On a road so narrow that the two edge lines would touch,
    // neither is drawn.
    float edge = half - edgeLineInset - mw;
    if (edge > mw) {
        line(-edge, 0, length);
        line(edge, 0, length);
    }
    float period = dashLength + dashGap;
    // Lines fall between lanes, so one lane has none, and three lanes on a width of 9 have them at
    // -1.5 and 1.5.
    for (int k = 1; k < lanes; ++k) {
        float lateral = -half + width * static_cast<float>(k) / static_cast<float>(lanes);
        // With dashes of 3, gaps of 6 and a length of 20 the dashes are 0 to 3, 9 to 12 and 18 to
        // 20, the last cut short at the road's end.
        for (float s0 = 0; s0 < length; s0 += period) line(lateral, s0, std::min(s0 + dashLength, length));
    }
}

void RoadBuilder::buildKerbs(WorldChunks& chunks) const {
    const PathCurve& c = curve();
    float half = width * 0.5f, length = c.length();
    Vec3 top{0, kerbHeight, 0};
    int stripe = 0;
    // Added-up stripe lengths can stop a hair short of the end, and the small margin keeps that
    // from making a sliver of one more stripe. Colours repeat in turn.
    for (float s0 = 0; s0 < length - 1e-3f; s0 += kerbStripe, ++stripe) {
        auto look = WorldChunks::Look::ground({kerbColors[static_cast<std::size_t>(stripe) % kerbColors.size()], "", {1, 1}, {}},
                                              friction);
        std::vector<float> s = samples(s0, std::min(s0 + kerbStripe, length), step);
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            Vec3 ca = c.position(s[i]), cb = c.position(s[i + 1]);
            Vec3 ra = c.right(s[i]), rb = c.right(s[i + 1]);
            for (float side : {-1.0f, 1.0f}) {
                Vec3 ia = ca + ra * (side * half), ib = cb + rb * (side * half);
                Vec3 oa = ca + ra * (side * (half + kerbWidth)), ob = cb + rb * (side * (half + kerbWidth));
                // Each side is tested at the middle of its own kerb piece, so a kerb can stop on
                // one side and run on at the other.
                if (inJunction((ia + ob) * 0.5f)) continue;
                MeshData& m = chunks.mesh((ca + cb) * 0.5f, look);
                WorldMesh::quad(m, ia + top, ib + top, ob + top, oa + top, Vec3::up());
                WorldMesh::quad(m, oa + top, ob + top, ob, oa, ra * side);
                WorldMesh::quad(m, ia + top, ib + top, ib, ia, ra * -side);
            }
        }
    }
}

void RoadBuilder::buildJunctions(WorldChunks& chunks) const {
    auto look = WorldChunks::Look::ground(material, friction);
    float half = patchSize() * 0.5f;
    for (const Patch& j : patches()) {
        // A patch laid by another road stays in the list, since markings and kerbs here must stop
        // for it too.
        if (!j.laid) continue;
        Vec3 f = j.along * half, r = j.side * half;
        // Near and far alike: the far surface stands in for all of the near one.
        for (MeshData* m : {&chunks.mesh(j.base, look), &chunks.farMesh(j.base, look, coarseFrom)}) {
            // The chunk's mesh may already hold road pieces, so just the vertices added from here
            // on get new texture coordinates.
            auto first = m->positions.size();
            WorldMesh::slab(*m, j.base - f - r, j.base + f - r, j.base + f + r, j.base - f + r, thickness + kJunctionLift);
            // The patch's texture lies level, one tile per road width.
            for (std::size_t i = first; i < m->positions.size(); ++i) {
                Vec3 d = m->positions[i] - j.base;
                // Half is added so that the texture lines up with the road's across its width: at
                // width 8 the road's edges, 4 to either side, get 0 and 1.
                m->uvs[i] = {dot(d, j.side) / width + 0.5f, dot(d, j.along) / width};
            }
        }
    }
}

}  // namespace hv
