#pragma once
// Lays the WaypointCircuit on its own object along a terrain's trail: when it wakes it places a
// waypoint (a child object "WP000", "WP001", ...) every `spacing` metres of the trail, `lift`
// metres above the ground, and has the circuit read them. Opponents and the minimap then follow
// the trail as it is carved, wherever its control points move. A loop trail makes a circuit that
// closes on itself; an open trail's circuit runs back from its end to its start. An object that
// already has children (a copy of a laid route) keeps them.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace hv {

class TerrainBuilder;

class TrailRoute : public Behaviour {
    HV_TYPE(TrailRoute)
public:
    Handle<TerrainBuilder> terrain;
    int trail = 0;        // index into the terrain's trails
    float spacing = 10;   // metres between waypoints
    float lift = 0.5f;    // above the ground
    bool reverse = false; // run the trail from its end to its start
    float start = 0;      // metres along the trail of the first waypoint

    void Awake() override;
    void checkFields(const std::string& where) const;
};

}  // namespace hv
