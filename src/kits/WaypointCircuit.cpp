#include "kits/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace hv {

namespace {
constexpr int kScanAtMost = 32;  // points of a route whose nearest place is found by looking at every segment
}  // namespace

HV_REGISTER(WaypointCircuit, Behaviour) {
    t.field("waypoints", &WaypointCircuit::waypoints)
        .field("smoothRoute", &WaypointCircuit::smoothRoute)
        .field("road", &WaypointCircuit::road)
        .field("roadStep", &WaypointCircuit::roadStep)
        .field("fillStep", &WaypointCircuit::fillStep);
}

void WaypointCircuit::Awake() { Refresh(); }

void WaypointCircuit::Refresh() {
    std::vector<Vec3> pts;
    if (const RoadBuilder* r = road.get()) {
        pts = roadPoints(*r);
    } else if (!waypoints.empty()) {
        for (const auto& w : waypoints)
            if (Transform* t = w.get()) pts.push_back(t->position());
    } else {
        for (const auto& c : gameObject().children()) pts.push_back(c->transform().position());
    }
    SetPoints(std::move(pts));
}

std::vector<Vec3> WaypointCircuit::roadPoints(const RoadBuilder& r) const {
    const PathCurve& c = r.curve();
    std::vector<Vec3> out;
    if (c.empty()) return out;
    float length = c.length();
    // Whole steps that fit, so the points are evenly spaced and meet the road's ends.
    int n = std::max(2, static_cast<int>(std::round(length / std::max(roadStep, 0.5f))));
    float step = length / static_cast<float>(n);
    Vec3 lift{0, r.thickness, 0};
    auto at = [&](int i) { return r.transform().TransformPoint(c.position(step * static_cast<float>(i)) + lift); };
    if (c.closed()) {
        for (int i = 0; i < n; ++i) out.push_back(at(i));
    } else {
        for (int i = 0; i <= n; ++i) out.push_back(at(i));
        for (int i = n - 1; i >= 1; --i) out.push_back(at(i));  // and back, turning at each end
    }
    return out;
}

void WaypointCircuit::SetPoints(std::vector<Vec3> points) {
    if (fillStep > 0 && points.size() >= 2) {
        // Each gap longer than fillStep is cut into equal pieces no longer than it.
        std::vector<Vec3> filled;
        for (size_t i = 0; i < points.size(); ++i) {
            Vec3 a = points[i], b = points[(i + 1) % points.size()];
            int pieces = std::max(1, static_cast<int>(std::ceil(distance(a, b) / std::max(fillStep, 0.5f) - 1e-4f)));
            for (int k = 0; k < pieces; ++k) filled.push_back(lerp(a, b, static_cast<float>(k) / static_cast<float>(pieces)));
        }
        points = std::move(filled);
    }
    points_ = std::move(points);
    distances_.assign(points_.size() + 1, 0);
    length_ = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        distances_[i] = length_;
        length_ += distance(points_[i], points_[(i + 1) % points_.size()]);
    }
    distances_.back() = length_;
    // One start per segment's worth of length: a lookup walks a step or two from there.
    const size_t n = points_.size();
    segmentStart_.assign(n, 0);
    if (n > 0 && length_ > 0) {
        size_t seg = 0;
        for (size_t k = 0; k < n; ++k) {
            const float at = length_ * static_cast<float>(k) / static_cast<float>(n);
            while (seg + 1 < n && distances_[seg + 1] <= at) ++seg;
            segmentStart_[k] = static_cast<int>(seg);
        }
    }
    gridReady_ = false;
    read_ = true;
}

void WaypointCircuit::ensure() const {
    if (!read_) const_cast<WaypointCircuit*>(this)->Refresh();
}

Vec3 WaypointCircuit::point(int i) const {
    ensure();
    int n = count();
    return n ? points_[static_cast<size_t>(((i % n) + n) % n)] : Vec3{};
}

float WaypointCircuit::pointDistance(int i) const {
    ensure();
    int n = count();
    return n ? distances_[static_cast<size_t>(((i % n) + n) % n)] : 0;
}

const Vec3& WaypointCircuit::around(int i) const {
    const int n = count();
    return points_[static_cast<size_t>(i < 0 ? i + n : i >= n ? i - n : i)];
}

float WaypointCircuit::wrap(float d) const {
    if (length_ <= 0) return 0;
    // Within a lap either side of the first the remainder is one exact subtraction or none.
    if (d >= 0 && d < length_) return d;
    if (d >= length_ && d < 2 * length_) return d - length_;
    if (d < 0 && d > -length_) return d + length_;
    d = std::fmod(d, length_);
    return d < 0 ? d + length_ : d;
}

int WaypointCircuit::segmentAt(float d) const {
    const int n = count();
    if (!(d >= 0) || n <= 1) return 0;  // (NaN: the first)
    const size_t starts = segmentStart_.size();
    const float k = d / length_ * static_cast<float>(starts);
    int lo = segmentStart_[std::min(starts - 1, static_cast<size_t>(std::min(k, static_cast<float>(starts - 1))))];
    // The last point at or before d, from the start found; the table only says where to begin.
    while (lo > 0 && distances_[static_cast<size_t>(lo)] > d) --lo;
    while (lo + 1 < n && distances_[static_cast<size_t>(lo) + 1] <= d) ++lo;
    return lo;
}

