#include "kits/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace hv {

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
    d = std::fmod(d, length_);
    return d < 0 ? d + length_ : d;
}

Vec3 WaypointCircuit::linear(float d, int& seg, float& t) const {
    d = wrap(d);
    int n = count();
    // Binary search for the segment holding d.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (distances_[static_cast<size_t>(mid)] <= d) lo = mid;
        else hi = mid - 1;
    }
    seg = lo;
    float segLen = distances_[static_cast<size_t>(lo) + 1] - distances_[static_cast<size_t>(lo)];
    t = segLen > 1e-6f ? (d - distances_[static_cast<size_t>(lo)]) / segLen : 0;
    return lerp(around(lo), around(lo + 1), t);
}

Vec3 WaypointCircuit::routePosition(float d) const {
    ensure();
    if (count() == 0) return {};
    if (count() == 1 || length_ <= 0) return points_[0];
    int seg;
    float t;
    Vec3 p = linear(d, seg, t);
    if (!smoothRoute || count() < 3) return p;
    const Vec3 &p0 = around(seg - 1), &p1 = around(seg), &p2 = around(seg + 1), &p3 = around(seg + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) * 0.5f;
}

Vec3 WaypointCircuit::routeDirection(float d) const {
    Vec3 dir = routePosition(d + 0.5f) - routePosition(d - 0.5f);
    return dir.sqrLength() > 1e-10f ? dir.normalized() : Vec3::forward();
}

float WaypointCircuit::closestDistance(Vec3 p) const {
    ensure();
    int n = count();
    float best = 0, bestSq = 1e30f;
    for (int i = 0; i < n; ++i) {
        Vec3 a = point(i), b = point(i + 1), ab = b - a;
        float l2 = ab.sqrLength();
        float t = l2 > 1e-10f ? clamp01(dot(p - a, ab) / l2) : 0;
        float sq = (a + ab * t - p).sqrLength();
        if (sq < bestSq) {
            bestSq = sq;
            best = distances_[static_cast<size_t>(i)] + t * std::sqrt(l2);
        }
    }
    return best;
}

float WaypointCircuit::closestDistanceNear(Vec3 p, float near, float window) const {
    ensure();
    if (length_ <= 0) return 0;
    if (window * 2 >= length_) return closestDistance(p);
    // Project onto every segment (in the laps before, at and after `near`) that overlaps the window.
    float best = near, bestSq = 1e30f;
    float lap = std::floor(near / length_) * length_;
    for (int k = -1; k <= 1; ++k)
        for (int i = 0; i < count(); ++i) {
            float d0 = distances_[static_cast<size_t>(i)] + lap + k * length_;
            float d1 = distances_[static_cast<size_t>(i) + 1] + lap + k * length_;
            if (d1 < near - window || d0 > near + window) continue;
            Vec3 a = point(i), ab = point(i + 1) - a;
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
    return best;  // unwrapped, near `near`
}

}  // namespace hv
