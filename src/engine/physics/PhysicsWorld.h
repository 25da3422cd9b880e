#pragma once
// The physics scene on Bullet: bodies, colliders, wheels and characters, stepped at a fixed rate,
// with contact messages after each step and ray casts between steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCharacter.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsWheel.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace hv {

constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct PhysicsRayHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    std::uint64_t colliderId = 0;  // the collider's user id
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity);

    // The world owns everything it creates; pointers stay valid until removed.
    PhysicsBody* createBody(const BodyDesc& desc);
    // The body's colliders stay where they are as static colliders; its wheels go idle.
    void removeBody(PhysicsBody* body);
    PhysicsCollider* createCollider(const ColliderDesc& desc, PhysicsBody* body = nullptr);
    // Its contacts end without end messages.
    void removeCollider(PhysicsCollider* collider);
    PhysicsWheel* createWheel(PhysicsBody& body, const WheelDesc& desc);
    void removeWheel(PhysicsWheel* wheel);
    PhysicsCharacter* createCharacter(const CharacterDesc& desc);
    void removeCharacter(PhysicsCharacter* character);

    // One simulation step of dt seconds; then events() holds this step's contact messages.
    void step(float dt);
    const std::vector<ContactEvent>& events() const { return events_; }

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsRayHit& hit,
                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;
    bool linecast(Vec3 from, Vec3 to, PhysicsRayHit& hit, std::uint32_t layerMask = kAllLayers,
                  bool hitTriggers = false) const;

    std::size_t bodyCount() const { return bodies_.size(); }  // characters' bodies included

private:
    friend class PhysicsBody;
    friend class PhysicsCollider;
    friend class PhysicsWheel;
    friend class PhysicsCharacter;
    struct Bullet;
    static constexpr int kBodyTag = 1;      // btCollisionObject user index of a body
    static constexpr int kColliderTag = 2;  // ... of a collider's own object

    btDiscreteDynamicsWorld& dynamics() const;
    // Puts an enabled collider into the simulation, or takes it out (silently: without end messages).
    void link(PhysicsCollider& c);
    void unlink(PhysicsCollider& c, bool silent);
    void place(PhysicsCollider& c);  // follows a changed pose
    void wakeTouching(const PhysicsCollider& c);
    void collectContacts();
    bool castRay(Vec3 from, Vec3 to, std::uint32_t layerMask, bool hitTriggers,
                 const PhysicsBody* ignore, PhysicsRayHit& hit, PhysicsCollider** collider) const;
    // Sweeps a convex collider's shape from one centre to another: fraction of the way to the
    // first solid surface it runs into head-on, with the contact's normal and point; or false.
    bool sweep(const PhysicsCollider& shape, Vec3 from, Vec3 to, const PhysicsBody* ignore,
               float& fraction, Vec3& normal, Vec3& point) const;
    static PhysicsCollider* colliderOf(const btCollisionObject* object, int childIndex);

    std::unique_ptr<Bullet> bt_;
    Vec3 gravity_{0, -9.81f, 0};
    std::uint32_t nextSerial_ = 1;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<std::unique_ptr<PhysicsCollider>> colliders_;
    std::vector<std::unique_ptr<PhysicsWheel>> wheels_;
    std::vector<std::unique_ptr<PhysicsCharacter>> characters_;
    ContactTracker contacts_;
    std::vector<ContactEvent> events_;
};

}  // namespace hv
