/*
 * Turns the roads, bridges and trails of a world into a graph and finds a dry route through it
 * from one place to another. build collects the ways as world-space curves and hands over to join,
 * which samples where each is wet, finds where they meet and cuts them into directed edges between
 * shared nodes. plan hooks its two places onto the nearby ways as temporary nodes, searches, and
 * samples the edges it picked into points with a lane offset for each. Route then answers how far
 * off the line a vehicle is and where to aim next. The ways have to be joined before planning,
 * because the stops, nodes and edges that plan reads are made there.
 */
#include "autopilot/RouteGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "kits/world/BridgeBuilder.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/WaterBuilder.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Meetings (and ends) closer than this are one node: the same junction found from two ways.
constexpr float kMerge = 3.0f;

// Height is left out, so places one above the other count as the same place wherever this is used
// to group or merge.
float levelDistance(hv::Vec3 a, hv::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Union-find over stops, so every stop of one junction ends in one node.
struct Groups {
    // An entry that holds its own index is the root of its group; at first every stop is its own
    // group.
    std::vector<int> parent;
    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    // Each step also points the entry at its grandparent, which shortens the chain for later
    // calls.
    int root(int i) {
        while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        return i;
    }
    void unite(int a, int b) {
        a = root(a), b = root(b);
        // The smaller index becomes the root, so a group's root is its earliest stop whatever the
        // order of the unions. The node later takes its position from that stop.
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
};

}  // namespace

// What a ray straight down from above the place meets first: water when it is tagged so. A bridge
// deck over the water is met before it; a ford has no water volume.
bool RouteGraph::wetAt(hv::Vec3 p) {
    hv::RaycastHit hit;
    // The ray starts 40 above the place and ends 40 below it: for a height of 5 it runs from 45
    // down to -35. Meeting nothing counts as dry.
    if (!hv::Physics::Raycast({p.x, p.y + 40.0f, p.z}, {0, -1, 0}, hit, 80.0f)) return false;
    return hit.collider && hit.collider->gameObject().CompareTag(hv::WaterBuilder::kTag);
}

void RouteGraph::clear() {
    ways_.clear();
    nodes_.clear();
    edges_.clear();
}

// Only stores the way. Its wet cells and stops stay empty until join fills them, and an empty
// curve is dropped so that later steps need not check for one.
void RouteGraph::addWay(hv::PathCurve curve, float halfWidth, float lane) {
    if (curve.empty()) return;
    Way w;
    w.curve = std::move(curve);
    w.halfWidth = halfWidth;
    w.lane = lane;
    ways_.push_back(std::move(w));
}

void RouteGraph::build(const hv::World& world) {
    clear();
    world.forEachObject([&](hv::GameObject& g) {
        // Curves are kept in each object's own space; they are moved to world space here because
        // ways of different objects are compared with each other.
        const hv::Mat4 m = g.transform().localToWorldMatrix();
        // A road 8 wide with 2 lanes gets an offset of 8 / (2 * 2) = 2 from its centre line; with
        // one lane it is driven along the middle.
        if (auto* r = g.GetComponent<hv::RoadBuilder>()) {
            // Keep to the right: the middle of the nearer lane on the right of the centre line.
            float lane = r->lanes >= 2 ? r->width / (2.0f * static_cast<float>(r->lanes)) : 0.0f;
            addWay(r->curve().transformed(m), r->halfWidth(), lane);
        }
        if (auto* b = g.GetComponent<hv::BridgeBuilder>(); b && b->points.size() >= 2) {
            hv::PathCurve c = b->smooth ? hv::PathCurve::through(b->points, false, 1.0f) : hv::PathCurve::polyline(b->points, false);
            // From a width of 8 up, the bridge is driven a quarter of its width off the centre, so
            // 8 gives 2; a narrower one is driven along the middle.
            addWay(c.transformed(m), b->width * 0.5f, b->width >= 8 ? b->width / 4.0f : 0.0f);
        }
        if (auto* t = g.GetComponent<hv::TerrainBuilder>()) {
            for (std::size_t i = 0; i < t->trails.size(); ++i) {
                const hv::PathCurve& local = t->trailCurve(i);
                if (local.empty()) continue;
                // A trail's points lie on the worn ground.
                std::vector<hv::Vec3> pts = local.points();
                // The polyline call below closes the loop itself through its flag, so the last
                // point of a closed list is taken off first.
                if (local.closed()) pts.pop_back();
                // The height is looked up with the terrain's own x and z, so this has to come
                // before the curve is transformed.
                for (hv::Vec3& p : pts) p.y = t->heightAt(p.x, p.z);
                addWay(hv::PathCurve::polyline(std::move(pts), local.closed()).transformed(m), t->trailWidth * 0.5f, 0.0f);
            }
        }
        return true;
    });
    join(RouteGraph::wetAt);
}

// Rebuilds stops, nodes and edges from the stored ways alone, so it can run again after more ways
// are added. Stops are gathered first, then grouped into nodes, and only then linked, since an
// edge needs the final node numbers.
void RouteGraph::join(const WetTest& wet) {
    nodes_.clear();
    edges_.clear();
    for (Way& w : ways_) {
        w.stops.clear();
        // The extra cell keeps the index valid at the very end of the curve. Each cell is sampled
        // at its middle, held to the curve's length: if the step were 2, a way 7 long would have 5
        // cells, sampled at 1, 3, 5, 7 and 7.
        std::size_t cells = static_cast<std::size_t>(std::ceil(w.curve.length() / kWetStep)) + 1;
        w.wet.assign(cells, 0);
        // Without a test every cell stays 0, so the whole way counts as dry.
        if (wet)
            for (std::size_t k = 0; k < cells; ++k)
                w.wet[k] = wet(w.curve.position(std::min(w.curve.length(), (static_cast<float>(k) + 0.5f) * kWetStep))) ? 1 : 0;
    }

    // Every place a way stops at: its ends, and where it meets another way.
    struct Stop {
        int way;
        float s;
        hv::Vec3 at;  // the meeting's place (for grouping)
    };
    std::vector<Stop> stops;
    // Indexes into stops. The two stops of a pair become one node even when they lie further apart
    // than kMerge.
    std::vector<std::pair<int, int>> pairs;  // stops of one meeting
    for (std::size_t i = 0; i < ways_.size(); ++i) {
        const hv::PathCurve& c = ways_[i].curve;
        if (!c.closed()) {
            stops.push_back({static_cast<int>(i), 0.0f, c.position(0)});
            stops.push_back({static_cast<int>(i), c.length(), c.position(c.length())});
        }
    }
    // Level bounds of each way, widened to where it can meet another.
    struct Box {
        float x0, z0, x1, z1;
    };
    std::vector<Box> boxes;
    for (const Way& w : ways_) {
        // The box starts inside out, so the first point sets all four sides.
        Box b{kInf, kInf, -kInf, -kInf};
        for (hv::Vec3 p : w.curve.points()) b = {std::min(b.x0, p.x), std::min(b.z0, p.z), std::max(b.x1, p.x), std::max(b.z1, p.z)};
        // The margins of two boxes together are at least the tolerance used below, so the box test
        // drops no pair that could meet. Half widths of 4 and 2 give margins of 5 + 3 = 8 against
        // a tolerance of 5.
        float grow = w.halfWidth + 1.0f;
        boxes.push_back({b.x0 - grow, b.z0 - grow, b.x1 + grow, b.z1 + grow});
    }
    for (std::size_t i = 0; i < ways_.size(); ++i)
        for (std::size_t j = i + 1; j < ways_.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (a.x1 < b.x0 || b.x1 < a.x0 || a.z1 < b.z0 || b.z1 < a.z0) continue;
            float tol = std::max(ways_[i].halfWidth, ways_[j].halfWidth) + 1.0f;
            for (hv::Vec3 p : ways_[i].curve.meetings(ways_[j].curve, tol)) {
                hv::PathCurve::Nearest ni, nj;
                // The meeting place need not lie on either curve, so it is projected onto both to
                // get each way's own distance along. Unless both are found, no stop is added.
                if (!ways_[i].curve.nearest(p, tol + 1.0f, ni) || !ways_[j].curve.nearest(p, tol + 1.0f, nj)) continue;
                // Taken before the two pushes, so these are the indexes the next two stops will
                // get.
                pairs.push_back({static_cast<int>(stops.size()), static_cast<int>(stops.size()) + 1});
                stops.push_back({static_cast<int>(i), ni.s, p});
                stops.push_back({static_cast<int>(j), nj.s, p});
            }
        }

    // An end that meets no other way runs on to the nearest way within reach (a trail that
    // stops short of another at a yard).
    std::vector<std::vector<float>> metAt(ways_.size());
    // Filled from the meetings only. The plain end stops are not in pairs, so an end does not
    // count as met just because it has a stop.
    for (auto [a, b] : pairs)
        for (int k : {a, b}) metAt[static_cast<std::size_t>(stops[static_cast<std::size_t>(k)].way)].push_back(stops[static_cast<std::size_t>(k)].s);
    for (std::size_t i = 0; i < ways_.size(); ++i) {
        const hv::PathCurve& c = ways_[i].curve;
        if (c.closed()) continue;
        for (float s : {0.0f, c.length()}) {
            // A meeting within 1 m along the way already connects this end.
            if (std::any_of(metAt[i].begin(), metAt[i].end(), [s](float m) { return std::fabs(m - s) < 1.0f; })) continue;
            const hv::Vec3 end = c.position(s);
            int best = -1;
            hv::PathCurve::Nearest bestAt;
            for (std::size_t j = 0; j < ways_.size(); ++j) {
                hv::PathCurve::Nearest n;
                if (j == i || !ways_[j].curve.nearest(end, kEndReach, n)) continue;
                if (best < 0 || n.distance < bestAt.distance) best = static_cast<int>(j), bestAt = n;
            }
            if (best < 0) continue;
            // The end and the nearest point become one node, so the gap between them adds nothing
            // to the cost of a route.
            pairs.push_back({static_cast<int>(stops.size()), static_cast<int>(stops.size()) + 1});
            stops.push_back({static_cast<int>(i), s, end});
            stops.push_back({best, bestAt.s, bestAt.point});
        }
    }

    Groups groups(stops.size());
    for (auto [a, b] : pairs) groups.unite(a, b);
    // Stops at one place (a junction met by three ways, an end on a crossing) are one node.
    std::unordered_map<std::int64_t, std::vector<int>> grid;
    // The z cell goes in as unsigned, otherwise the sign bits of a negative one would spill over
    // the x cell in the upper half.
    auto key = [](int cx, int cz) { return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cz); };
    for (std::size_t k = 0; k < stops.size(); ++k) {
        // Rounding down rather than towards zero keeps the cells even across the origin: x = -1
        // falls in cell -1 and x = 1 in cell 0. Cells are as wide as the merge distance, so the 3
        // by 3 block around a stop holds every stop close enough to merge.
        int cx = static_cast<int>(std::floor(stops[k].at.x / kMerge)), cz = static_cast<int>(std::floor(stops[k].at.z / kMerge));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = grid.find(key(cx + dx, cz + dz));
                if (it == grid.end()) continue;
                for (int o : it->second)
                    if (levelDistance(stops[static_cast<std::size_t>(o)].at, stops[k].at) < kMerge) groups.unite(o, static_cast<int>(k));
            }
        // Added after the search, so a stop is compared only with earlier ones. Merging chains:
        // stops at 0, 2 and 4 in a row end in one node though the outer two are 4 apart.
        grid[key(cx, cz)].push_back(static_cast<int>(k));
    }
    // Along one way, stops a hair apart are one too.
    std::vector<std::vector<int>> byWay(ways_.size());
    for (std::size_t k = 0; k < stops.size(); ++k) byWay[static_cast<std::size_t>(stops[k].way)].push_back(static_cast<int>(k));
    for (std::vector<int>& list : byWay) {
        // The order along the way matters beyond this loop: the linking below takes neighbours in
        // the list as neighbours on the way, and edgesAround searches the stops by halves.
        std::sort(list.begin(), list.end(), [&](int a, int b) { return stops[static_cast<std::size_t>(a)].s < stops[static_cast<std::size_t>(b)].s; });
        for (std::size_t k = 1; k < list.size(); ++k)
            if (stops[static_cast<std::size_t>(list[k])].s - stops[static_cast<std::size_t>(list[k - 1])].s < 0.5f) groups.unite(list[k], list[k - 1]);
    }
    std::vector<int> nodeOf(stops.size(), -1);
    std::unordered_map<int, int> nodeOfRoot;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        int r = groups.root(static_cast<int>(k));
        auto [it, fresh] = nodeOfRoot.try_emplace(r, static_cast<int>(nodes_.size()));
        // The root is the group's smallest index, so it is the stop that opens the node.
        if (fresh) nodes_.push_back(stops[static_cast<std::size_t>(r)].at);
        nodeOf[k] = it->second;
    }
    edges_.assign(nodes_.size(), {});
    for (std::size_t wi = 0; wi < ways_.size(); ++wi) {
        Way& w = ways_[wi];
        for (int k : byWay[wi]) {
            int node = nodeOf[static_cast<std::size_t>(k)];
            // Neighbouring stops of one node collapse into the first: 0 and 0.3 in node 0 and 12
            // in node 1 leave stops at 0 and 12.
            if (w.stops.empty() || w.stops.back().second != node) w.stops.push_back({stops[static_cast<std::size_t>(k)].s, node});
        }
        // On a loop the last stop is also next to the first, so the same node at both is kept
        // once.
        if (w.curve.closed() && w.stops.size() > 1 && w.stops.front().second == w.stops.back().second) w.stops.pop_back();
        const float len = w.curve.length();
        // Takes b as lying length further along than a and adds one edge each way, each starting
        // at its own stop. A stretch back to the same node is left out, as it could never shorten
        // a route.
        auto link = [&](const std::pair<float, int>& a, const std::pair<float, int>& b, float length) {
            if (a.second == b.second) return;
            if (dry(w, a.first, length, 1)) edges_[static_cast<std::size_t>(a.second)].push_back({b.second, static_cast<int>(wi), a.first, length, 1, length});
            if (dry(w, b.first, length, -1)) edges_[static_cast<std::size_t>(b.second)].push_back({a.second, static_cast<int>(wi), b.first, length, -1, length});
        };
        for (std::size_t k = 0; k + 1 < w.stops.size(); ++k) link(w.stops[k], w.stops[k + 1], w.stops[k + 1].first - w.stops[k].first);
        // The closing stretch runs over the seam: on a loop of 100 with stops at 10 and 90 it is
        // 100 - 90 + 10 = 20 long.
        if (w.curve.closed() && w.stops.size() > 1) link(w.stops.back(), w.stops.front(), len - w.stops.back().first + w.stops.front().first);
    }
}

