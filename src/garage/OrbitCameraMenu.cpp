/*
 * Moves the garage camera in two steps a frame: Update handles the keys and feeds the self-spin
 * into the yaw velocity, then LateUpdate adds drags, turns velocities into angles, settles
 * distance and aim, and writes the transform. Framing a vehicle moves nothing itself; it sets
 * goals that LateUpdate glides towards. From the first successful framing on, the wheel changes
 * the goal distance instead of the distance itself.
 */
#include "garage/OrbitCameraMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnBounds.h"

HV_REGISTER(OrbitCameraMenu, hv::Behaviour) {
    t.field("target", &OrbitCameraMenu::target)
        .field("autoRotateOn", &OrbitCameraMenu::autoRotateOn)
        .field("autoRotateReverse", &OrbitCameraMenu::autoRotateReverse)
        .field("autoRotateSpeed", &OrbitCameraMenu::autoRotateSpeed)
        .field("autoRotateSpeedFast", &OrbitCameraMenu::autoRotateSpeedFast)
        .field("distance", &OrbitCameraMenu::distance)
        .field("distanceMin", &OrbitCameraMenu::distanceMin)
        .field("distanceMax", &OrbitCameraMenu::distanceMax)
        .field("speed", &OrbitCameraMenu::speed)
        .field("xSpeed", &OrbitCameraMenu::xSpeed)
        .field("ySpeed", &OrbitCameraMenu::ySpeed)
        .field("yMinLimit", &OrbitCameraMenu::yMinLimit)
        .field("yMaxLimit", &OrbitCameraMenu::yMaxLimit)
        .field("smoothTime", &OrbitCameraMenu::smoothTime)
        .field("autoTimer", &OrbitCameraMenu::autoTimer)
        .field("collision", &OrbitCameraMenu::collision)
        .field("frameShare", &OrbitCameraMenu::frameShare)
        .field("frameShareMax", &OrbitCameraMenu::frameShareMax)
        .field("frameSpeed", &OrbitCameraMenu::frameSpeed);
}

namespace {
// Lower bound first, so limits set the wrong way round give the lower one.
float clampTo(float v, float min, float max) { return v < min ? min : v > max ? max : v; }
}  // namespace

void OrbitCameraMenu::Start() {
    rkeyActive = autoRotateOn;
    autoRotateValue = 1;
    hv::Vec3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    originalAutoRotateSpeed = autoRotateSpeed;
    // LateUpdate writes the rotation itself, so physics must not turn the camera as well. The
    // flags are added to the constraints the body already has.
    if (auto* body = GetComponent<hv::Rigidbody>())
        body->setConstraints(body->constraints() | hv::FreezeRotationX | hv::FreezeRotationY | hv::FreezeRotationZ);
}

