#include "kits/SpeedReadout.h"

#include <cmath>

#include "kits/WheelVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace hv {

HV_REGISTER(SpeedReadout, Behaviour) {
    t.field("target", &SpeedReadout::target).field("label", &SpeedReadout::label).field("unit", &SpeedReadout::unit);
}

float SpeedReadout::speedOf(const GameObject& vehicle) {
    if (auto* v = vehicle.GetComponent<WheelVehicle>()) return v->speed();
    if (auto* rb = vehicle.GetComponent<Rigidbody>()) return rb->velocity().length() * 3.6f;
    return 0;
}

void SpeedReadout::Update() {
    if (!label) label = GetComponent<Text>();
    Text* t = label.get();
    if (!t) return;
    GameObject* g = target.get();
    if (!g) g = GameObject::FindWithTag("PlayerMain");
    int kmh = g ? static_cast<int>(std::lround(speedOf(*g))) : 0;
    t->text = std::to_string(kmh) + unit;
}

}  // namespace hv
