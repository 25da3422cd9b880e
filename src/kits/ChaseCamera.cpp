#include "kits/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"

namespace hv {

HV_REGISTER(ChaseCamera, Behaviour) {
    t.field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookAtHeight", &ChaseCamera::lookAtHeight)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("cameraMode", &ChaseCamera::cameraMode)
        .op("SetPlayerCar", &ChaseCamera::SetPlayerCar)
        .op("ResetCamera", &ChaseCamera::ResetCamera)
        .op("ChangeCamera", &ChaseCamera::ChangeCamera);
}

void ChaseCamera::Start() {
    fitToCar();
    snap();
}

void ChaseCamera::SetPlayerCar(GameObject* car) {
    playerCar = car;
    fitToCar();
    snap();
}

void ChaseCamera::ResetCamera() {
    cameraMode = 0;
    snap();
}

void ChaseCamera::ChangeCamera() {
    cameraMode = (cameraMode + 1) % kViewCount;
    snap();
}

void ChaseCamera::fitToCar() {
    fit_ = 1;
    hoodPoint_ = nullptr;
    GameObject* car = playerCar.get();
    if (!car) return;
    hoodPoint_ = car->transform().Find(kHoodPoint);
    // The longest body collider sets how far back the camera sits.
    float length = 0;
    for (BoxCollider* b : car->GetComponentsInChildren<BoxCollider>())
        if (!b->isTrigger) length = std::max(length, b->size.z * b->transform().lossyScale().z);
    if (length > 4.5f) fit_ = std::min(3.0f, length / 4.5f * 0.8f + 0.2f);
}

void ChaseCamera::snap() { placed_ = false; }

void ChaseCamera::LateUpdate() {
    GameObject* car = playerCar.get();
    if (!car) return;
    const Transform& t = car->transform();
    Vec3 target = t.position();
    float carYaw = t.eulerAngles().y;
    float dt = Time::deltaTime();

    if (cameraMode == kHoodView) {
        // Fixed on the car, looking ahead: from its hood point, or above the bumper.
        const Transform* hood = hoodPoint_.get();
        Vec3 eye = hood ? hood->position() : t.TransformPoint({0, 1.1f * std::max(1.0f, fit_ * 0.8f), 1.0f * fit_});
        transform().setPositionAndRotation(eye, t.rotation());
        placed_ = true;
        return;
    }
    float dist = distance * fit_, h = height * fit_;
    if (cameraMode == 1) {
        dist *= 1.6f;
        h *= 1.5f;
    } else if (cameraMode == 2) {
        dist *= 0.8f;
        h *= 3.2f;
    }
    if (!placed_) {
        yaw_ = carYaw;
        height_ = target.y + h;
        placed_ = true;
    } else {
        float k = 1 - std::exp(-rotationDamping * dt);
        yaw_ += std::remainder(carYaw - yaw_, 360.0f) * k;
        height_ = lerpf(height_, target.y + h, 1 - std::exp(-heightDamping * dt));
    }
    Vec3 back = Quat::euler(0, yaw_, 0) * Vec3::forward();
    Vec3 eye = target - back * dist;
    eye.y = height_;
    transform().setPosition(eye);
    transform().LookAt(target + Vec3{0, lookAtHeight * fit_, 0});
}

}  // namespace hv
