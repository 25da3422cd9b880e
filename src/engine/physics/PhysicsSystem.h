#pragma once
// The engine's physics: one BulletWorld per Engine with the rigid bodies, colliders, wheels and
// character controllers of the loaded scenes. Each physics step it brings bodies and colliders
// in line with their transforms, advances the world, writes dynamic bodies' poses back to their
// transforms, then sends the step's trigger and collision messages. Which layers collide comes
// from the setting "physics.ignoreLayerCollisions": pairs of layers [a, b] whose colliders pass
// through each other (every other pair collides).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/bullet/BulletWorld.h"
#include "engine/physics/RaycastHit.h"

namespace hv {

class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;

class PhysicsSystem : public EngineSubsystem {
public:
    static constexpr const char* kIgnoredLayersSetting = "physics.ignoreLayerCollisions";

    PhysicsSystem();
    // Takes the layer matrix from the engine's settings; a bad entry is logged and left out.
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    // The running engine's (made on first use).
    static PhysicsSystem& current();

    BulletWorld& world() { return world_; }

    void step(double dt);
    void dispatchContacts();
    void physicsStep(double dt) override { step(dt); }
    void afterPhysicsStep() override { dispatchContacts(); }

    // Casts against the colliders, with colliders enabled since the last step already in.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, std::uint32_t layerMask,
                 bool queryTriggers);
    bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask, bool queryTriggers);

    // The collider component with this user id, while it is in the world.
    Collider* collider(std::uint64_t userId) const;

    // The rigid bodies in the world now: those enabled and active.
    std::size_t bodyCount() const { return bodies_.size(); }
    // Counts rigid bodies entering and leaving the world (see RigidbodyLookup).
    std::uint64_t bodiesVersion() const { return bodiesVersion_; }

    // Components join while enabled and active.
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    void add(WheelCollider& w);
    void remove(WheelCollider& w);
    // Called by colliders as they enter and leave the world.
    void linked(Collider& c, std::uint64_t userId);
    void unlinked(std::uint64_t userId);
    // Brings colliders that joined since the last step into the world.
    void linkPending();

private:
    void fill(const BulletRayHit& in, RaycastHit& out) const;
    void readLayerMatrix(Engine& engine);
    void send(const ContactEvent& e, bool toA);
    void compactColliders();

    BulletWorld world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;       // looked over before every step
    std::vector<Collider*> fixedColliders_;  // looked over only as they join (see Collider::setFixed)
    std::vector<Collider*> pending_;
    std::vector<WheelCollider*> wheels_;
    std::unordered_map<std::uint64_t, Collider*> byId_;
    std::uint64_t bodiesVersion_ = 0;
    std::size_t removedColliders_ = 0;  // emptied slots in colliders_ and fixedColliders_
};

}  // namespace hv
