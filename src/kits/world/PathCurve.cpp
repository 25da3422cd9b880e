/*
 * Keeps a path as straight pieces with the distance run at each point, and answers questions by
 * metres along it or by place. Curves are sampled into points first; new paths go through
 * polyline(), whose finish() measures the pieces and files them in a grid of level cells.
 * position(), tangent() and section() find their piece by distance, nearest() and meetings()
 * through the grid. A closed path repeats its first point at the end, so code that copies the
 * points leaves the last one out.
 */
#include "kits/world/PathCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hv {

namespace {

// Level (xz) distance from p to the piece a-b, with the fraction along it.
float levelDistance(Vec3 p, Vec3 a, Vec3 b, float& t) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float l2 = dx * dx + dz * dz;
    t = l2 > 1e-12f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f) : 0.0f;
    float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
    return std::sqrt(ex * ex + ez * ez);
}

Vec3 levelRight(Vec3 t) {
    // Right of (0, 0, 1) is (1, 0, 0). A vertical direction has no side, so x stands in.
    Vec3 r{t.z, 0, -t.x};
    return r.sqrLength() > 1e-12f ? r.normalized() : Vec3{1, 0, 0};
}

// Measured in all three axes, so a hump in an otherwise straight path also counts as a bend for
// corners().
float distanceToChord(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float l2 = ab.sqrLength();
    float t = l2 > 1e-12f ? std::clamp(dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).length();
}

}  // namespace

PathCurve PathCurve::through(const std::vector<Vec3>& points, bool closed, float spacing) {
    std::size_t n = points.size();
    if (n < 3 && closed) return polyline(points, closed);
    if (n < 2) return polyline(points, closed);
    spacing = std::max(spacing, 0.01f);
    auto at = [&](long i) -> Vec3 {
        long m = static_cast<long>(n);
        if (closed) return points[static_cast<std::size_t>(((i % m) + m) % m)];
        // Open ends continue straight on, so the curve leaves its end points along the end pieces.
        if (i < 0) return points[0] * 2.0f - points[1];
        if (i >= m) return points[n - 1] * 2.0f - points[n - 2];
        return points[static_cast<std::size_t>(i)];
    };
    std::vector<Vec3> out;
    long spans = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < spans; ++i) {
        Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        float chord = distance(p1, p2);
        if (chord < 1e-5f) continue;
        // Centripetal knots: no cusps or loops between points that are close together.
        auto knot = [](Vec3 a, Vec3 b) { return std::sqrt(std::max(distance(a, b), 1e-4f)); };
        // Knots are spaced by the square root of the distance: points 4 m and 1 m apart give steps
        // of 2 and 1. The least distance of 1e-4 keeps them apart, so mix() has no zero to divide
        // by.
        float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
        int steps = std::max(2, static_cast<int>(std::ceil(chord / spacing)));
        // Each span gives its start but not its end, which the next span adds. An open curve's
        // last point follows after the loop, and polyline() closes a closed one.
        for (int k = 0; k < steps; ++k) {
            float t = t1 + (t2 - t1) * static_cast<float>(k) / static_cast<float>(steps);
            auto mix = [t](Vec3 a, Vec3 b, float ta, float tb) { return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta)); };
            // Each row blends neighbours of the row before over a wider stretch of knots. At t =
            // t1 it comes down to p1, so the curve passes through the given points.
            Vec3 a1 = mix(p0, p1, t0, t1), a2 = mix(p1, p2, t1, t2), a3 = mix(p2, p3, t2, t3);
            Vec3 b1 = mix(a1, a2, t0, t2), b2 = mix(a2, a3, t1, t3);
            out.push_back(mix(b1, b2, t1, t2));
        }
    }
    if (!closed) out.push_back(points[n - 1]);
    return polyline(std::move(out), closed);
}

PathCurve PathCurve::polyline(std::vector<Vec3> points, bool closed) {
    PathCurve c;
    // Decided before the points are moved away on the next line. Fewer than three points enclose
    // nothing, so such a path stays open.
    c.closed_ = closed && points.size() >= 3;
    c.points_ = std::move(points);
    if (c.closed_) c.points_.push_back(c.points_.front());
    c.finish();
    return c;
}

