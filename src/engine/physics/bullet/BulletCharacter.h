#pragma once
// The Bullet side of a character controller: a capsule on a kinematic body that walks by sweeps:
// it slides along what it hits, steps up small ledges, will not climb slopes steeper than its
// limit, and pushes no bodies. How it walks belongs to its owner (the CharacterController
// component, or a test) and is read on every move.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/bullet/BulletBody.h"

namespace hv {

class BulletCollider;
class BulletWorld;
struct ColliderSettings;

// What the capsule is, read once when it is made.
struct CharacterShape {
    float radius = 0.5f;
    float height = 2.0f;  // capsule length, caps included
    Vec3 center;          // capsule centre relative to position
};

// How it walks. The owner keeps it; it must outlive the character.
struct CharacterSettings {
    float slopeLimit = 45;    // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;  // gap kept to surfaces
};

enum CollisionFlag : int { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class BulletCharacter {
public:
    const CharacterSettings& settings() const { return settings_; }
    // Moves by displacement as far as the world allows; returns CollisionFlag bits.
    int move(Vec3 displacement);
    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    int collisionFlags() const { return flags_; }

    Vec3 position() const;
    void setPosition(Vec3 position);  // teleports
    BulletCollider& collider() const { return *collider_; }

private:
    friend class BulletWorld;
    BulletCharacter(BulletWorld& world, const CharacterShape& shape, const CharacterSettings& settings,
                    const ColliderSettings& surface, Vec3 position, int layer, std::uint64_t userId);
    struct Contact {
        bool hit = false;
        Vec3 normal, point;
    };
    struct Result {
        Vec3 center;
        int flags = 0;
        Contact ground;
    };
    Result slide(Vec3 center, Vec3 displacement, bool stepUp) const;
    // Distance free along dir up to distance, keeping the skin; what stopped it, if anything.
    float cast(Vec3 from, Vec3 dir, float distance, Contact& contact) const;
    bool walkable(const Contact& ground, Vec3 ahead) const;

    BulletWorld& world_;
    const CharacterShape shape_;
    const CharacterSettings& settings_;
    BodySettings carrier_;  // the kinematic body the capsule rides on
    BulletBody* body_ = nullptr;
    BulletCollider* collider_ = nullptr;
    int flags_ = 0;
};

}  // namespace hv
