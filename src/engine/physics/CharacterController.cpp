/*
 * Walks a capsule through the physics world and keeps it in agreement with the object's transform.
 * Both beforeStep and Move go through ensure, which makes the character, remakes it when its key
 * changes and carries over a position set by game code. Move then writes the position reached back
 * to the transform, and placed_ holds the one both last agreed on.
 */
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
        .field<float>("slopeLimit", &CharacterController::slopeLimit)
        .field<float>("stepOffset", &CharacterController::stepOffset)
        .field<float>("skinWidth", &CharacterController::skinWidth);
}

// Must run here: the base destructor reaches only Collider's leave, which knows nothing of
// character_ and returns at once when system_ is null.
CharacterController::~CharacterController() { leave(); }

Collider::ShapeKey CharacterController::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Capsule;
    // The key's size carries the center, so a changed center remakes the character, whose shape
    // includes it.
    k.size = center;
    k.radius = radius;
    k.height = height;
    k.scale = transform().lossyScale();
    return k;
}

BulletCollider* CharacterController::physicsCollider() const {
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
    // The negated tests refuse NaN as well.
    if (!(skinWidth >= 0) || !(stepOffset >= 0)) {
        complain("skinWidth and stepOffset must not be negative");
        return false;
    }
    ShapeKey key = shapeKey();
    if (character_ && !(key == made_)) remove();
    if (!character_) {
        if (broken_ && key == made_) return false;
        // Noted before the attempt, so a capsule that fails to build is tried again only once its
        // key changes.
        made_ = key;
        broken_ = false;
        Vec3 s{std::fabs(key.scale.x), std::fabs(key.scale.y), std::fabs(key.scale.z)};
        CharacterShape shape;
        // Scale (2, 1, -3) turns radius 0.5 into 1.5.
        shape.radius = radius * std::max(s.x, s.z);
        shape.height = height * s.y;
        shape.center = scale(center, s);
        Vec3 at = transform().position();
        try {
            character_ = system_->world().createCharacter(shape, *this, *this, at,
                                                          std::clamp(gameObject().layer(), 0, 31), instanceId());
        } catch (const std::exception& e) {
            broken_ = true;
            complain(e.what());
            return false;
        }
        system_->linked(*this, instanceId());
        placed_ = at;
    }
    // Game code placed the object: the capsule goes there.
    Vec3 p = transform().position();
    if (p != placed_) {
        character_->setPosition(p);
        placed_ = p;
    }
    character_->collider().setLayer(std::clamp(gameObject().layer(), 0, 31));
    return true;
}

void CharacterController::beforeStep() { ensure(); }

int CharacterController::Move(Vec3 displacement) {
    if (!ensure()) return 0;
    Vec3 before = character_->position();
    flags_ = character_->move(displacement);
    Vec3 after = character_->position();
    transform().setPosition(after);
    // Read back rather than copied from after: rounding under a parent would otherwise look like a
    // move by game code to ensure's exact comparison.
    placed_ = transform().position();
    float dt = Time::deltaTime();
    // 0.1 m in 0.02 s gives 5 m/s; without elapsed time the velocity is zero.
    velocity_ = dt > 0 ? (after - before) / dt : Vec3{};
    return flags_;
}

}  // namespace hv
