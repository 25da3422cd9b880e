/*
 * Keeps one UI dot per tracked car and moves the dots each frame to match the world as seen from
 * the target. Start lays out the route dots and the first car dots; LateUpdate counts down to a
 * Rescan about once a second and then positions the dots through place(). Between scans a dot can
 * outlast its car, so both are held by handle and tested before use.
 */
#include "kits/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/OpponentCarController.h"
#include "kits/TrafficCar.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hv {

HV_REGISTER(MiniMap, Behaviour) {
    t.field("target", &MiniMap::target)
        .field("panel", &MiniMap::panel)
        .field("range", &MiniMap::range)
        .field("rotateWithTarget", &MiniMap::rotateWithTarget)
        .field("dotSize", &MiniMap::dotSize)
        .field("targetColor", &MiniMap::targetColor)
        .field("opponentColor", &MiniMap::opponentColor)
        .field("trafficColor", &MiniMap::trafficColor)
        .field("route", &MiniMap::route)
        .field("routeColor", &MiniMap::routeColor)
        .op("SetTarget", &MiniMap::SetTarget)
        .op("Rescan", &MiniMap::Rescan);
}

void MiniMap::Start() {
    if (!panel) panel = &gameObject();
    // The route first, so the cars are drawn over it.
    if (WaypointCircuit* r = route.get()) {
        // A 900 m route gets a dot every 10 m and a 200 m one every 4 m, which holds the count to
        // about 90.
        const float spacing = std::max(4.0f, r->length() / 90);
        for (float d = 0; d < r->length(); d += spacing)
            if (DotUi dot = makeDot("RouteDot", routeColor, dotSize * 0.4f); dot.object)
                routeDots_.push_back({r->routePosition(d), dot});
    }
    Rescan();
}

MiniMap::DotUi MiniMap::makeDot(const char* name, Color color, float size) {
    World* w = gameObject().world();
    GameObject* p = panel.get();
    if (!w || !p) return {};
    GameObject* g = w->CreateObject(name, p);
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = {size, size};
    auto* img = g->AddComponent<Image>();
    img->sprite = "circle";
    img->color = color;
    img->raycastTarget = false;
    return {g, rt};
}

void MiniMap::Rescan() {
    // Set before the early return, so a map without a panel also waits a second before trying
    // again.
    rescanIn_ = 1;
    World* w = gameObject().world();
    if (!w || !panel) return;
    if (!targetDot_.object) targetDot_ = makeDot("TargetDot", targetColor, dotSize * 1.4f);
    // Keep the dots of cars still there, add dots for new ones.
    std::erase_if(dots_, [&](Dot& d) {
        // A car switched off loses its dot here and gets a new one from the first scan after it
        // returns.
        if (d.car && d.car->activeInHierarchy()) return false;
        if (GameObject* g = d.dot.object.get()) w->Destroy(g);
        return true;
    });
    auto known = [&](GameObject* g) {
        return std::any_of(dots_.begin(), dots_.end(), [&](const Dot& d) { return d.car.get() == g; });
    };
    // Components are told apart by the engine's type ids.
    auto has = [](const GameObject& g, const TypeInfo& type) {
        return std::any_of(g.components().begin(), g.components().end(), [&](const auto& c) { return c->type().isA(type); });
    };
    const TypeInfo& opponentType = OpponentCarController::staticType();
    const TypeInfo& trafficType = TrafficCar::staticType();
    for (GameObject* car : cars_.in(*w, {&opponentType, &trafficType})) {
        GameObject& g = *car;
        if (!g.activeInHierarchy() || &g == target.get()) continue;
        bool opponent = has(g, opponentType);
        bool traffic = !opponent && has(g, trafficType);
        if ((opponent || traffic) && !known(&g))
            if (DotUi dot = makeDot(opponent ? "OpponentDot" : "TrafficDot", opponent ? opponentColor : trafficColor,
                                    opponent ? dotSize : dotSize * 0.7f);
                dot.object)
                dots_.push_back({&g, dot});
    }
}

bool MiniMap::place(RectTransform* rect, Vec3 world, const View& view) {
    Vec3 rel = view.turn * (world - view.centre);
    // The panel's y grows downward, so a place ahead comes out negative. With a range of 150 and a
    // half size of 100, a car 75 m ahead lands at y = -50.
    Vec2 at{rel.x * view.scale, -rel.z * view.scale};
    // Out of range: on the edge, in the right direction.
    float over = std::max(std::fabs(at.x) / std::max(view.half.x, 1.0f), std::fabs(at.y) / std::max(view.half.y, 1.0f));
    // Both axes shrink by the same factor, which keeps the direction: 225 m ahead gives -150, over
    // is 1.5, and the dot stops at -100.
    if (over > 1) at = at * (1 / over);
    if (rect) rect->anchoredPosition = at;
    return over <= 1;
}

void MiniMap::LateUpdate() {
    // Unscaled time keeps the scans going while game time is slowed or stopped.
    rescanIn_ -= Time::unscaledDeltaTime();
    if (rescanIn_ <= 0) Rescan();
    GameObject* p = panel.get();
    GameObject* t = target.get();
    if (!p) return;
    View view;
    view.half = {100, 100};
    if (auto* rt = p->GetComponent<RectTransform>()) view.half = rt->sizeDelta * 0.5f;
    // The range is measured across half the panel's width, and the same scale serves the height.
    view.scale = view.half.x / std::max(range, 1.0f);
    GameObject* td = targetDot_.object.get();
    if (td) td->SetActive(t != nullptr);
    // Without a target there is no centre to measure from, so the other dots stay where they were.
    if (!t) return;
    view.centre = t->transform().position();
    float yaw = rotateWithTarget ? t->transform().eulerAngles().y : 0;
    view.turn = Quat::euler(0, -yaw, 0);
    for (auto& [at, dot] : routeDots_)
        if (GameObject* g = dot.object.get()) {
            bool inside = place(dot.rect.get(), at, view);
            if (g->activeSelf() != inside) g->SetActive(inside);
        }
    if (td) place(targetDot_.rect.get(), view.centre, view);
    for (const Dot& d : dots_)
        if (GameObject* car = d.car.get())
            if (d.dot.object) place(d.dot.rect.get(), car->transform().position(), view);
}

}  // namespace hv