void OrbitCameraMenu::Update() {
    // The spin builds up against the fading at the end of LateUpdate. With the defaults at 60
    // frames a second, each frame adds 1/60 and loses 1/30 of the total, so the yaw settles at
    // about 0.5 degrees a frame.
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * hv::Time::deltaTime();
    if (hv::Input::GetKeyUp(hv::KeyCode::R)) {
        autoRotateOn = !autoRotateOn;
        rkeyActive = autoRotateOn;
    }
    if (hv::Input::GetKeyDown(hv::KeyCode::LeftShift) && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    // Shift forces the spin on, so its release goes back to what R last chose, kept in rkeyActive.
    // With the spin off, holding Shift spins at 5 by default; letting go restores the speed copied
    // in Start and stops the spin.
    if (hv::Input::GetKeyUp(hv::KeyCode::LeftShift) && faster) {
        faster = false;
        autoRotateSpeed = originalAutoRotateSpeed;
        if (!rkeyActive) autoRotateOn = false;
    }
    autoRotateValue = autoRotateReverse ? -1.0f : 1.0f;
}

void OrbitCameraMenu::LateUpdate() {
    if (!target) {
        hv::Log::Warning("Orbit Camera - No Target Set");
        return;
    }
    if (hv::Input::touchCount() > 0) {
        hv::Vec2 d = hv::Input::GetTouch(0).deltaPosition;
        velocityX += speed * (xSpeed * d.x) * 0.02f;
        // Screen y grows downwards: a drag up lowers the pitch.
        velocityY += ySpeed * -d.y * 0.02f;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    hv::Quat rotation = hv::Quat::euler(rotationXAxis, rotationYAxis, 0);

    float zoom = hv::Input::GetAxis("Mouse ScrollWheel") * -5.0f;
    if (framed_) {
        goal_ = clampTo(goal_ + zoom, closest_, distanceMax);
        // Closes a share of the remaining gap each frame, about 1/15 at 60 frames a second with
        // frameSpeed 4. The cap at 1 makes a long frame land on the goal instead of passing it.
        float glide = std::min(1.0f, hv::Time::deltaTime() * frameSpeed);
        distance += (goal_ - distance) * glide;
        aimShift_ = aimShift_ + (goalShift_ - aimShift_) * glide;
    } else {
        distance = clampTo(distance + zoom, distanceMin, distanceMax);
    }
    hv::Vec3 centre = target->position() + aimShift_;
    if (collision) {
        hv::RaycastHit hit;
        if (hv::Physics::Linecast(centre, transform().position(), hit)) distance -= hv::distance(centre, hit.point);
    }
    hv::Vec3 position = rotation * hv::Vec3{0, 0, -distance} + centre;
    transform().setRotation(rotation);
    transform().setPosition(position);

    // A larger smoothTime fades the motion faster. The cap at 1 lets a long frame stop the motion
    // but not reverse it.
    float decay = std::min(1.0f, hv::Time::deltaTime() * smoothTime);
    velocityX += (0 - velocityX) * decay;
    velocityY += (0 - velocityY) * decay;
}

float OrbitCameraMenu::viewHalfAngle() const {
    const hv::Camera* cam = GetComponent<hv::Camera>();
    return (cam ? cam->fieldOfView : 60.0f) * 0.5f * hv::kDeg2Rad;
}

void OrbitCameraMenu::frame(const hv::GameObject& vehicle, hv::Vec3 standsAt) {
    if (frameShare <= 0) return;
    // Bounds are needed before anything is changed, so a vehicle that draws nothing leaves the
    // previous framing in force.
    std::optional<hv::Bounds> drawn = hv::drawnBounds(vehicle);
    if (!drawn) return;
    // A ball of radius r fills the share s of a view of half angle h from r / sin(s * h) away.
    float radius = std::max(drawn->extents().length(), 0.01f);
    float half = viewHalfAngle();
    auto distanceFor = [&](float share) { return radius / std::sin(std::clamp(share, 0.01f, 1.0f) * half); };
    // The larger share gives the shorter distance, so the wheel's limit comes out no farther than
    // the goal. With radius 0.5, a 60 degree view and shares 0.5 and 0.9, the goal is 0.5 / sin
    // 15°, about 1.93, and the limit 0.5 / sin 27°, about 1.10; both fit the default range of 1 to
    // 3.
    closest_ = clampTo(distanceFor(std::max(frameShare, frameShareMax)), distanceMin, distanceMax);
    goal_ = clampTo(distanceFor(frameShare), closest_, distanceMax);
    // Built from where the vehicle will stand, not where it is now, so the aim does not follow it
    // while it rolls in. The shift is kept relative to the target because LateUpdate adds the
    // target's position back each frame.
    hv::Vec3 middle = standsAt + vehicle.transform().rotation() * drawn->center();
    goalShift_ = target ? middle - target->position() : hv::Vec3{};
    framed_ = true;
}

float OrbitCameraMenu::ClampAngle(float angle, float min, float max) {
    // Takes off at most one turn before clamping: 370 becomes 10, while 730 becomes 370 and then
    // meets the upper limit.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return clampTo(angle, min, max);
}
