#pragma once
// A closed route through points in order: the listed waypoints, points every `roadStep` metres
// along a road's centre line on its surface (round a closed road; out along an open one and back),
// or else the object's children in order. With `fillStep` set, a long gap between two listed points
// gets points every fillStep metres or less along the straight between them, so a route written as
// its rounded corners has its points spread evenly down the streets (a smoothed route keeps to the
// straights). Distances run along the route from the first point and wrap at its length; the
// route can be smoothed through the points (Catmull-Rom).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "kits/RouteSegmentGrid.h"
#include "kits/world/RoadBuilder.h"

namespace hv {

class WaypointCircuit : public Behaviour {
    HV_TYPE(WaypointCircuit)
public:
    std::vector<Handle<Transform>> waypoints;
    bool smoothRoute = true;
    Handle<RoadBuilder> road;
    float roadStep = 10;
    float fillStep = 0;  // metres; 0 leaves the points as listed

    void Awake() override;
    // Reads the points' positions again (after they moved).
    void Refresh();
    // Points given directly (tests, code-built routes).
    void SetPoints(std::vector<Vec3> points);

    int count() const { return static_cast<int>(points_.size()); }
    Vec3 point(int i) const;
    float length() const { return length_; }
    // Distance along the route of point i.
    float pointDistance(int i) const;
    Vec3 routePosition(float distance) const;
    // Unit direction of travel at that distance.
    Vec3 routeDirection(float distance) const;
    // Distance along the (unsmoothed) route of the place nearest to p (of two as near, the one on
    // the earlier segment).
    float closestDistance(Vec3 p) const;
    // The same, searched only within `window` metres either side of `near` (wrapping).
    float closestDistanceNear(Vec3 p, float near, float window) const;

private:
    std::vector<Vec3> roadPoints(const RoadBuilder& r) const;
    void ensure() const;
    // The segment holding distance d and how far along it (0..1).
    void locate(float d, int& seg, float& t) const;
    // The segment holding wrapped distance d: the last point at or before it.
    int segmentAt(float d) const;
    // Segment i's nearest place to p: squared distance and distance along the route.
    float segmentNearest(int i, Vec3 p, float& along) const;
    float closestDistanceScan(Vec3 p) const;
    // Point i for i within one lap of 0..count()-1 (the neighbours of a segment), points read.
    const Vec3& around(int i) const;
    float wrap(float d) const;

    mutable bool read_ = false;
    mutable std::vector<Vec3> points_;
    mutable std::vector<float> distances_;  // cumulative, distances_[i] at point i; last = length
    mutable float length_ = 0;
    // Where to start looking for the segment of a distance: segmentStart_[k] is the segment at
    // k * length_ / segmentStart_.size() (or one before it).
    mutable std::vector<int> segmentStart_;
    mutable RouteSegmentGrid grid_;
    mutable bool gridReady_ = false;  // binned on the first search
    mutable float gridSlack_ = 0;        // metres the float sums of a nearest place may be off by
    mutable std::vector<unsigned> seen_;  // per segment: the search that last looked at it
    mutable unsigned search_ = 0;
    struct Candidate {
        int segment;
        float sq, along;
    };
    mutable std::vector<Candidate> candidates_;
};

}  // namespace hv
