/*
 * Lays waypoints along one of a terrain's trails when the object awakes. They are made as children
 * of this object, evenly spaced by distance along the trail's curve and set on the ground, and
 * then the WaypointCircuit on the same object is refreshed to take them in. If something it needs
 * is missing, it logs an error and makes none.
 */
#include "kits/world/TrailRoute.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "kits/WaypointCircuit.h"
#include "kits/world/FieldCheck.h"
#include "kits/world/TerrainBuilder.h"

namespace hv {

HV_REGISTER(TrailRoute, Behaviour) {
    t.field("terrain", &TrailRoute::terrain)
        .field("trail", &TrailRoute::trail)
        .field("spacing", &TrailRoute::spacing)
        .field("lift", &TrailRoute::lift)
        .field("reverse", &TrailRoute::reverse)
        .field("start", &TrailRoute::start)
        .check(&TrailRoute::checkFields);
}

void TrailRoute::checkFields(const std::string& where) const {
    FieldCheck c(where);
    // Awake divides the trail's length by the spacing.
    c.positive("spacing", spacing);
    c.require(trail >= 0, "trail", "must be 0 or more, got " + std::to_string(trail));
    c.notNegative("start", start);
}

void TrailRoute::Awake() {
    std::string where = gameObject().path() + ": TrailRoute";
    const TerrainBuilder* t = terrain.get();
    auto* circuit = gameObject().GetComponent<WaypointCircuit>();
    World* world = gameObject().world();
    if (!t || !circuit || !world) {
        Log::Error(where + ": needs a terrain and a WaypointCircuit on the same object");
        return;
    }
    // A negative index turns into a huge one in the cast, so it is refused here as well.
    if (static_cast<std::size_t>(trail) >= t->trails.size()) {
        Log::Error(where + ".trail: the terrain has " + std::to_string(t->trails.size()) + " trails, got " + std::to_string(trail));
        return;
    }
    // A copy of a laid route comes with its waypoints.
    if (!gameObject().children().empty()) {
        circuit->Refresh();
        return;
    }
    const PathCurve& line = t->trailCurve(static_cast<std::size_t>(trail));
    float length = line.length();
    // A loop's last waypoint stops short of the first; an open trail ends at its end.
    int n = std::max(2, static_cast<int>(std::floor(length / spacing)) + (t->trailLoops(static_cast<std::size_t>(trail)) ? 0 : 1));
    float step = t->trailLoops(static_cast<std::size_t>(trail)) ? length / static_cast<float>(n) : length / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        // In reverse WP000 takes the farthest step, so the names still count up in the order of
        // travel.
        float s = line.wrap(start + step * static_cast<float>(reverse ? n - 1 - i : i));
        Vec3 p = line.position(s);
        // The curve is in the terrain's space, and its own y is replaced by the ground's height
        // before the change to world space.
        Vec3 world_p = t->transform().TransformPoint({p.x, t->heightAt(p.x, p.z) + lift, p.z});
        char name[16];
        std::snprintf(name, sizeof name, "WP%03d", i);
        GameObject* wp = world->CreateObject(name, &gameObject());
        wp->transform().setPosition(world_p);
    }
    circuit->Refresh();
}

}  // namespace hv
