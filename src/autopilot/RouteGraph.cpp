#include "autopilot/RouteGraph.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "kits/world/RoadBuilder.h"

void RouteGraph::build(const hv::World& world) {
    roads_.clear();
    world.forEachObject([&](hv::GameObject& g) {
        if (auto* r = g.GetComponent<hv::RoadBuilder>()) {
            const hv::PathCurve& local = r->curve();
            if (!local.empty())
                roads_.push_back({local.transformed(g.transform().localToWorldMatrix()), r->halfWidth(), r->lanes});
        }
        return true;
    });
}

hv::Vec3 RouteGraph::aimPoint(hv::Vec3 from, hv::Vec3 to, float lookAhead) const {
    // The road under the vehicle that also passes near the target: follow its centre line
    // towards the target's place along it, and head straight in over the last stretch.
    for (const Road& road : roads_) {
        hv::PathCurve::Nearest here, there;
        if (!road.curve.nearest(from, road.halfWidth + 2.0f, here)) continue;
        if (!road.curve.nearest(to, road.halfWidth + 30.0f, there)) continue;
        float ds = there.s - here.s;
        if (road.curve.closed()) {
            float len = road.curve.length();
            ds = std::fmod(ds + 1.5f * len, len) - 0.5f * len;  // the shorter way round
        }
        if (std::fabs(ds) <= lookAhead) return to;
        float s = road.curve.wrap(here.s + (ds > 0 ? lookAhead : -lookAhead));
        // On a road of two lanes or more, in the middle of the lane on the right of the way it
        // goes, so oncoming traffic keeps its lane.
        float keepRight = road.lanes >= 2 ? road.halfWidth * 0.5f : 0.0f;
        return road.curve.position(s) + road.curve.right(s) * (ds > 0 ? keepRight : -keepRight);
    }
    return to;
}
