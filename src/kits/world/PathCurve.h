#pragma once
// A path on the ground as a dense polyline: a smooth curve through control points (centripetal
// Catmull-Rom, closed or open) or straight pieces between them. Places along it are measured in
// metres from its first point; sideways is to the right of the direction of travel, level with
// the ground. Nearest-place queries go through a grid of its pieces, so they cost what is near.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

class PathCurve {
public:
    PathCurve() = default;
    // A smooth curve through the points in order, sampled about every `spacing` metres.
    static PathCurve through(const std::vector<Vec3>& points, bool closed, float spacing = 0.5f);
    // Straight pieces between the points.
    static PathCurve polyline(std::vector<Vec3> points, bool closed);

    bool empty() const { return points_.size() < 2; }
    bool closed() const { return closed_; }
    float length() const { return length_; }
    // Distances wrap round a closed path and are clamped to an open one.
    float wrap(float s) const;
    Vec3 position(float s) const;
    // Unit direction of travel.
    Vec3 tangent(float s) const;
    // Level unit vector to the right of the direction of travel.
    Vec3 right(float s) const;
    // The same path moved `offset` metres sideways (to the right when positive).
    PathCurve offset(float offset) const;
    // The part from s0 to s1 (s1 > s0; on a closed path it may run past the start).
    PathCurve section(float s0, float s1) const;
    // The path with every point put through m.
    PathCurve transformed(const Mat4& m) const;
    // The path led over `way` (an open path, a bridge's deck): when both of the way's ends lie
    // within `within` metres of it, the stretch between them follows the way instead, running
    // straight on along the way's direction for `runIn` metres before and after it, and turning
    // onto that line over `approach` metres before and off it over as many after. Otherwise the
    // path as it is.
    PathCurve joined(const PathCurve& way, float within, float runIn, float approach) const;

    struct Nearest {
        float s = 0;         // distance along
        float lateral = 0;   // sideways, signed, level with the ground
        float distance = 0;  // level distance from the path
        Vec3 point;          // the place on the path
    };
    // The place on the path nearest to p measured level with the ground, if one lies within
    // `within` metres.
    bool nearest(Vec3 p, float within, Nearest& out) const;

    // The polyline: points and their distances along.
    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<float>& distances() const { return distances_; }
    // Points from s0 to s1 where the path bends by more than `tolerance` metres away from a
    // straight line between them (ends included): the corners of straight pieces that follow it.
    std::vector<float> corners(float s0, float s1, float tolerance) const;
    // Places on this path where `other` crosses it, or where either ends within `tolerance` of
    // the other (a road running into another), measured level with the ground; each meeting once.
    std::vector<Vec3> meetings(const PathCurve& other, float tolerance) const;

private:
    void finish();
    int segmentAt(float s) const;
    std::int64_t cellKey(int cx, int cz) const;

    std::vector<Vec3> points_;     // closed paths repeat the first point at the end
    std::vector<float> distances_;
    float length_ = 0;
    bool closed_ = false;
    float cell_ = 16;
    std::unordered_map<std::int64_t, std::vector<int>> grid_;  // cell -> pieces through it
};

}  // namespace hv