// Edges are directed, so a stretch open both ways counts twice.
int RouteGraph::edgeCount() const {
    std::size_t n = 0;
    for (const auto& e : edges_) n += e.size();
    return static_cast<int>(n);
}

bool RouteGraph::dry(const Way& w, float s0, float length, int dir) const {
    if (w.wet.empty()) return true;
    // The last step is cut to land exactly on the length, so the far end is tested too: if the
    // step were 2, a length of 5 would be tested at 0, 2, 4 and 5. A length of 0 still tests one
    // cell.
    for (float t = 0;; t = std::min(length, t + kWetStep)) {
        float s = w.curve.wrap(s0 + static_cast<float>(dir) * t);
        std::size_t cell = std::min(w.wet.size() - 1, static_cast<std::size_t>(std::max(0.0f, s) / kWetStep));
        if (w.wet[cell]) return false;
        if (t >= length) return true;
    }
}

// Gives at most one anchor per way, at its nearest point; the distance to it is the leg to be
// covered off the way.
std::vector<RouteGraph::Anchor> RouteGraph::anchors(hv::Vec3 p) const {
    std::vector<Anchor> out;
    for (std::size_t i = 0; i < ways_.size(); ++i) {
        hv::PathCurve::Nearest n;
        if (ways_[i].curve.nearest(p, ways_[i].halfWidth + kNear, n)) out.push_back({static_cast<int>(i), n.s, n.point, n.distance});
    }
    return out;
}

