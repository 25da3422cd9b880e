#include "autopilot/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiLayout.h"
#include "kits/WaypointCircuit.h"
#include "mission/CheckPoint.h"
#include "mission/CheckPointController.h"
#include "mission/CrateController.h"
#include "mission/FinishLineController.h"
#include "mission/LevelsManager.h"
#include "mission/PickPassengers.h"
#include "state/MConstants.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// How long it presses on without moving before it backs away, how long it backs, how hard.
constexpr float kBlockedSeconds = 3.0f;
constexpr double kBackingSeconds = 1.5;
constexpr float kBackingPedal = 0.6f;
constexpr double kPassingSeconds = 2.5;  // then steering past the block

// Signed angle (radians, positive to the right) from the vehicle's heading to the point, level.
float angleTo(const hv::Transform& t, hv::Vec3 aim) {
    hv::Vec3 f = t.forward(), d = aim - t.position();
    float a = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

float levelDistance(hv::Vec3 a, hv::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

hv::GameObject* AutopilotDriver::shownBound(const char* type, const char* op) const {
    for (const auto& h : scan_.buttons) {
        hv::GameObject* g = h.get();
        if (!g || !g->activeInHierarchy()) continue;
        for (const auto& bd : g->GetComponent<hv::Button>()->onClick)
            if (hv::bindingMatches(bd, type, op, std::nullopt)) return g;
    }
    return nullptr;
}

bool AutopilotDriver::clickBound(hv::Engine& engine, const char* type, const char* op) {
    hv::GameObject* found = shownBound(type, op);
    if (!found) return false;
    hv::UiScreen screen = hv::UiScreen::of(engine.input());
    hv::UiRect rect;
    if (!hv::UiLayout::rectOf(engine.world(), *found, screen, rect)) return false;
    // Pressed this frame, released over it the next: a click, as the pointer makes one.
    engine.input().pointerMove(rect.center());
    engine.input().pointerButton(0, true);
    pointerDown_ = true;
    clickCooldown_ = 30;
    status_ = std::string("pressed ") + op;
    return true;
}

hv::GameObject* AutopilotDriver::chooseTarget(const hv::World& world, bool& isRace) {
    isRace = false;
    if (CheckPointController* c = CheckPointController::instance.get())
        if (hv::GameObject* t = c->targetCheckPoint.get(); t && t->activeInHierarchy()) return t;
    if (scan_.race) {
        isRace = true;
        return nullptr;
    }
    // Without a chain: the pickup first, then the zone that ends the level.
    auto waiting = [](const hv::Handle<hv::GameObject>& h, auto zoneOf) {
        const hv::GameObject* g = h.get();
        if (!g || !g->activeInHierarchy()) return false;
        const auto* zone = zoneOf(*g);
        return zone && !zone->fired();
    };
    auto pickupOf = [](const hv::GameObject& g) { return g.GetComponent<PickPassengers>(); };
    auto finishOf = [](const hv::GameObject& g) { return g.GetComponent<CheckPoint>(); };
    // A zone reached since the last scan: the next one is looked up at once.
    if ((scan_.pickup && !waiting(scan_.pickup, pickupOf)) || (scan_.finish && !waiting(scan_.finish, finishOf))) scanWorld(world);
    if (waiting(scan_.pickup, pickupOf)) return scan_.pickup.get();
    if (waiting(scan_.finish, finishOf)) return scan_.finish.get();
    return destination.get();
}

void AutopilotDriver::collectWatched(const hv::World& world) {
    if (watchedIn_ == &world && watchedAt_ == hv::GameObject::structureVersion()) return;
    watched_.clear();
    watchedIn_ = &world;
    watchedAt_ = hv::GameObject::structureVersion();
    const hv::TypeInfo& button = hv::Button::staticType();
    const hv::TypeInfo& pickup = PickPassengers::staticType();
    const hv::TypeInfo& zone = CheckPoint::staticType();
    const hv::TypeInfo& finishLine = FinishLineController::staticType();
    const hv::TypeInfo& circuit = hv::WaypointCircuit::staticType();
    const hv::TypeInfo& crate = CrateController::staticType();
    world.forEachObject([&](hv::GameObject& g) {
        Watched w{&g, {}};
        for (const auto& c : g.components()) {
            const hv::TypeInfo& t = c->type();
            if (t.isA(button)) w.parts.emplace_back(c.get(), Part::Button);
            else if (t.isA(pickup)) w.parts.emplace_back(c.get(), Part::Pickup);
            else if (t.isA(zone)) w.parts.emplace_back(c.get(), Part::Zone);
            else if (t.isA(finishLine)) w.parts.emplace_back(c.get(), Part::FinishLine);
            else if (t.isA(circuit)) w.parts.emplace_back(c.get(), Part::Circuit);
            if (t.isA(crate)) w.parts.emplace_back(c.get(), Part::Crate);
        }
        if (!w.parts.empty()) watched_.push_back(std::move(w));
        return true;
    });
}

void AutopilotDriver::scanWorld(const hv::World& world) {
    scan_ = Scan{};
    collectWatched(world);
    // The watched objects that are shown (an object in an inactive branch is not), in scene order.
    bool hasFinishLine = false, hasCircuit = false;
    auto live = [](hv::Component& c) {
        auto* b = dynamic_cast<hv::Behaviour*>(&c);
        return !b || b->enabled();
    };
    for (const Watched& w : watched_) {
        hv::GameObject& g = *w.object;
        if (!g.activeInHierarchy()) continue;
        bool shownButton = false;
        for (const auto& [c, part] : w.parts) switch (part) {
                case Part::Button: shownButton = true; break;
                case Part::Pickup:
                    if (!scan_.pickup && !static_cast<PickPassengers&>(*c).fired()) scan_.pickup = &g;
                    break;
                case Part::Zone:
                    if (!scan_.finish && !static_cast<CheckPoint&>(*c).fired()) scan_.finish = &g;
                    break;
                case Part::FinishLine: hasFinishLine = hasFinishLine || live(*c); break;
                case Part::Circuit: hasCircuit = hasCircuit || live(*c); break;
                case Part::Crate: break;
            }
        if (shownButton) scan_.buttons.emplace_back(&g);
    }
    scan_.race = hasFinishLine && hasCircuit;
    player_ = world.findWithTag("PlayerMain");
}

hv::GameObject* AutopilotDriver::playerVehicle() {
    // The vehicle changes at hand-overs: the one kept still counts while it is the tagged one.
    hv::GameObject* p = player_.get();
    if (!p || !p->activeInHierarchy() || p->tag() != "PlayerMain") {
        p = hv::GameObject::FindWithTag("PlayerMain");
        player_ = p;
    }
    return p;
}

const hv::WaypointCircuit* AutopilotDriver::raceCircuit(const hv::World& world) {
    // A world with traffic has several circuits: the race is the one its opponents drive.
    if (Level* level = LevelsManager::current())
        for (const auto& car : level->smartCarList)
            if (hv::OpponentCarController* c = car.get())
                if (hv::WaypointCircuit* route = c->circuit.get()) return route;
    return world.FindObjectOfType<hv::WaypointCircuit>();
}

void AutopilotDriver::setInputs(hv::Engine& engine, float gas, float brake, float steer, bool handbrake) {
    hv::Input& in = engine.input();
    // An axis keeps its value until it is fed again: fed only when it changes.
    // In steps of 1/64, so a steady hand feeds (and a replay keeps) few changes.
    auto feed = [&](const char* axis, float v, float& last) {
        v = std::round(v * 64.0f) / 64.0f;
        if (v != last) in.setAxis(axis, v);
        last = v;
    };
    feed("Gas", gas, gas_);
    feed("Brake", brake, brake_);
    feed("Horizontal", steer, steer_);
    if (handbrake != handbrake_) {
        if (handbrake) in.keyDown(hv::KeyCode::Space);
        else in.keyUp(hv::KeyCode::Space);
        handbrake_ = handbrake;
    }
}

void AutopilotDriver::release(hv::Engine& engine) {
    setInputs(engine, 0, 0, 0, false);
    if (pointerDown_) engine.input().pointerButton(0, false);
    pointerDown_ = false;
    status_ = "off";
}

void AutopilotDriver::steerTo(hv::Engine& engine, hv::GameObject& player, hv::Vec3 aim, float wantSpeed, bool racing,
                              const Manner& manner) {
    hv::Transform& t = player.transform();
    auto* rb = player.GetComponentInParent<hv::Rigidbody>();
    float speed = rb ? hv::dot(rb->velocity(), t.forward()) : 0.0f;
    float angle = angleTo(t, aim);
    const float climb = std::max(0.0f, t.forward().y);  // sine of the nose-up pitch
    // Slower the more it has to turn, so the curve stays on the road.
    if (!racing) wantSpeed *= std::clamp(1.0f - std::fabs(angle) / (kPi * 0.6f), 0.2f, 1.0f);
    float steer = std::clamp(angle / 0.6f, -1.0f, 1.0f);
    // Gathering speed no faster than the manner allows: the speed aimed at rises at that rate.
    if (manner.maxAccel < 1e8f) {
        const float step = manner.maxAccel * (engine.time().deltaTime > 0 ? static_cast<float>(engine.time().deltaTime) : 1.0f / 60.0f);
        rampSpeed_ = std::min(wantSpeed, std::max(rampSpeed_, std::max(0.0f, speed - 1.0f)) + step);
        rampSpeed_ = std::min(rampSpeed_, speed + 1.0f);
        wantSpeed = rampSpeed_;
    } else {
        rampSpeed_ = speed;
    }
    float gas = 0, brake = 0;
    bool handbrake = false;
    if (wantSpeed < 0.3f) {
        // Stopping: brake while rolling, then the handbrake, never the brake at a standstill
        // (held there, it backs the vehicle away).
        if (speed > 0.8f) brake = std::clamp(speed * 0.25f, 0.2f, 1.0f);
        handbrake = speed <= 0.8f;
        steer = 0;
    } else if (speed < wantSpeed) {
        gas = std::clamp((wantSpeed - speed) * 0.35f + climb * manner.climbPedal, 0.15f, 1.0f);
    } else if (speed > wantSpeed + 0.5f) {
        brake = std::clamp((speed - wantSpeed) * 0.3f, 0.0f, 1.0f);
    }
    // A gentle foot still holds the vehicle on a climb: it may press as much more as the slope takes.
    gas = std::min(gas, std::min(1.0f, manner.pedal + climb * manner.climbPedal));
    brake = std::min(brake, manner.pedal);
    const float dt = engine.time().deltaTime > 0 ? static_cast<float>(engine.time().deltaTime) : 1.0f / 60.0f;
    // Smoothed over a few frames (not every frame runs a physics step).
    accel_ += ((speed - lastSpeed_) / dt - accel_) * 0.15f;
    const float accel = accel_;
    lastSpeed_ = speed;
    // A steady foot and hand: pedals and wheel move no faster than the manner allows, and the
    // gas eases off while the vehicle gathers speed faster than it may.
    if (gas_ >= 0) {
        float step = manner.pedalRate * dt;
        gas = std::min(gas, gas_ + step);
        if (accel > manner.maxAccel) gas = std::max(0.0f, std::min(gas, gas_ - step));
        brake = std::min(brake, brake_ + step);
    }
    if (steer_ >= -1.0f) {
        float step = manner.steerRate * dt;
        steer = std::clamp(steer, steer_ - step, steer_ + step);
    }
    // Blocked (pressing on without moving, as against a car stopped across its way): it backs
    // away a little with the wheel turned, then drives on past the block on the side its nose
    // now points to, as a player does; blocked again soon after, it tries the other side.
    const double now = engine.time().time;
    // Never back into water.
    if (now < backingUntil_ && RouteGraph::wetAt(t.position() - t.forward() * 4.0f)) backingUntil_ = now;
    if (now < backingUntil_) {
        setInputs(engine, 0, std::min(kBackingPedal, manner.pedal), backingSteer_, false);
        return;
    }
    if (now < backingUntil_ + kPassingSeconds) {
        // Past the block on that side, unless water lies that way.
        const float side = -backingSteer_;
        if (!RouteGraph::wetAt(t.position() + t.forward() * 5.0f + t.right() * (3.0f * side)))
            steer = std::clamp(steer + 0.7f * side, -1.0f, 1.0f);
    }
    blockedFor_ = gas > 0.3f && std::fabs(speed) < 0.3f ? blockedFor_ + dt : 0.0f;
    if (blockedFor_ > kBlockedSeconds) {
        const bool again = now - backingUntil_ < 12.0;
        backingSteer_ = again ? -backingSteer_ : (angle > 0 ? -1.0f : 1.0f);
        blockedFor_ = 0;
        backingUntil_ = now + kBackingSeconds;
        status_ = "backing away";
    }
    setInputs(engine, gas, brake, steer, handbrake);
}

void AutopilotDriver::watchCrates(hv::Engine& engine, hv::GameObject& player) {
    hv::Transform& t = player.transform();
    auto* rb = player.GetComponentInParent<hv::Rigidbody>();
    const float moving = rb ? rb->velocity().length() : 0.0f;
    const double now = engine.time().time;
    const bool newVehicle = cratesFor_.get() != &player;
    if (newVehicle || now - cratesSeenAt_ >= kCrateLook) {
        // The loose crates lying on this vehicle now (a load put on at a stop joins them); those
        // already watched keep where they lay.
        if (newVehicle) {
            crates_.clear();
            crateCaution_ = 1;
            cratesFor_ = hv::Handle<hv::GameObject>(&player);
        }
        cratesSeenAt_ = now;
        collectWatched(engine.world());
        for (const Watched& w : watched_) {
            hv::GameObject& g = *w.object;
            const bool isCrate = std::any_of(w.parts.begin(), w.parts.end(), [](const auto& p) { return p.second == Part::Crate; });
            if (!isCrate || !g.activeInHierarchy() || hv::distance(g.transform().position(), t.position()) >= kCrateReach) continue;
            bool known = std::any_of(crates_.begin(), crates_.end(), [&](const Crate& c) { return c.crate.get() == &g; });
            if (!known) crates_.push_back({hv::Handle<hv::GameObject>(&g), t.InverseTransformPoint(g.transform().position())});
        }
        if (newVehicle) return;
    }
    for (Crate& c : crates_) {
        hv::GameObject* g = c.crate.get();
        if (!g) continue;
        hv::Vec3 at = t.InverseTransformPoint(g->transform().position());
        if (hv::distance(at, c.rest) <= kCrateShift) continue;
        // Settling onto the bed before it has moved off is no shift.
        if (moving < 0.5f) {
            c.rest = at;
            continue;
        }
        // It shifted: slower from here on, and watched from where it lies now.
        crateCaution_ = std::max(0.35f, crateCaution_ * 0.7f);
        c.rest = at;
        engine.log().write(hv::LogLevel::Info, "autopilot: a crate shifted on the bed, slowing down");
    }
}

float AutopilotDriver::bendSpeed(float along, float speed, float grip, float decel) const {
    const hv::PathCurve& line = route_.line();
    if (line.empty()) return kRaceTopSpeed;
    float want = kRaceTopSpeed;
    float reach = speed * speed / (2.0f * decel) + 12.0f;
    for (float d = 0; d < reach && along + d < line.length(); d += 4.0f) {
        float s = along + d;
        hv::Vec3 a = line.tangent(s), b = line.tangent(std::min(line.length(), s + 8.0f));
        float curvature = std::acos(std::clamp(hv::dot(a, b), -1.0f, 1.0f)) / 8.0f;
        if (curvature < 1e-4f) continue;
        float corner = std::sqrt(grip / curvature);
        want = std::min(want, std::sqrt(corner * corner + 2.0f * decel * d));
    }
    return want;
}

void AutopilotDriver::drive(hv::Engine& engine) {
    driveFrame(engine);
    // Each change of what it does goes to the log once.
    if (status_ != logged_) {
        engine.log().write(hv::LogLevel::Info, "autopilot: " + status_);
        logged_ = status_;
    }
}

void AutopilotDriver::driveFrame(hv::Engine& engine) {
    hv::Input& in = engine.input();
    if (pointerDown_) {
        in.pointerButton(0, false);
        pointerDown_ = false;
    }
    if (clickCooldown_ > 0) --clickCooldown_;
    hv::World& world = engine.world();
    // While it waits on a screen it looks every frame, as a player presses at once; while it drives, less often.
    if (scanIn_ <= 0 || !MConstants::isGameStarted || MConstants::isGameOver) {
        scanWorld(world);
        scanIn_ = kScanFrames;
    }
    --scanIn_;

    // What stands in front of the game first, as a player closes it: an ad once it can be
    // closed or skipped, the rating panel.
    if (clickCooldown_ == 0 && (clickBound(engine, "AdCanvas", "Close") || clickBound(engine, "AdCanvas", "Skip") ||
                                clickBound(engine, "GameOverMenuManager", "closeRateUs")))
        return;
    if (MConstants::isGameOver) {
        setInputs(engine, 0, 0, 0, true);
        status_ = "results";
        if (pressNext && clickCooldown_ == 0) clickBound(engine, "GameOverMenuManager", "NextLevel");
        return;
    }
    // Before the start: START, as a player presses it; the mission holds the driving controls
    // off until then. Only a drive to a destination in a scene that shows no START sets off at once.
    if (!MConstants::isGameStarted && (!destination.get() || shownBound("ReadyToGO", "StartGame"))) {
        setInputs(engine, 0, 0, 0, false);
        if (clickCooldown_ == 0 && !clickBound(engine, "ReadyToGO", "StartGame")) status_ = "waiting for the start";
        return;
    }
    hv::GameObject* player = playerVehicle();
    if (!player) {
        setInputs(engine, 0, 0, 0, false);
        status_ = "no vehicle";
        return;
    }
    if (!routesFor_.get()) {
        // Once per scene: the ways of its world (kept while an object of the scene lives).
        routes_.build(world);
        hv::GameObject* key = player;
        for (const auto& r : world.roots())
            if (!r->survivesSceneLoads()) {
                key = r.get();
                break;
            }
        routesFor_ = hv::Handle<hv::GameObject>(key);
        route_ = {};
        routeTarget_ = {};
    }
    hv::Vec3 at = player->transform().position();
    auto* rb = player->GetComponentInParent<hv::Rigidbody>();
    float speed = rb ? rb->velocity().length() : 0.0f;

    bool isRace = false;
    hv::GameObject* target = chooseTarget(world, isRace);
    if (isRace) {
        const hv::WaypointCircuit* circuit = raceCircuit(world);
        float d = circuit->closestDistance(at);
        float ahead = 8.0f + 0.35f * speed;
        hv::Vec3 aim = circuit->routePosition(d + ahead);
        // Slow for the bend ahead: the turn between the route here and 25 m on.
        // Slow for the sharpest bend of the stretch it can still brake for: the speed at which
        // the bend's curvature asks kCornerGrip of sideways grip.
        float want = kRaceTopSpeed;
        float reach = speed * speed / (2.0f * kRaceBrake) + 10.0f;
        for (float s = 0; s < reach; s += 5.0f) {
            hv::Vec3 a = circuit->routeDirection(d + s), b = circuit->routeDirection(d + s + 10.0f);
            float curvature = std::acos(std::clamp(hv::dot(a, b), -1.0f, 1.0f)) / 10.0f;
            if (curvature < 1e-4f) continue;
            float corner = std::sqrt(kCornerGrip / curvature);
            // What it may go at here to be down to that speed when it gets there.
            want = std::min(want, std::sqrt(corner * corner + 2.0f * kRaceBrake * s));
        }
        status_ = "racing";
        steerTo(engine, *player, aim, want, true, Manner{});
        return;
    }
    if (!target) {
        setInputs(engine, 0, 0, 0, true);
        status_ = "no target";
        return;
    }
    watchCrates(engine, *player);
    const bool gentle = std::any_of(crates_.begin(), crates_.end(), [](const Crate& c) { return c.crate.get() != nullptr; });
    hv::Vec3 goal = target->transform().position();
    float dist = levelDistance(at, goal);
    // A route to each new target; again when the vehicle has strayed far from it.
    const double now = engine.time().time;
    float along = 0;
    bool strayed = route_.points.empty() || route_.offRoute(at, &along) > kOffRoute;
    if (target != routeTarget_.get() || levelDistance(goal, routeGoal_) > 2.0f || (strayed && now - plannedAt_ > 1.0)) {
        route_ = routes_.plan(at, goal);
        routeTarget_ = hv::Handle<hv::GameObject>(target);
        routeGoal_ = goal;
        plannedAt_ = now;
        route_.offRoute(at, &along);
        engine.log().write(hv::LogLevel::Info, std::string("autopilot: route to ") + target->name() + (route_.byRoad ? " by road, " : " straight, ") +
                                                   std::to_string(static_cast<int>(route_.length)) + " m");
    }
    hv::Vec3 aim = route_.aim(at, 8.0f + 0.35f * speed);
    const float decel = gentle ? kCrateDecel : kComfortDecel;
    const float top = gentle ? kCrateTopSpeed * crateCaution_ : kTopSpeed;
    // A speed it can lose at a comfortable rate before the zone's middle, and take the bends at.
    float remain = std::max(dist, route_.line().length() - along);
    float want = std::min(top, std::sqrt(2.0f * decel * std::max(0.0f, remain - 0.5f)));
    want = std::min(want, bendSpeed(along, speed, gentle ? kCrateGrip : kRoadGrip, decel));
    want = std::max(want, std::min(top, 2.5f));  // never to a crawl short of the zone
    if (dist < 1.2f) want = 0;
    status_ = dist < 1.2f ? "waiting in the zone" : "driving to " + target->name() + (gentle ? " (crates on board)" : "");
    Manner manner;
    if (gentle) manner = {kCratePedal, kCrateSteerRate, kCratePedalRate, kCrateAccel, kCrateClimbPedal};
    steerTo(engine, *player, aim, want, false, manner);
}

std::string AutopilotDriver::levelKind(const hv::World& world) {
    if (world.FindObjectOfType<FinishLineController>()) return "race";
    bool pickup = false;
    world.forEachObject([&](hv::GameObject& g) {
        pickup = g.activeInHierarchy() && g.GetComponent<PickPassengers>();
        return !pickup;
    });
    return pickup ? "pickup" : "checkpoints";
}
