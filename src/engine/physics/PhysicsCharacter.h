#pragma once
// A capsule that walks by sweeps: it slides along what it hits, steps up small ledges, will not
// climb slopes steeper than its limit, and pushes no bodies.

#include <cstdint>

#include "engine/core/Math.h"

namespace hv {

class PhysicsBody;
class PhysicsCollider;
class PhysicsWorld;

struct CharacterDesc {
    Vec3 position;
    float radius = 0.5f;
    float height = 2.0f;      // capsule length, caps included
    Vec3 center;              // capsule centre relative to position
    float slopeLimit = 45;    // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;  // gap kept to surfaces
    int layer = 0;
    std::uint64_t userId = 0;
};

enum CollisionFlag : int { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class PhysicsCharacter {
public:
    // Moves by displacement as far as the world allows; returns CollisionFlag bits.
    int move(Vec3 displacement);
    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    int collisionFlags() const { return flags_; }

    Vec3 position() const;
    void setPosition(Vec3 position);  // teleports
    float slopeLimit() const { return desc_.slopeLimit; }
    void setSlopeLimit(float degrees) { desc_.slopeLimit = degrees; }
    float stepOffset() const { return desc_.stepOffset; }
    void setStepOffset(float offset) { desc_.stepOffset = offset; }
    PhysicsCollider& collider() const { return *collider_; }

private:
    friend class PhysicsWorld;
    PhysicsCharacter(PhysicsWorld& world, const CharacterDesc& desc);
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

    PhysicsWorld& world_;
    CharacterDesc desc_;
    PhysicsBody* body_ = nullptr;
    PhysicsCollider* collider_ = nullptr;
    int flags_ = 0;
};

}  // namespace hv