// Links an anchor to the stops on either side of it. With towards false the edges leave self; with
// true they start at the stops and run to self, so the direction turns round. The leg is added to
// the cost but not to the length, which must stay the stretch of curve to trace.
void RouteGraph::edgesAround(const Anchor& a, int self, bool towards, std::vector<std::pair<int, Edge>>& out) const {
    const Way& w = ways_[static_cast<std::size_t>(a.way)];
    const auto& st = w.stops;
    // A loop that meets nothing has no stops; it can still serve when both places lie near it,
    // which plan handles itself.
    if (st.empty()) return;
    const float len = w.curve.length();
    // Finds the first stop beyond the anchor, so a stop exactly at the anchor is the previous one,
    // 0 away. On a loop of 100 with stops at 10 and 60, an anchor at 5 has 60 behind it, 5 + 100 -
    // 60 = 45 back, and 10 ahead, 5 on.
    auto it = std::upper_bound(st.begin(), st.end(), a.s, [](float s, const std::pair<float, int>& stop) { return s < stop.first; });
    const std::pair<float, int>* prev = nullptr;
    const std::pair<float, int>* next = nullptr;
    float back = 0, ahead = 0;
    if (it != st.begin()) prev = &*(it - 1), back = a.s - prev->first;
    else if (w.curve.closed()) prev = &st.back(), back = a.s + len - prev->first;
    if (it != st.end()) next = &*it, ahead = next->first - a.s;
    else if (w.curve.closed()) next = &st.front(), ahead = next->first + len - a.s;
    auto add = [&](const std::pair<float, int>* stop, float length, int dir) {
        if (!stop) return;
        if (!towards) {
            if (dry(w, a.s, length, dir)) out.push_back({self, {stop->second, a.way, a.s, length, dir, length + a.leg}});
        } else if (dry(w, stop->first, length, -dir)) {
            out.push_back({stop->second, {self, a.way, stop->first, length, -dir, length + a.leg}});
        }
    };
    add(prev, back, -1);
    add(next, ahead, 1);
}

