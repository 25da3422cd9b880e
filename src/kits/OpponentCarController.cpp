#include "kits/OpponentCarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace hv {

std::function<void(OpponentCarController&)> OpponentCarController::onEnabled;
std::function<void(OpponentCarController&)> OpponentCarController::onStarted;

HV_REGISTER(OpponentCarController, WheelVehicle) {
    t.field("circuit", &OpponentCarController::circuit)
        .field("player", &OpponentCarController::player)
        .field("chasePlayer", &OpponentCarController::chasePlayer)
        .field("lap", &OpponentCarController::lap)
        .field("completedLaps", &OpponentCarController::completedLaps)
        .field("inBrakeZone", &OpponentCarController::inBrakeZone)
        .field("brakeZoneSpeed", &OpponentCarController::brakeZoneSpeed)
        .field("cornerSpeed", &OpponentCarController::cornerSpeed)
        .field("cornerGrip", &OpponentCarController::cornerGrip)
        .field("lookAhead", &OpponentCarController::lookAhead)
        .field("lookAheadPerSpeed", &OpponentCarController::lookAheadPerSpeed)
        .field("laneOffset", &OpponentCarController::laneOffset)
        .field("startTime", &OpponentCarController::startTime)
        .field("finishTime", &OpponentCarController::finishTime);
}

void OpponentCarController::Awake() {
    WheelVehicle::Awake();
    brakeReverses_ = false;
    // Parked until it is enabled.
    hold(1);
}

void OpponentCarController::findRoute() {
    // Unset in the scene: the scene's first circuit and the player's vehicle.
    if (!circuit)
        if (World* w = gameObject().world()) circuit = w->FindObjectOfType<WaypointCircuit>();
    if (!player) player = GameObject::FindWithTag("PlayerMain");
}

void OpponentCarController::OnEnable() {
    WheelVehicle::OnEnable();
    findRoute();
    startTime = Time::time();
    if (WaypointCircuit* c = circuit.get()) progress_.reset(*c, transform().position());
    if (onEnabled) onEnabled(*this);
}

void OpponentCarController::Start() {
    WheelVehicle::Start();
    findRoute();
    if (onStarted) onStarted(*this);
}

void OpponentCarController::OnDisable() {
    WheelVehicle::OnDisable();
    hold(1);
}

float OpponentCarController::planSpeed(const WaypointCircuit& route) const {
    // Every curve within braking reach caps the speed: what its bend allows at cornerGrip, plus
    // what can still be braked away before reaching it.
    constexpr float kDecel = 6;  // m/s^2 the plan brakes with
    float v = std::fabs(forwardSpeed()) / 3.6f;
    float reach = 10 + v * v / kDecel;
    float d0 = progress_.distance();
    float top = topSpeed / 3.6f, slowest = std::min(cornerSpeed, topSpeed) / 3.6f;
    float worst = top;
    const float floor = std::max(slowest, 0.0f);
    for (float s = 0; s <= reach; s += 4) {
        // A curve here or farther on caps the speed at no less than this even at its sharpest:
        // once that is no lower than the cap found, nothing farther can lower it.
        if (std::sqrt(floor * floor + 2 * kDecel * s) >= worst) break;
        Vec3 a = route.routeDirection(d0 + s - 3), b = route.routeDirection(d0 + s + 3);
        float bend = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f)) / 6;  // radians per metre
        float curve = bend > 1e-4f ? std::clamp(std::sqrt(cornerGrip / bend), slowest, top) : top;
        worst = std::min(worst, std::sqrt(curve * curve + 2 * kDecel * s));
    }
    return worst * 3.6f;
}

void OpponentCarController::FixedUpdate() {
    WaypointCircuit* route = circuit.get();
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    measure();
    const Transform& t = transform();
    Vec3 pos = t.position();
    float v = std::fabs(forwardSpeed()) / 3.6f;

    Vec3 aim = pos + t.forward() * 10.0f;
    planned_ = topSpeed;
    if (route && route->count() >= 2) {
        progress_.update(*route, pos);
        completedLaps = progress_.laps(*route);
        float d = progress_.distance() + lookAhead + v * lookAheadPerSpeed;
        aim = route->routePosition(d);
        Vec3 dir = route->routeDirection(d);
        aim += cross(Vec3::up(), dir).normalized() * laneOffset;
        planned_ = planSpeed(*route);
    }
    GameObject* p = player.get();
    if (p && chasePlayer) aim = p->transform().position();
    if (inBrakeZone) planned_ = std::min(planned_, brakeZoneSpeed);

    // Give way: the player's vehicle ahead in its path caps the speed at what still stops (or
    // falls in behind) 7 m short of it.
    if (p && !chasePlayer && p->activeInHierarchy()) {
        Vec3 local = t.InverseTransformPoint(p->transform().position());
        if (local.z > 0 && local.z < 20 + v * v / 8 && std::fabs(local.x) < 2.6f) {
            float theirs = 0;
            if (auto* prb = p->GetComponent<Rigidbody>()) theirs = std::max(0.0f, dot(prb->velocity(), t.forward()));
            float room = std::max(0.0f, local.z - 7);
            planned_ = std::min(planned_, (theirs + std::sqrt(2 * 5.0f * room)) * 3.6f);
        }
    }

    Vec3 local = t.InverseTransformDirection(aim - pos);
    float angle = std::atan2(local.x, local.z) * kRad2Deg;
    float steer = std::clamp(angle / std::max(maxSteerAngle, 1.0f), -1.0f, 1.0f);

    float now = forwardSpeed();
    float throttle = clamp01((planned_ - now) / 8.0f);
    float brake = now > planned_ + 2 ? clamp01((now - planned_) / 6.0f) : 0.0f;
    if (brake > 0) throttle = 0;
    drive(throttle, brake, steer, false, false);
}

}  // namespace hv