void PathCurve::finish() {
    // Distances are measured in space, so slopes count in full: pieces of 3 m and 4 m give 0, 3,
    // 7.
    distances_.assign(points_.size(), 0);
    length_ = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        length_ += distance(points_[i - 1], points_[i]);
        distances_[i] = length_;
    }
    grid_.clear();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec3 a = points_[i], b = points_[i + 1];
        // A piece goes into each cell its bounding box touches, not just those it crosses, so a
        // lookup may meet the same piece several times.
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) / cell_)), x1 = static_cast<int>(std::floor(std::max(a.x, b.x) / cell_));
        int z0 = static_cast<int>(std::floor(std::min(a.z, b.z) / cell_)), z1 = static_cast<int>(std::floor(std::max(a.z, b.z) / cell_));
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz) grid_[cellKey(cx, cz)].push_back(static_cast<int>(i));
    }
}

std::int64_t PathCurve::cellKey(int cx, int cz) const {
    // cz passes through an unsigned 32-bit value first; a negative one would otherwise fill the
    // upper half with ones and spoil cx.
    return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(cz));
}

float PathCurve::wrap(float s) const {
    if (length_ <= 0) return 0;
    if (!closed_) return std::clamp(s, 0.0f, length_);
    // On a 100 m loop, 230 becomes 30, -10 becomes 90 and 100 becomes 0, the same place.
    s = std::fmod(s, length_);
    return s < 0 ? s + length_ : s;
}

int PathCurve::segmentAt(float s) const {
    // Finds the last point at or before s, so zero-length pieces are passed over. At s = length
    // the search runs off the end and the clamp brings back the last piece. Needs s already
    // wrapped and at least two points.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), s);
    int i = static_cast<int>(it - distances_.begin()) - 1;
    return std::clamp(i, 0, static_cast<int>(points_.size()) - 2);
}

Vec3 PathCurve::position(float s) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_[0];
    s = wrap(s);
    int i = segmentAt(s);
    float d0 = distances_[static_cast<std::size_t>(i)], d1 = distances_[static_cast<std::size_t>(i) + 1];
    float t = d1 > d0 ? (s - d0) / (d1 - d0) : 0;
    return lerp(points_[static_cast<std::size_t>(i)], points_[static_cast<std::size_t>(i) + 1], t);
}

Vec3 PathCurve::tangent(float s) const {
    std::size_t n = points_.size();
    if (n < 2) return Vec3::forward();
    // Tangents at the points (along the pieces either side), blended between them.
    auto atPoint = [&](std::size_t i) {
        // The direction at a point runs from the point before to the one after. At the joint of a
        // closed path the repeated point is stepped over: before index 0 comes n - 2, after n - 1
        // comes 1, so both copies get the same direction.
        std::size_t prev = i, next = i;
        if (i > 0) prev = i - 1;
        else if (closed_) prev = n - 2;
        if (i + 1 < n) next = i + 1;
        else if (closed_) next = 1;
        Vec3 d = points_[next] - points_[prev];
        return d.sqrLength() > 1e-12f ? d.normalized() : Vec3::forward();
    };
    s = wrap(s);
    int i = segmentAt(s);
    float d0 = distances_[static_cast<std::size_t>(i)], d1 = distances_[static_cast<std::size_t>(i) + 1];
    float t = d1 > d0 ? (s - d0) / (d1 - d0) : 0;
    Vec3 d = lerp(atPoint(static_cast<std::size_t>(i)), atPoint(static_cast<std::size_t>(i) + 1), t);
    return d.sqrLength() > 1e-12f ? d.normalized() : Vec3::forward();
}

Vec3 PathCurve::right(float s) const { return levelRight(tangent(s)); }