void RouteGraph::appendStretch(const Edge& e, Route& r) const {
    const Way& w = ways_[static_cast<std::size_t>(e.way)];
    // Keeps the points at most 2 apart: a length of 5 gives 3 pieces and 4 points. Both ends are
    // included, so two stretches in a row repeat their joint, which plan merges afterwards.
    int n = std::max(1, static_cast<int>(std::ceil(e.length / 2.0f)));
    for (int k = 0; k <= n; ++k) {
        float s = w.curve.wrap(e.s0 + static_cast<float>(e.dir) * e.length * static_cast<float>(k) / static_cast<float>(n));
        r.points.push_back(w.curve.position(s));
        r.lanes.push_back(w.lane);
    }
}

RouteGraph::Route RouteGraph::plan(hv::Vec3 from, hv::Vec3 to) const {
    Route r;
    auto finish = [&]() -> Route {
        // Points a hair apart are one.
        Route out;
        out.byRoad = r.byRoad;
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            if (!out.points.empty() && levelDistance(out.points.back(), r.points[i]) < 0.05f) {
                // The smaller lane offset wins, so where a road joins a trail the point stays on
                // the centre line.
                out.lanes.back() = std::min(out.lanes.back(), r.lanes[i]);
                continue;
            }
            if (!out.points.empty()) out.length += levelDistance(out.points.back(), r.points[i]);
            out.points.push_back(r.points[i]);
            out.lanes.push_back(r.lanes[i]);
        }
        // Happens when both places all but coincide. Falling back to them keeps at least two
        // points in each route, with a lane for each, which aim relies on.
        if (out.points.size() < 2) {
            out.points = {from, to};
            out.lanes = {0, 0};
            out.length = levelDistance(from, to);
        }
        return out;
    };
    auto straight = [&]() -> Route {
        r.points = {from, to};
        r.lanes = {0, 0};
        r.byRoad = false;
        return finish();
    };
    // Every way near the place and near the target may carry the route; the legs off the ways
    // count as they are long.
    const std::vector<Anchor> starts = anchors(from), ends = anchors(to);
    if (starts.empty() || ends.empty()) return straight();

    const int n = static_cast<int>(nodes_.size());
    // The two places get the numbers after the real nodes. Their edges go into extra, so the
    // shared graph is not changed by planning.
    const int start = n, goal = n + 1;
    std::vector<std::pair<int, Edge>> extra;
    for (const Anchor& a : starts) edgesAround(a, start, false, extra);
    for (const Anchor& b : ends) edgesAround(b, goal, true, extra);
    for (const Anchor& a : starts)
        for (const Anchor& b : ends) {
            // The anchors are linked only to stops, so two places between the same stops would
            // otherwise have to go out to a stop and back.
            if (a.way != b.way) continue;
            // Straight along the one way they share (both ways round a loop).
            const Way& w = ways_[static_cast<std::size_t>(a.way)];
            const float legs = a.leg + b.leg;
            float d = b.s - a.s;
            if (!w.curve.closed()) {
                int dir = d >= 0 ? 1 : -1;
                if (dry(w, a.s, std::fabs(d), dir)) extra.push_back({start, {goal, a.way, a.s, std::fabs(d), dir, std::fabs(d) + legs}});
            } else {
                float len = w.curve.length();
                // Brings the difference into 0 up to the loop's length: from 90 to 10 on a loop of
                // 100, -80 becomes 20 forwards, which leaves 80 for the other way round.
                float f = std::fmod(std::fmod(d, len) + len, len);
                if (dry(w, a.s, f, 1)) extra.push_back({start, {goal, a.way, a.s, f, 1, f + legs}});
                if (dry(w, a.s, len - f, -1)) extra.push_back({start, {goal, a.way, a.s, len - f, -1, len - f + legs}});
            }
        }

    auto place = [&](int i) { return i < n ? nodes_[static_cast<std::size_t>(i)] : i == start ? from : to; };
    std::vector<float> cost(static_cast<std::size_t>(n + 2), kInf);
    std::vector<int> cameFrom(static_cast<std::size_t>(n + 2), -1);
    std::vector<Edge> cameBy(static_cast<std::size_t>(n + 2));
    std::vector<std::uint8_t> done(static_cast<std::size_t>(n + 2), 0);
    using Entry = std::pair<float, int>;
    // Smallest estimate first: the cost so far plus the level distance still to go.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    // The level distance to the target never overestimates what is left (legs included).
    const hv::Vec3 end = to;
    cost[static_cast<std::size_t>(start)] = 0;
    open.push({levelDistance(from, end), start});
    while (!open.empty()) {
        int at = open.top().second;
        open.pop();
        // Checked when the goal is taken out, not when it is first reached, since a cheaper way in
        // may still be waiting.
        if (at == goal) break;
        // relax pushes a node again when it finds a cheaper way instead of changing the old entry,
        // so outdated entries turn up here and are skipped.
        if (done[static_cast<std::size_t>(at)]) continue;
        done[static_cast<std::size_t>(at)] = 1;
        auto relax = [&](const Edge& e) {
            float c = cost[static_cast<std::size_t>(at)] + e.cost;
            if (c >= cost[static_cast<std::size_t>(e.to)]) return;
            cost[static_cast<std::size_t>(e.to)] = c;
            cameFrom[static_cast<std::size_t>(e.to)] = at;
            cameBy[static_cast<std::size_t>(e.to)] = e;
            open.push({c + levelDistance(place(e.to), end), e.to});
        };
        if (at < n)
            for (const Edge& e : edges_[static_cast<std::size_t>(at)]) relax(e);
        // Holds the edges out of the start as well as those from real nodes into the goal, so it
        // is looked through for each node.
        for (const auto& [fromNode, e] : extra)
            if (fromNode == at) relax(e);
    }
    // The goal was never reached, because the ways are not connected or water cuts them.
    if (cameFrom[static_cast<std::size_t>(goal)] < 0) return straight();

    std::vector<Edge> chain;
    // Follows the links back from the goal, so the chain comes out in reverse.
    for (int at = goal; at != start; at = cameFrom[static_cast<std::size_t>(at)]) chain.push_back(cameBy[static_cast<std::size_t>(at)]);
    std::reverse(chain.begin(), chain.end());
    r.points.push_back(from);
    r.lanes.push_back(0);
    for (const Edge& e : chain) appendStretch(e, r);
    r.points.push_back(to);
    r.lanes.push_back(0);
    r.byRoad = true;
    return finish();
}

