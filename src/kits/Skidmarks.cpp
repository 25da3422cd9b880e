#include "kits/Skidmarks.h"

#include <algorithm>
#include <unordered_map>

namespace hv {

HV_REGISTER(Skidmarks, Behaviour) {
    t.field("maxMarks", &Skidmarks::maxMarks)
        .field("markWidth", &Skidmarks::markWidth)
        .field("groundOffset", &Skidmarks::groundOffset)
        .field("color", &Skidmarks::color)
        .op("Clear", &Skidmarks::Clear);
}

void Skidmarks::Awake() { ensureRing(); }

void Skidmarks::ensureRing() {
    size_t n = static_cast<size_t>(std::max(1, maxMarks));
    if (segments_.size() != n) {
        segments_.assign(n, Segment{});
        next_ = used_ = 0;
    }
}

void Skidmarks::Clear() {
    segments_.clear();
    ensureRing();
}

bool Skidmarks::joined(int index) const {
    if (index < 0 || index >= static_cast<int>(segments_.size())) return false;
    const Segment& s = segments_[static_cast<size_t>(index)];
    return s.serial != 0 && s.previous >= 0 && segments_[static_cast<size_t>(s.previous)].serial == s.previousSerial;
}

int Skidmarks::AddSkidMark(Vec3 position, Vec3 normal, float intensity, int previous) {
    if (intensity < 0) return -1;
    ensureRing();
    int index = next_;
    // The previous segment counts only while it is still in the ring (and not the slot reused now).
    bool linked = previous >= 0 && previous < static_cast<int>(segments_.size()) && previous != index &&
                  segments_[static_cast<size_t>(previous)].serial != 0;
    Segment s;
    s.normal = normal.sqrLength() > 1e-12f ? normal.normalized() : Vec3::up();
    s.position = position + s.normal * groundOffset;
    s.intensity = std::min(intensity, 1.0f);
    s.serial = ++serial_;
    if (linked) {
        Segment& p = segments_[static_cast<size_t>(previous)];
        s.previous = previous;
        s.previousSerial = p.serial;
        Vec3 dir = s.position - p.position;
        Vec3 side = cross(dir, s.normal);
        if (side.sqrLength() < 1e-10f) side = p.right - p.left;
        side = side.normalized() * (markWidth * 0.5f);
        // cross(forward, up) points left in this left-handed world.
        s.left = s.position + side;
        s.right = s.position - side;
        if (p.previous < 0 || !joined(previous)) {
            // A strip's first segment takes its edges from the direction to its successor.
            p.left = p.position + side;
            p.right = p.position - side;
        }
    } else {
        s.left = s.right = s.position;
    }
    segments_[static_cast<size_t>(index)] = s;
    next_ = (next_ + 1) % static_cast<int>(segments_.size());
    used_ = std::min(used_ + 1, static_cast<int>(segments_.size()));
    return index;
}

void Skidmarks::fillStrips(std::vector<Strip>& out) const {
    int n = static_cast<int>(segments_.size());
    if (n == 0 || used_ == 0) return;
    size_t first = out.size();
    std::unordered_map<int, size_t> tail;  // segment index -> strip it currently ends
    auto pointOf = [](const Segment& s) { return StripPoint{s.left, s.right, s.intensity}; };
    // Oldest first, so every segment comes after the one it joins.
    int start = used_ < n ? 0 : next_;
    for (int k = 0; k < used_; ++k) {
        int i = (start + k) % n;
        const Segment& s = segments_[static_cast<size_t>(i)];
        if (joined(i)) {
            auto it = tail.find(s.previous);
            if (it != tail.end()) {
                size_t strip = it->second;
                tail.erase(it);
                out[strip].points.push_back(pointOf(s));
                tail[i] = strip;
                continue;
            }
            // A branch from a segment that already goes on: a strip of its own from there.
            Strip st;
            st.color = color;
            st.points = {pointOf(segments_[static_cast<size_t>(s.previous)]), pointOf(s)};
            out.push_back(std::move(st));
            tail[i] = out.size() - 1;
            continue;
        }
        Strip st;
        st.color = color;
        st.points = {pointOf(s)};
        out.push_back(std::move(st));
        tail[i] = out.size() - 1;
    }
    // Single points draw nothing.
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                             [](const Strip& s) { return s.points.size() < 2; }),
              out.end());
}

}  // namespace hv
