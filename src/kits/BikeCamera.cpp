#include "kits/BikeCamera.h"

#include <cmath>

#include "engine/core/Time.h"

namespace hv {

HV_REGISTER(BikeCamera, Behaviour) {
    t.field("target", &BikeCamera::target)
        .field("distance", &BikeCamera::distance)
        .field("height", &BikeCamera::height)
        .field("lookAtHeight", &BikeCamera::lookAtHeight)
        .field("followDamping", &BikeCamera::followDamping)
        .field("startView", &BikeCamera::startView)
        .field("currentView", &BikeCamera::currentView)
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

void BikeCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    if (currentView >= 0 && currentView < static_cast<int>(views_.size()))
        if (Transform* v = views_[static_cast<size_t>(currentView)].get()) {
            transform().setPositionAndRotation(v->position(), v->rotation());
            placed_ = true;
            return;
        }
    // Behind the bike along its heading, ignoring its lean.
    Vec3 f = t->forward();
    Vec3 heading = Vec3{f.x, 0, f.z}.normalized();
    if (heading.sqrLength() < 0.5f) heading = Vec3::forward();
    Vec3 wanted = t->position() - heading * distance + Vec3{0, height, 0};
    if (!placed_) eye_ = wanted;
    else eye_ = lerp(eye_, wanted, 1 - std::exp(-followDamping * Time::deltaTime()));
    placed_ = true;
    transform().setPosition(eye_);
    transform().LookAt(t->position() + Vec3{0, lookAtHeight, 0});
}

}  // namespace hv