PathCurve PathCurve::offset(float o) const {
    std::vector<Vec3> pts;
    std::size_t n = closed_ ? points_.size() - 1 : points_.size();
    pts.reserve(n);
    // Each point moves along its own right, so a bend gets shorter on its inside and longer on its
    // outside; metres along the two paths do not match.
    for (std::size_t i = 0; i < n; ++i) pts.push_back(points_[i] + right(distances_[i]) * o);
    return polyline(std::move(pts), closed_);
}

PathCurve PathCurve::section(float s0, float s1) const {
    std::vector<Vec3> pts;
    if (points_.size() < 2 || s1 <= s0) return polyline(pts, false);
    // A closed path takes s0 and s1 unwrapped, so a section may run over the start: 90 to 120 on a
    // 100 m loop gives the last 10 m and the first 20. An open one is cut to its ends.
    if (!closed_) {
        s0 = wrap(s0);
        s1 = wrap(s1);
    }
    pts.push_back(position(s0));
    // Walk the points after s0, lap by lap on a closed path.
    float lap = closed_ ? std::floor(s0 / length_) * length_ : 0;
    std::size_t i = static_cast<std::size_t>(segmentAt(s0 - lap)) + 1;
    for (int guard = 0; guard < 1 << 24; ++guard) {
        if (i >= points_.size()) {
            if (!closed_) break;
            i = 1;
            lap += length_;
        }
        float d = distances_[i] + lap;
        // Points at s0 or s1 themselves are left to position(), so neither end is doubled.
        if (d >= s1) break;
        if (d > s0) pts.push_back(points_[i]);
        ++i;
    }
    pts.push_back(position(s1));
    return polyline(std::move(pts), false);
}

PathCurve PathCurve::transformed(const Mat4& m) const {
    std::vector<Vec3> pts;
    std::size_t n = closed_ ? points_.size() - 1 : points_.size();
    for (std::size_t i = 0; i < n; ++i) pts.push_back(m.transformPoint(points_[i]));
    return polyline(std::move(pts), closed_);
}

namespace {

// Appends p unless it is where the last point already is.
void append(std::vector<Vec3>& pts, Vec3 p) {
    if (pts.empty() || distance(pts.back(), p) > 1e-3f) pts.push_back(p);
}

// A smooth bend from a, heading ta, to b, heading tb (cubic Hermite), sampled about every
// `spacing` metres; its ends are left out.
void bend(std::vector<Vec3>& pts, Vec3 a, Vec3 ta, Vec3 b, Vec3 tb, float spacing) {
    float chord = distance(a, b);
    Vec3 m0 = ta * chord, m1 = tb * chord;
    int steps = std::max(2, static_cast<int>(std::ceil(chord / spacing)));
    for (int k = 1; k < steps; ++k) {
        float u = static_cast<float>(k) / static_cast<float>(steps), u2 = u * u, u3 = u2 * u;
        append(pts, a * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + b * (3 * u2 - 2 * u3) + m1 * (u3 - u2));
    }
}

Vec3 levelDirection(Vec3 from, Vec3 to) {
    Vec3 d{to.x - from.x, 0, to.z - from.z};
    return d.sqrLength() > 1e-12f ? d.normalized() : Vec3::forward();
}

}  // namespace

