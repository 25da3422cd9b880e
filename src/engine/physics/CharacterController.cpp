#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"

namespace hv {

HV_REGISTER(CharacterController, Collider) {
    t.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("center", &CharacterController::center)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth);
}

CharacterController::~CharacterController() { leave(); }

Collider::ShapeKey CharacterController::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Capsule;
    k.size = center;
    k.radius = radius;
    k.height = height;
    k.scale = transform().lossyScale();
    return k;
}

PhysicsCollider* CharacterController::physicsCollider() const {
    return character_ ? &character_->collider() : nullptr;
}

void CharacterController::remove() {
    if (!character_) return;
    system_->unlinked(instanceId());
    system_->world().removeCharacter(character_);
    character_ = nullptr;
}

void CharacterController::leave() {
    if (!system_) return;
    remove();
    system_->remove(*this);
    system_ = nullptr;
    broken_ = false;
}

bool CharacterController::ensure() {
    if (!system_) return false;
    ShapeKey key = shapeKey();
    if (character_ && (!(key == made_) || skinWidth != madeSkin_)) remove();
    if (!character_) {
        if (broken_ && key == made_ && skinWidth == madeSkin_) return false;
        made_ = key;
        madeSkin_ = skinWidth;
        broken_ = false;
        Vec3 s{std::fabs(key.scale.x), std::fabs(key.scale.y), std::fabs(key.scale.z)};
        CharacterDesc d;
        d.position = transform().position();
        d.radius = radius * std::max(s.x, s.z);
        d.height = height * s.y;
        d.center = scale(center, s);
        d.slopeLimit = slopeLimit;
        d.stepOffset = stepOffset;
        d.skinWidth = skinWidth;
        d.layer = std::clamp(gameObject().layer(), 0, 31);
        d.userId = instanceId();
        try {
            character_ = system_->world().createCharacter(d);
        } catch (const std::exception& e) {
            broken_ = true;
            complain(e.what());
            return false;
        }
        system_->linked(*this, instanceId());
        placed_ = d.position;
    }
    // Game code placed the object: the capsule goes there.
    Vec3 p = transform().position();
    if (p != placed_) {
        character_->setPosition(p);
        placed_ = p;
    }
    character_->setSlopeLimit(slopeLimit);
    character_->setStepOffset(stepOffset);
    int layer = std::clamp(gameObject().layer(), 0, 31);
    if (character_->collider().layer() != layer) character_->collider().setLayer(layer);
    return true;
}

void CharacterController::beforeStep() { ensure(); }

int CharacterController::Move(Vec3 displacement) {
    if (!ensure()) return 0;
    Vec3 before = character_->position();
    flags_ = character_->move(displacement);
    Vec3 after = character_->position();
    transform().setPosition(after);
    placed_ = transform().position();
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (after - before) / dt : Vec3{};
    return flags_;
}

}  // namespace hv
