#include "garage/OrbitCameraMenu.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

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
        .field("collision", &OrbitCameraMenu::collision);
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
    if (auto* body = GetComponent<hv::Rigidbody>())
        body->setConstraints(body->constraints() | hv::FreezeRotationX | hv::FreezeRotationY | hv::FreezeRotationZ);
}

void OrbitCameraMenu::Update() {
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

    distance = clampTo(distance + hv::Input::GetAxis("Mouse ScrollWheel") * -5.0f, distanceMin, distanceMax);
    hv::Vec3 centre = target->position();
    if (collision) {
        hv::RaycastHit hit;
        if (hv::Physics::Linecast(centre, transform().position(), hit)) distance -= hv::distance(centre, hit.point);
    }
    hv::Vec3 position = rotation * hv::Vec3{0, 0, -distance} + centre;
    transform().setRotation(rotation);
    transform().setPosition(position);

    float decay = std::min(1.0f, hv::Time::deltaTime() * smoothTime);
    velocityX += (0 - velocityX) * decay;
    velocityY += (0 - velocityY) * decay;
}

float OrbitCameraMenu::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return clampTo(angle, min, max);
}