// Replaces the stretch of this path beside `way` with the way itself: nearest() places both its
// ends, the way is turned to the direction of travel and lengthened by runIn, and bends lead on
// and off it. The path comes back unchanged if an end is farther off than `within`. Metres along
// the old path do not carry over to the new one.
PathCurve PathCurve::joined(const PathCurve& way, float within, float runIn, float approach) const {
    if (empty() || way.empty() || way.closed_) return *this;
    Nearest first, last;
    if (!nearest(way.points_.front(), within, first) || !nearest(way.points_.back(), within, last)) return *this;
    std::vector<Vec3> deck = way.points_;
    float sa = first.s, sb = last.s;
    // The way taken in this path's direction of travel.
    if (closed_ ? wrap(sb - sa) > length_ * 0.5f : sb < sa) {
        std::reverse(deck.begin(), deck.end());
        std::swap(sa, sb);
    }
    if (closed_ && sb < sa) sb += length_;
    // Straight on and off it.
    std::size_t n = deck.size();
    Vec3 headIn = levelDirection(deck[0], deck[1]), headOut = levelDirection(deck[n - 2], deck[n - 1]);
    if (runIn > 0) {
        const int steps = std::max(1, static_cast<int>(std::ceil(runIn / 0.5f)));
        std::vector<Vec3> longer;
        for (int k = steps; k > 0; --k) longer.push_back(deck.front() - headIn * (runIn * static_cast<float>(k) / static_cast<float>(steps)));
        longer.insert(longer.end(), deck.begin(), deck.end());
        for (int k = 1; k <= steps; ++k) longer.push_back(deck.back() + headOut * (runIn * static_cast<float>(k) / static_cast<float>(steps)));
        deck = std::move(longer);
        n = deck.size();
    }
    float s0 = sa - runIn - approach, s1 = sb + runIn + approach;
    // An open path can't give up more than it has; a loop that would be used up entirely is left
    // as it was.
    if (!closed_) s0 = std::max(s0, 0.0f), s1 = std::min(s1, length_);
    if (closed_ && s1 - s0 >= length_) return *this;
    const float spacing = 0.5f;
    Vec3 in = position(s0), out = position(s1);
    auto across = [&](std::vector<Vec3>& pts) {
        bend(pts, in, tangent(s0), deck.front(), headIn, spacing);
        for (Vec3 p : deck) append(pts, p);
        bend(pts, deck.back(), headOut, out, tangent(s1), spacing);
    };
    std::vector<Vec3> pts;
    // On a 100 m loop, a stretch from 85 to 125 leaves 25 to 85 to keep, taken as section(125,
    // 185). Metre 0 moves to the old 25.
    if (closed_ && (s0 < 0 || s1 > length_)) {
        // The stretch runs over the start: the path now starts where it leaves the way.
        for (Vec3 p : section(s1, s0 + length_).points_) append(pts, p);
        across(pts);
        // polyline() repeats the first point itself, so a last point in the same place would make
        // a needless tiny piece.
        if (pts.size() > 1 && distance(pts.back(), pts.front()) <= 1e-3f) pts.pop_back();
        return polyline(std::move(pts), true);
    }
    if (s0 > 0)
        for (Vec3 p : section(0, s0).points_) append(pts, p);
    else
        append(pts, in);
    across(pts);
    if (s1 < length_)
        for (Vec3 p : section(s1, length_).points_) append(pts, p);
    else
        append(pts, out);
    if (closed_ && pts.size() > 1 && distance(pts.back(), pts.front()) <= 1e-3f) pts.pop_back();
    return polyline(std::move(pts), closed_);
}

bool PathCurve::nearest(Vec3 p, float within, Nearest& out) const {
    if (points_.size() < 2) return false;
    float best = within;
    int bestSeg = -1;
    float bestT = 0;
    auto consider = [&](int i) {
        float t;
        float d = levelDistance(p, points_[static_cast<std::size_t>(i)], points_[static_cast<std::size_t>(i) + 1], t);
        // Ties go to the lower index, so the answer is the same whatever order the cells give and
        // however often a piece turns up.
        if (d <= best && (bestSeg < 0 || d < best || i < bestSeg)) {
            best = d;
            bestSeg = i;
            bestT = t;
        }
    };
    int x0 = static_cast<int>(std::floor((p.x - within) / cell_)), x1 = static_cast<int>(std::floor((p.x + within) / cell_));
    int z0 = static_cast<int>(std::floor((p.z - within) / cell_)), z1 = static_cast<int>(std::floor((p.z + within) / cell_));
    // Counted in double, because a large `within` could overflow an int product. When that is more
    // cells than the grid has filled, the pieces are gone through directly.
    double cells = (double(x1) - x0 + 1) * (double(z1) - z0 + 1);
    if (cells > static_cast<double>(grid_.size())) {
        for (int i = 0; i + 1 < static_cast<int>(points_.size()); ++i) consider(i);
    } else {
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz) {
                auto it = grid_.find(cellKey(cx, cz));
                if (it == grid_.end()) continue;
                for (int i : it->second) consider(i);
            }
    }
    if (bestSeg < 0) return false;
    std::size_t i = static_cast<std::size_t>(bestSeg);
    Vec3 a = points_[i], b = points_[i + 1];
    out.point = lerp(a, b, bestT);
    out.s = distances_[i] + (distances_[i + 1] - distances_[i]) * bestT;
    out.distance = best;
    Vec3 d = p - out.point;
    // Positive to the right, height left out. Beyond an open end it can be far less than distance:
    // straight ahead of the end it is 0.
    out.lateral = dot(Vec3{d.x, 0, d.z}, levelRight(b - a));
    return true;
}

