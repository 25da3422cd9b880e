/*
 * Writes a vehicle's speed into a text label every frame. The size of the number and its direction
 * are measured separately: speedOf gives the figure, forwardSpeedOf only decides whether the
 * reverse prefix goes before it. Both prefer the vehicle's own WheelVehicle values and fall back
 * to its Rigidbody, then to 0.
 */
#include "kits/SpeedReadout.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "kits/HudOutline.h"
#include "kits/WheelVehicle.h"

namespace hv {

namespace {
constexpr float kBackwards = 1;  // km/h backwards before the reading says so
}

HV_REGISTER(SpeedReadout, Behaviour) {
    t.field("target", &SpeedReadout::target)
        .field("label", &SpeedReadout::label)
        .field("unit", &SpeedReadout::unit)
        .field("reversePrefix", &SpeedReadout::reversePrefix)
        .field("outlineLabel", &SpeedReadout::outlineLabel);
}

float SpeedReadout::speedOf(const GameObject& vehicle) {
    if (auto* v = vehicle.GetComponent<WheelVehicle>()) return v->speed();
    if (auto* rb = vehicle.GetComponent<Rigidbody>()) return rb->velocity().length() * 3.6f;
    return 0;
}

float SpeedReadout::forwardSpeedOf(const GameObject& vehicle) {
    if (auto* v = vehicle.GetComponent<WheelVehicle>()) return v->forwardSpeed();
    if (auto* rb = vehicle.GetComponent<Rigidbody>()) return dot(rb->velocity(), vehicle.transform().forward()) * 3.6f;
    return 0;
}

std::string SpeedReadout::reading(float forwardKmh, float kmh) const {
    int whole = static_cast<int>(std::lround(kmh));
    // Forward -12.4 with speed 12.4 reads "R 12 km/h" by default; at -0.8 the prefix stays off, so
    // it doesn't flicker around standstill.
    bool backwards = forwardKmh < -kBackwards && whole > 0;
    return (backwards ? reversePrefix : std::string()) + std::to_string(whole) + unit;
}

void SpeedReadout::Start() {
    if (!label) label = GetComponent<Text>();
    // An outline that is already visible is kept.
    if (Text* t = label.get(); t && outlineLabel && t->outline.a <= 0) {
        t->outline = HudOutline::kColor;
        t->outlineWidth = HudOutline::kWidth;
    }
}

void SpeedReadout::Update() {
    // Tried again each frame while no label is set.
    if (!label) label = GetComponent<Text>();
    Text* t = label.get();
    if (!t) return;
    GameObject* g = target.get();
    if (!g) g = GameObject::FindWithTag("PlayerMain");
    t->text = g ? reading(forwardSpeedOf(*g), speedOf(*g)) : "0" + unit;
}

}  // namespace hv
