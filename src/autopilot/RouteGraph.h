#pragma once
// The ways the autopilot knows through a world, as one graph: the centre lines of the scene's
// roads (RoadBuilder), bridges (BridgeBuilder) and terrain trails (TerrainBuilder), joined into
// nodes wherever they cross, meet or end on one another. Stretches that run through a "Water"
// volume are left out (a bridge deck or a ford has none under it, so they stay in). A route from a
// place to a target goes to the nearest way, along the shortest chain of ways (A*), and off the
// last way to the target; it is a straight line over open ground only when no way passes near
// the place or the target, or no chain of ways reaches the target. The graph is made once per
// scene; a route costs what the graph holds (each node and edge looked at at most once).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "kits/world/PathCurve.h"

class RouteGraph {
public:
    // How far (beyond a way's half width) a place or target may lie from a way and still use it.
    static constexpr float kNear = 30.0f;
    // How far an end that meets no other way may run on to the nearest one.
    static constexpr float kEndReach = 25.0f;
    // Metres between the samples of a way looked at for water.
    static constexpr float kWetStep = 2.0f;

    // Whether a place is in water.
    using WetTest = std::function<bool(hv::Vec3)>;
    // In the world: a ray straight down from above the place meets water first (a bridge deck
    // over the water is met before it; a ford has no water volume).
    static bool wetAt(hv::Vec3 p);

    // Collects the roads, bridges and trails of the world and joins them; water is what a ray
    // straight down meets first tagged "Water".
    void build(const hv::World& world);
    // A way given directly (world space): its centre line, half its width taken up, and how far
    // right of the centre line its driving lane runs.
    void addWay(hv::PathCurve curve, float halfWidth, float lane = 0);
    // Joins the ways added into nodes and edges; stretches where `wet` holds are left out.
    void join(const WetTest& wet = {});
    void clear();

    bool empty() const { return ways_.empty(); }
    int roadCount() const { return static_cast<int>(ways_.size()); }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    int edgeCount() const;

    // A route: the places to drive through in order, from the start to the target, with the
    // lane offset (metres to the right) at each.
    struct Route {
        std::vector<hv::Vec3> points;
        std::vector<float> lanes;
        bool byRoad = false;  // false: straight over open ground
        float length = 0;     // level metres along the points
        // The point to aim at from `from`, `lookAhead` metres further along the route, in its lane;
        // the target itself over the last stretch.
        hv::Vec3 aim(hv::Vec3 from, float lookAhead) const;
        // How far `from` lies from the route (level metres) and how far along it that is.
        float offRoute(hv::Vec3 from, float* along = nullptr) const;
        // The route as a polyline (made on first use).
        const hv::PathCurve& line() const;

    private:
        mutable hv::PathCurve line_;
        mutable bool lineMade_ = false;
    };
    Route plan(hv::Vec3 from, hv::Vec3 to) const;

    // The point to aim at next, going from `from` to `to` with `lookAhead` metres of sight.
    hv::Vec3 aimPoint(hv::Vec3 from, hv::Vec3 to, float lookAhead) const { return plan(from, to).aim(from, lookAhead); }

private:
    struct Way {
        hv::PathCurve curve;
        float halfWidth = 0;
        float lane = 0;
        std::vector<std::uint8_t> wet;                  // per kWetStep of length
        std::vector<std::pair<float, int>> stops;      // (distance along, node), sorted
    };
    // A stretch of one way: from s0, `length` metres forwards (dir 1) or backwards (dir -1).
    struct Edge {
        int to = 0;
        int way = 0;
        float s0 = 0, length = 0;
        int dir = 1;
        float cost = 0;  // its length, and the leg off the ways to or from it
    };
    // Where a place meets the graph: on a way, between two of its stops.
    struct Anchor {
        int way = -1;
        float s = 0;
        hv::Vec3 point;
        float leg = 0;  // level metres from the place to the way
    };

    bool dry(const Way& w, float s0, float length, int dir) const;
    // The nearest place on each way near p.
    std::vector<Anchor> anchors(hv::Vec3 p) const;
    // The edges from an anchored place (node id `self`) to the stops either side of it on its way.
    void edgesAround(const Anchor& a, int self, bool towards, std::vector<std::pair<int, Edge>>& out) const;
    void appendStretch(const Edge& e, Route& r) const;

    std::vector<Way> ways_;
    std::vector<hv::Vec3> nodes_;
    std::vector<std::vector<Edge>> edges_;  // by node
};
