/*
 * Places the scene's camera each frame from the car's position and heading, and eases its field of
 * view with speed. LateUpdate works in a fixed order: field of view, shake, then either the hood
 * view or one of the trailing views. The car's colliders are measured when the camera starts or
 * the car changes, and the views scale with the result. A change that should cut rather than glide
 * clears placed_, and the next LateUpdate then jumps to the wanted place.
 */
#include "kits/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kits/WheelVehicle.h"

namespace hv {

namespace {
constexpr float kHoodAbove = 0.15f;  // metres above the body's top
constexpr float kHoodBack = 0.1f;    // metres behind the body's front
constexpr float kHoodPitch = 4;      // degrees down, so the road fills the view
constexpr float kShakeFade = 5;      // per second
}  // namespace

HV_REGISTER(ChaseCamera, Behaviour) {
    t.field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookAtHeight", &ChaseCamera::lookAtHeight)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("cameraMode", &ChaseCamera::cameraMode)
        .field("speedFov", &ChaseCamera::speedFov)
        .field("nitroFov", &ChaseCamera::nitroFov)
        .field("fovDamping", &ChaseCamera::fovDamping)
        .field("shakeStrength", &ChaseCamera::shakeStrength)
        .field("impactSpeed", &ChaseCamera::impactSpeed)
        .field("frameAspect", &ChaseCamera::frameAspect)
        .field("narrowFovLimit", &ChaseCamera::narrowFovLimit)
        .op("SetPlayerCar", &ChaseCamera::SetPlayerCar)
        .op("ResetCamera", &ChaseCamera::ResetCamera)
        .op("ChangeCamera", &ChaseCamera::ChangeCamera);
}

void ChaseCamera::Start() {
    // A baseFov_ below zero means not read yet. It is read once, because followFov writes the
    // camera's field of view each frame and a second reading could take a widened value for the
    // base.
    if (Camera* c = GetComponent<Camera>(); c && baseFov_ < 0) {
        baseFov_ = c->fieldOfView;
        fov_ = baseFov_;
    }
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
    // A new car's velocity must not be compared with the last car's, or the switch itself could
    // count as a knock.
    hadVelocity_ = false;
    hoodPoint_ = nullptr;
    GameObject* car = playerCar.get();
    if (!car) return;
    hoodPoint_ = car->transform().Find(kHoodPoint);
    // The longest body collider sets how far back the camera sits; the body's colliders together
    // say where its front and top are.
    float length = 0;
    float front = -1e9f, top = -1e9f, back = 1e9f;
    const Transform& root = car->transform();
    for (BoxCollider* b : car->GetComponentsInChildren<BoxCollider>()) {
        if (b->isTrigger) continue;
        Vec3 s = b->transform().lossyScale();
        Vec3 half{b->size.x * s.x / 2, b->size.y * s.y / 2, b->size.z * s.z / 2};
        length = std::max(length, 2 * half.z);
        // The centre goes into the car's space so that boxes on child objects are measured from
        // one origin. The half sizes are not turned with the box, so boxes are expected to lie
        // along the car's axes.
        Vec3 c = root.InverseTransformPoint(b->transform().TransformPoint(b->center));
        front = std::max(front, c.z + half.z);
        back = std::min(back, c.z - half.z);
        top = std::max(top, c.y + half.y);
    }
    // Starts from 1 at 4.5 m without a jump: a 9 m body gives 2 * 0.8 + 0.2 = 1.8, so a distance
    // of 7 becomes 12.6. The cap of 3 is reached at 15.75 m.
    if (length > 4.5f) fit_ = std::min(3.0f, length / 4.5f * 0.8f + 0.2f);
    // Still -1e9 when no solid box was found; the stored front, top and back then stay as they
    // are.
    if (front > -1e8f) {
        front_ = front;
        top_ = top;
        back_ = back;
    }
}

void ChaseCamera::snap() { placed_ = false; }

void ChaseCamera::followFov(float dt, const NarrowScreenFit& narrow) {
    Camera* cam = GetComponent<Camera>();
    if (!cam) return;
    if (baseFov_ < 0) fov_ = baseFov_ = cam->fieldOfView;
    float wanted = baseFov_;
    if (GameObject* car = playerCar.get())
        if (auto* v = car->GetComponent<WheelVehicle>()) {
            wanted += speedFov * clamp01(v->speed() / std::max(v->topSpeed, 1.0f));
            if (v->nitroBurning()) wanted += nitroFov;
        }
    // The exponential ties the easing to elapsed time and not to the frame rate. fov_ holds the
    // unwidened value, so the narrow-screen widening is not fed back into the next frame.
    fov_ = lerpf(fov_, wanted, 1 - std::exp(-fovDamping * dt));
    cam->fieldOfView = narrow.widened(fov_);
}

Vec3 ChaseCamera::shakeOffset(float dt) {
    GameObject* car = playerCar.get();
    Rigidbody* rb = car ? car->GetComponent<Rigidbody>() : nullptr;
    if (rb && dt > 0) {
        Vec3 v = rb->velocity();
        if (hadVelocity_) {
            // Braking and gravity change the velocity far less in one frame than a knock does.
            float knock = (v - lastVelocity_).length();
            // With impactSpeed at 4, a change of 8 m/s gives 8 / 16 = 0.5, and 16 or more gives 1.
            // The max keeps a light knock from cutting a stronger shake short.
            if (knock > impactSpeed) shake_ = std::max(shake_, clamp01(knock / (impactSpeed * 4)));
        }
        lastVelocity_ = v;
        hadVelocity_ = true;
    }
    shake_ *= std::exp(-kShakeFade * dt);
    shakeTime_ += dt;
    if (shake_ < 0.01f) return {};
    float a = shake_ * shakeStrength, t = shakeTime_;
    return {a * std::sin(t * 61.0f), a * 0.7f * std::sin(t * 47.0f + 1.3f), a * 0.4f * std::sin(t * 53.0f + 2.1f)};
}

void ChaseCamera::LateUpdate() {
    GameObject* car = playerCar.get();
    if (!car) return;
    const Transform& t = car->transform();
    Vec3 target = t.position();
    float carYaw = t.eulerAngles().y;
    float dt = Time::deltaTime();
    NarrowScreenFit narrow =
        NarrowScreenFit::forCamera(GetComponent<Camera>(), frameAspect, baseFov_ > 0 ? baseFov_ : 60, narrowFovLimit);
    followFov(dt, narrow);
    Vec3 jolt = shakeOffset(dt);

    if (cameraMode == kHoodView) {
        // Fixed on the car, looking a little down at the road: from its hood point (the driver's
        // place), or just above the front of the body.
        const Transform* hood = hoodPoint_.get();
        Vec3 eye = hood ? hood->position() : t.TransformPoint({0, top_ + kHoodAbove, front_ - kHoodBack});
        transform().setPositionAndRotation(eye + jolt * 0.3f, t.rotation() * Quat::euler(kHoodPitch, 0, 0));
        // yaw_ and height_ are not updated in this view, so leaving it relies on the snap() in
        // ChangeCamera or ResetCamera.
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
    if (narrow.pullBack > 1) {
        // What fills the width is the back of the car, nearest the eye.
        float pulled = narrow.drawnBack(dist, -back_);
        h *= pulled / dist;
        dist = pulled;
    }
    if (!placed_) {
        yaw_ = carYaw;
        height_ = target.y + h;
        placed_ = true;
    } else {
        float k = 1 - std::exp(-rotationDamping * dt);
        // The remainder takes the short way round: from 350 to 10 the difference is -340, which
        // becomes 20.
        yaw_ += std::remainder(carYaw - yaw_, 360.0f) * k;
        height_ = lerpf(height_, target.y + h, 1 - std::exp(-heightDamping * dt));
    }
    Vec3 back = Quat::euler(0, yaw_, 0) * Vec3::forward();
    Vec3 eye = target - back * dist;
    eye.y = height_;
    transform().setPosition(eye + jolt);
    transform().LookAt(target + Vec3{0, lookAtHeight * fit_, 0} + jolt * 0.5f);
}

}  // namespace hv