const hv::PathCurve& RouteGraph::Route::line() const {
    // Made on first use and then kept, so points must not change after that.
    if (!lineMade_) {
        line_ = hv::PathCurve::polyline(points, false);
        lineMade_ = true;
    }
    return line_;
}

float RouteGraph::Route::offRoute(hv::Vec3 from, float* along) const {
    hv::PathCurve::Nearest n;
    // The reach is so large that this fails in practice only without a usable line; the distance
    // is then taken to the last point, or is 0 for an empty route.
    if (!line().nearest(from, 1e6f, n)) {
        if (along) *along = 0;
        return points.empty() ? 0 : levelDistance(from, points.back());
    }
    if (along) *along = n.s;
    return n.distance;
}

hv::Vec3 RouteGraph::Route::aim(hv::Vec3 from, float lookAhead) const {
    if (points.empty()) return from;
    if (!byRoad) return points.back();  // over open ground: straight at it
    const hv::PathCurve& l = line();
    float here = 0;
    // Only the distance along is wanted here.
    offRoute(from, &here);
    float s = here + lookAhead;
    if (l.empty() || s >= l.length() - 0.01f) return points.back();
    // The lane of the piece it aims into: the narrower of its two ends (none off the ways).
    const auto& d = l.distances();
    // Finds the piece that holds s: with points at 0, 2, 4 and 7 and s = 5 it is 3, the piece from
    // point 2 to point 3. The clamp keeps both i - 1 and i valid.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(d.begin(), d.end(), s) - d.begin());
    i = std::clamp<std::size_t>(i, 1, points.size() - 1);
    float lane = std::min(lanes[i - 1], lanes[i]);
    return l.position(s) + l.right(s) * lane;
}
