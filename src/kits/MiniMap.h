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
#include "engine/ui/RectTransform.h"
#include "engine/core/ObjectsWith.h"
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
    // A dot keeps its own rectangle, so that placing it each frame needs no component search.
    struct DotUi {
        Handle<GameObject> object;
        Handle<RectTransform> rect;
    };
    struct Dot {
        Handle<GameObject> car;
        DotUi dot;
    };
    struct RouteDot {
        Vec3 at;
        DotUi dot;
    };
    // Where the dots are drawn from this frame: the target's place and the map's turn.
    struct View {
        Vec3 centre;
        Quat turn;
        float scale;
        Vec2 half;
    };
    DotUi makeDot(const char* name, Color color, float size);
    // False when the place is out of range (the dot then sits on the edge).
    static bool place(RectTransform* rect, Vec3 world, const View& view);

    DotUi targetDot_;
    std::vector<Dot> dots_;
    std::vector<RouteDot> routeDots_;
    float rescanIn_ = 0;
    ObjectsWith cars_;  // the opponents and traffic cars of the scene
};

}  // namespace hv