std::vector<float> PathCurve::corners(float s0, float s1, float tolerance) const {
    PathCurve part = section(s0, s1);
    const auto& pts = part.points_;
    std::size_t n = pts.size();
    if (n < 2) return {};
    // Douglas-Peucker: keep the point farthest from the chord while it is farther than tolerance.
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, n - 1}};
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        float far = tolerance;
        std::size_t at = 0;
        for (std::size_t i = a + 1; i < b; ++i) {
            float d = distanceToChord(pts[i], pts[a], pts[b]);
            if (d > far) {
                far = d;
                at = i;
            }
        }
        // Index 0 never lies between two ends, so it can mean that no point was beyond tolerance.
        if (at == 0) continue;
        keep[at] = true;
        stack.push_back({a, at});
        stack.push_back({at, b});
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(s0 + part.distances_[i]);
    return out;
}

namespace {

// Where segments ab and cd cross, level with the ground: the fraction along ab, if they do.
bool crossAt(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float& t) {
    float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    // Cross product of the two directions. For (0, 0) to (10, 0) and (4, -5) to (4, 5) it is 100,
    // giving t = 40 / 100 = 0.4 and u = 50 / 100 = 0.5.
    float den = rx * sz - rz * sx;
    if (std::fabs(den) < 1e-9f) return false;  // parallel pieces meet at their ends, if at all
    float qx = c.x - a.x, qz = c.z - a.z;
    t = (qx * sz - qz * sx) / den;
    float u = (qx * rz - qz * rx) / den;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace

std::vector<Vec3> PathCurve::meetings(const PathCurve& other, float tolerance) const {
    std::vector<Vec3> out;
    if (empty() || other.empty()) return out;
    // Two meetings closer than this are one (a crossing found from both sides of a joint).
    const float merge = std::max(tolerance, 1.0f) * 2;
    // Keeps the first of several close meetings, which also covers a pair of pieces that share
    // more than one cell and are tested again.
    auto add = [&](Vec3 p) {
        for (Vec3 q : out)
            if (std::hypot(p.x - q.x, p.z - q.z) < merge) return;
        out.push_back(p);
    };
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec3 a = points_[i], b = points_[i + 1];
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) / other.cell_));
        int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) / other.cell_));
        int z0 = static_cast<int>(std::floor(std::min(a.z, b.z) / other.cell_));
        int z1 = static_cast<int>(std::floor(std::max(a.z, b.z) / other.cell_));
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz) {
                auto it = other.grid_.find(other.cellKey(cx, cz));
                if (it == other.grid_.end()) continue;
                for (int j : it->second) {
                    float t = 0;
                    if (crossAt(a, b, other.points_[static_cast<std::size_t>(j)], other.points_[static_cast<std::size_t>(j) + 1], t))
                        add(lerp(a, b, t));
                }
            }
    }
    // Ends that run into the other path without crossing it.
    Nearest n;
    if (!closed_)
        for (Vec3 end : {points_.front(), points_.back()})
            if (other.nearest(end, tolerance, n)) add(end);
    // Takes the nearest point here, not the other path's end, so the meetings returned all lie on
    // this path.
    if (!other.closed_)
        for (Vec3 end : {other.points_.front(), other.points_.back()})
            if (nearest(end, tolerance, n)) add(n.point);
    return out;
}

}  // namespace hv
