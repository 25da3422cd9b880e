#include "kits/BikeCamera.h"

#include <cmath>

#include <algorithm>
#include <iterator>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnBounds.h"
#include "engine/render/MeshRenderer.h"

namespace hv {

namespace {
constexpr float kMinRoom = 1.2f;   // metres the eye wants between itself and the bike
constexpr float kLiftStep = 1.5f;  // metres it rises at a time when a wall leaves less
}  // namespace

HV_REGISTER(BikeCamera, Behaviour) {
    t.field("target", &BikeCamera::target)
        .field("distance", &BikeCamera::distance)
        .field("height", &BikeCamera::height)
        .field("lookAtHeight", &BikeCamera::lookAtHeight)
        .field("followDamping", &BikeCamera::followDamping)
        .field("startView", &BikeCamera::startView)
        .field("currentView", &BikeCamera::currentView)
        .field("collisionRadius", &BikeCamera::collisionRadius)
        .field("frameAspect", &BikeCamera::frameAspect)
        .field("narrowFovLimit", &BikeCamera::narrowFovLimit)
        .op("BindRider", &BikeCamera::BindRider)
        .op("SwitchToStartView", &BikeCamera::SwitchToStartView)
        .op("ChangeView", &BikeCamera::ChangeView)
        .op("SetTarget", &BikeCamera::SetTarget);
}

void BikeCamera::Start() {
    BindRider();
    placed_ = false;
}

void BikeCamera::SetTarget(GameObject* bike) {
    target = bike ? &bike->transform() : nullptr;
    BindRider();
}

void BikeCamera::BindRider() {
    showRider(true);
    controller_.reset();
    body_.reset();
    rider_.reset();
    views_.clear();
    Transform* t = target.get();
    if (!t) return;
    GameObject& bike = t->gameObject();
    BikeController* c = bike.GetComponent<BikeController>();
    if (!c) c = bike.GetComponentInChildren<BikeController>(true);
    controller_ = c;
    body_ = c ? c->GetComponent<Rigidbody>() : bike.GetComponent<Rigidbody>();
    if (c) {
        rider_ = c->rider;
        views_ = c->cameraViews;
    }
    drawn_ = drawnBounds(bike).value_or(Bounds{{-0.4f, 0, -1}, {0.4f, 1.6f, 1}});
    placed_ = false;
}

void BikeCamera::SwitchToStartView() {
    currentView = startView;
    placed_ = false;
}

void BikeCamera::ChangeView() {
    // Chase view, then each of the bike's views in turn.
    int n = static_cast<int>(views_.size());
    currentView = currentView + 1 >= n ? -1 : currentView + 1;
    placed_ = false;
}

void BikeCamera::showRider(bool on) {
    if (riderShown_ == on) return;
    riderShown_ = on;
    if (GameObject* r = rider_.get())
        for (MeshRenderer* m : r->GetComponentsInChildren<MeshRenderer>(true)) m->setEnabled(on);
}

float BikeCamera::wallAlong(Vec3 from, Vec3 dir, float reach) const {
    float travelled = 0;
    // A few tries: a ray starting inside the bike meets the bike first.
    for (int i = 0; i < 4 && travelled < reach; ++i) {
        RaycastHit hit;
        if (!Physics::RaycastShown(from, dir, hit, reach - travelled, Physics::kDefaultRaycastLayers, false)) return reach;
        if (!hit.rigidbody || hit.rigidbody != body_.get()) return travelled + hit.distance;
        float step = hit.distance + 0.05f;
        from = from + dir * step;
        travelled += step;
    }
    return std::min(travelled, reach);
}

Vec3 BikeCamera::clearEye(Vec3 from, Vec3 eye) const {
    Vec3 to = eye - from;
    float reach = to.length();
    if (reach < 1e-4f) return eye;
    Vec3 dir = to * (1 / reach);
    // The eye is a small ball that must be seen from the bike: a line of sight to its middle and
    // four to its rim. (Lines drawn parallel from the bike's own side would catch a low barrier's
    // top that the view clears.)
    Vec3 side = cross(dir, Vec3::up());
    if (side.sqrLength() < 1e-6f) side = Vec3::right();
    side = side.normalized();
    Vec3 up = cross(side, dir).normalized();
    float r = collisionRadius;
    const Vec3 rims[] = {{}, side * r, side * -r, up * r, up * -r};
    float clear = 1;  // the share of each line that is free
    for (const Vec3& rim : rims) {
        Vec3 line = to + rim;
        float length = line.length();
        clear = std::min(clear, wallAlong(from, line * (1 / length), length) / length);
    }
    if (clear >= 1) return eye;
    return from + dir * std::max(0.0f, clear * reach - r);
}

Vec3 BikeCamera::roomyEye(Vec3 pivot, Vec3 wanted, bool& lifted) const {
    // A wall hugging the bike leaves no room beside it: the eye rises over the wall, or at last
    // looks down from above and behind the bike, instead of ending up inside the rider.
    Vec3 back = Vec3::forward();
    if (Transform* t = target.get()) {
        Vec3 f = t->forward();
        if (Vec3 h{f.x, 0, f.z}; h.sqrLength() > 0.25f) back = h.normalized();
    }
    const Vec3 tries[] = {wanted, wanted + Vec3{0, kLiftStep, 0}, wanted + Vec3{0, 2 * kLiftStep, 0},
                          pivot + Vec3{0, 2 * kLiftStep, 0} - back * kLiftStep};
    Vec3 best = pivot;
    float bestRoom = -1;
    for (size_t i = 0; i < std::size(tries); ++i) {
        Vec3 eye = clearEye(pivot, tries[i]);
        float room = (eye - pivot).length();
        if (room > bestRoom) best = eye, bestRoom = room, lifted = i > 0;
        if (room >= kMinRoom) break;
    }
    return best;
}

Vec3 BikeCamera::drawnBack(Vec3 pivot, Vec3 wanted, const NarrowScreenFit& narrow) const {
    Vec3 out = wanted - pivot;
    float dist = out.length();
    if (narrow.pullBack <= 1 || dist < 1e-3f) return wanted;
    // What fills the width is the bike's side nearest the eye: the stretch of the line of sight
    // inside the bike's box stays as it is.
    const Transform* t = target.get();
    float inside = t ? dist - drawn_.distanceTo(t->InverseTransformPoint(wanted)) : 0;
    return pivot + out * (narrow.drawnBack(dist, inside) / dist);
}

void BikeCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    showRider(!firstPerson());
    Camera* cam = GetComponent<Camera>();
    if (cam && baseFov_ < 0) baseFov_ = cam->fieldOfView;
    NarrowScreenFit narrow = NarrowScreenFit::forCamera(cam, frameAspect, baseFov_ > 0 ? baseFov_ : 60, narrowFovLimit);
    if (cam) cam->fieldOfView = narrow.widened(baseFov_);
    Vec3 pivot = t->position() + Vec3{0, lookAtHeight, 0};
    if (currentView >= 0 && currentView < static_cast<int>(views_.size()))
        if (Transform* v = views_[static_cast<size_t>(currentView)].get()) {
            if (currentView == 0) {
                // The rider's own eyes only widen their view: drawn back they would leave the bike.
                transform().setPositionAndRotation(v->position(), v->rotation());
            } else {
                bool lifted = false;
                Vec3 eye = roomyEye(pivot, drawnBack(pivot, v->position(), narrow), lifted);
                transform().setPositionAndRotation(eye, v->rotation());
                if (lifted) transform().LookAt(pivot);
            }
            placed_ = true;
            return;
        }
    // Behind the bike along its heading, ignoring its lean.
    Vec3 f = t->forward();
    Vec3 heading = Vec3{f.x, 0, f.z}.normalized();
    if (heading.sqrLength() < 0.5f) heading = Vec3::forward();
    Vec3 wanted = drawnBack(pivot, t->position() - heading * distance + Vec3{0, height, 0}, narrow);
    if (!placed_) eye_ = wanted;
    else eye_ = lerp(eye_, wanted, 1 - std::exp(-followDamping * Time::deltaTime()));
    placed_ = true;
    bool lifted = false;
    transform().setPosition(roomyEye(pivot, eye_, lifted));
    transform().LookAt(pivot);
}

}  // namespace hv