void WaypointCircuit::locate(float d, int& seg, float& t) const {
    d = wrap(d);
    const int lo = segmentAt(d);
    seg = lo;
    float segLen = distances_[static_cast<size_t>(lo) + 1] - distances_[static_cast<size_t>(lo)];
    t = segLen > 1e-6f ? (d - distances_[static_cast<size_t>(lo)]) / segLen : 0;
}

Vec3 WaypointCircuit::routePosition(float d) const {
    ensure();
    if (count() == 0) return {};
    if (count() == 1 || length_ <= 0) return points_[0];
    int seg;
    float t;
    locate(d, seg, t);
    if (!smoothRoute || count() < 3) return lerp(around(seg), around(seg + 1), t);
    const Vec3 &p0 = around(seg - 1), &p1 = around(seg), &p2 = around(seg + 1), &p3 = around(seg + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) * 0.5f;
}

Vec3 WaypointCircuit::routeDirection(float d) const {
    Vec3 dir = routePosition(d + 0.5f) - routePosition(d - 0.5f);
    return dir.sqrLength() > 1e-10f ? dir.normalized() : Vec3::forward();
}

float WaypointCircuit::segmentNearest(int i, Vec3 p, float& along) const {
    const Vec3 &a = around(i), &b = around(i + 1);
    const Vec3 ab = b - a;
    float l2 = ab.sqrLength();
    float t = l2 > 1e-10f ? clamp01(dot(p - a, ab) / l2) : 0;
    along = distances_[static_cast<size_t>(i)] + t * std::sqrt(l2);
    return (a + ab * t - p).sqrLength();
}

float WaypointCircuit::closestDistanceScan(Vec3 p) const {
    float best = 0, bestSq = 1e30f;
    for (int i = 0; i < count(); ++i) {
        float along;
        float sq = segmentNearest(i, p, along);
        if (sq < bestSq) {
            bestSq = sq;
            best = along;
        }
    }
    return best;
}

float WaypointCircuit::closestDistance(Vec3 p) const {
    ensure();
    const int n = count();
    if (n <= kScanAtMost) return closestDistanceScan(p);
    if (!gridReady_) {
        grid_.build(points_);
        float reach = 0, longest = 0;
        for (int i = 0; i < n; ++i) {
            reach = std::max({reach, std::fabs(points_[static_cast<size_t>(i)].x), std::fabs(points_[static_cast<size_t>(i)].y),
                              std::fabs(points_[static_cast<size_t>(i)].z)});
            longest = std::max(longest, distances_[static_cast<size_t>(i) + 1] - distances_[static_cast<size_t>(i)]);
        }
        // Far more than the rounding of the sums for a place near the route.
        gridSlack_ = 0.01f + 1e-4f * (reach + longest);
        seen_.assign(static_cast<size_t>(n), 0);
        search_ = 0;
        gridReady_ = true;
    }
    // The segments near p from the grid; the nearest of them, the earliest of equals (as a scan
    // of all in order would choose), once no segment left out can come as near.
    if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        search_ = 1;
    }
    candidates_.clear();
    float nearestSq = -1;
    const bool found = grid_.search(p, gridSlack_ + std::fabs(p.y) * 1e-4f, [&](int i) {
        if (seen_[static_cast<size_t>(i)] != search_) {
            seen_[static_cast<size_t>(i)] = search_;
            Candidate c{i, 0, 0};
            c.sq = segmentNearest(i, p, c.along);
            candidates_.push_back(c);
            if (nearestSq < 0 || c.sq < nearestSq) nearestSq = c.sq;
        }
        return nearestSq;
    });
    if (!found || candidates_.empty()) return closestDistanceScan(p);
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates_)
        if (!best || c.sq < best->sq || (c.sq == best->sq && c.segment < best->segment)) best = &c;
    return best->along;
}

float WaypointCircuit::closestDistanceNear(Vec3 p, float near, float window) const {
    ensure();
    if (length_ <= 0) return 0;
    if (window * 2 >= length_) return closestDistance(p);
    // Project onto every segment (in the laps before, at and after `near`) that overlaps the window.
    float best = near, bestSq = 1e30f;
    float lap = std::floor(near / length_) * length_;
    for (int k = -1; k <= 1; ++k) {
        // The segments' ends rise with i, so those overlapping the window are a run: from the
        // first that ends inside it to the last that starts inside it.
        auto end = [&](int i) { return distances_[static_cast<size_t>(i) + 1] + lap + k * length_; };
        int first = 0;
        for (int hi = count(); first < hi;) {
            int mid = (first + hi) / 2;
            if (end(mid) < near - window) first = mid + 1;
            else hi = mid;
        }
        for (int i = first; i < count(); ++i) {
            float d0 = distances_[static_cast<size_t>(i)] + lap + k * length_;
            float d1 = distances_[static_cast<size_t>(i) + 1] + lap + k * length_;
            if (d0 > near + window) break;
            if (d1 < near - window) continue;
            const Vec3& a = around(i);
            const Vec3 ab = around(i + 1) - a;
            float l2 = ab.sqrLength();
            float t = l2 > 1e-10f ? clamp01(dot(p - a, ab) / l2) : 0;
            float d = std::clamp(d0 + t * (d1 - d0), near - window, near + window);
            float u = d1 > d0 ? (d - d0) / (d1 - d0) : 0;
            float sq = (a + ab * u - p).sqrLength();
            if (sq < bestSq) {
                bestSq = sq;
                best = d;
            }
        }
    }
    return best;  // unwrapped, near `near`
}

}  // namespace hv
