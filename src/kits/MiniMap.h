#pragma once
// The corner map: a UI panel with a dot for its target (the player's vehicle) in the middle, dots
// for the opponent and traffic cars around it and small dots along a route (the circuit), turned
// so that the target's heading points up. Dots of cars out of range sit on the edge; route dots
// out of range are hidden.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/WaypointCircuit.h"

namespace hv {

class MiniMap : public Behaviour {
    HV_TYPE(MiniMap)
public:
    Handle<GameObject> target;
    Handle<GameObject> panel;  // the map's UI object; this object when unset
    Handle<WaypointCircuit> route;  // optional
    float range = 150;         // metres from the centre to the panel's edge
    bool rotateWithTarget = true;
    float dotSize = 12;
    Color targetColor{0.2f, 0.6f, 1, 1};
    Color opponentColor{0.95f, 0.2f, 0.2f, 1};
    Color trafficColor{0.85f, 0.85f, 0.85f, 1};
    Color routeColor{1, 1, 1, 0.55f};

    void Start() override;
    void LateUpdate() override;

    void SetTarget(GameObject* go) { target = go; }
    // Collects the cars to show again.
    void Rescan();
    int dotCount() const { return static_cast<int>(dots_.size()); }

private:
    struct Dot {
        Handle<GameObject> car, dot;
    };
    GameObject* makeDot(const char* name, Color color, float size);
    // False when the place is out of range (the dot then sits on the edge).
    bool place(GameObject& dot, Vec3 world, Vec3 centre, float yaw, float scale, Vec2 half);

    Handle<GameObject> targetDot_;
    std::vector<Dot> dots_;
    std::vector<std::pair<Vec3, Handle<GameObject>>> routeDots_;
    float rescanIn_ = 0;
};

}  // namespace hv
