/*
 * Moves the object in a straight line, one frame-sized step at a time, once moveForward has set
 * isMoving. The target's position is read again each frame, so a moving target is followed;
 * arrival clears the flag, and moveForward can start the trip again.
 */
#include "mission/CarMoveScript.h"

#include "engine/core/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

HV_REGISTER(CarMoveScript, hv::Behaviour) {
    t.field("target", &CarMoveScript::target).field("speed", &CarMoveScript::speed).op("moveForward", &CarMoveScript::moveForward);
}

void CarMoveScript::Start() { isMoving = false; }

void CarMoveScript::moveForward() {
    if (auto* animator = GetComponent<hv::Animator>()) animator->setEnabled(false);
    isMoving = true;
}

void CarMoveScript::Update() {
    hv::Transform* to = target.get();
    if (!isMoving || !to) return;
    hv::Transform& self = transform();
    const hv::Vec3 goal = to->position();
    const hv::Vec3 gap = goal - self.position();
    const float step = speed * hv::Time::deltaTime();
    const float distance = gap.length();
    // A step that would reach the goal lands on it exactly, so the mover never overshoots. At
    // speed 10 and a 0.1 s frame the step is 1 unit.
    self.setPosition(distance <= step ? goal : self.position() + gap * (step / distance));
    if ((goal - self.position()).length() < kArriveDistance) isMoving = false;
}
