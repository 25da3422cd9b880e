#pragma once
// A capsule that walks by Move: slides along what it hits, steps up ledges up to stepOffset,
// will not climb slopes steeper than slopeLimit. The object's transform follows each Move; moving
// the transform in code places the capsule there. How it walks (the CharacterSettings fields)
// lives here; its character on the Bullet side reads it on every move.

#include "engine/physics/Collider.h"
#include "engine/physics/bullet/BulletCharacter.h"

namespace hv {

class CharacterController : public Collider, public CharacterSettings {
    HV_TYPE(CharacterController)
public:
    ~CharacterController() override;

    float radius = 0.5f;
    float height = 2.0f;  // capsule length, caps included
    Vec3 center;          // capsule centre from the object's origin (the capsule stays upright)

    // Moves by displacement as far as the world allows; returns CollisionFlag bits
    // (CollidedSides, CollidedAbove, CollidedBelow).
    int Move(Vec3 displacement);
    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // Distance actually moved by the last Move over that frame's delta time.
    Vec3 velocity() const { return velocity_; }

    BulletCollider* physicsCollider() const override;

protected:
    ShapeKey shapeKey() const override;
    bool staticOnly() const override { return true; }  // carried by no rigid body

private:
    void beforeStep() override;
    void leave() override;
    // Makes (or remakes) the capsule for the current settings and follows the transform.
    bool ensure();
    void remove();

    BulletCharacter* character_ = nullptr;
    ShapeKey made_;        // what character_ was made from, to see the capsule change
    bool broken_ = false;  // made_ could not be built
    Vec3 placed_;  // the transform's position when capsule and transform last agreed
    int flags_ = 0;
    Vec3 velocity_;
};

}  // namespace hv
