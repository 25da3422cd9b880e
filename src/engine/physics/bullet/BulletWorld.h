#pragma once
// The Bullet side's physics scene: bodies, colliders, wheels and characters, stepped at a fixed
// rate, with contact messages after each step and ray casts between steps. Which of the 32 layers
// collide with which is kept here (every layer with every other until told otherwise) and handed to
// Bullet as broadphase groups and masks. Fast dynamic bodies sweep their motion each step so they
// cannot pass through thin walls.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/bullet/BulletBody.h"
#include "engine/physics/bullet/BulletCharacter.h"
#include "engine/physics/bullet/BulletCollider.h"
#include "engine/physics/bullet/BulletContacts.h"
#include "engine/physics/bullet/BulletWheel.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace hv {

constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct BulletRayHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    std::uint64_t colliderId = 0;  // the collider's user id
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity);

    // The layer matrix: whether colliders on layers a and b touch (both ways at once). Ray and
    // line casts go by their own layer masks instead.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    std::uint32_t layerMask(int layer) const;  // the layers that layer collides with

    // The world owns everything it creates; pointers stay valid until removed. Settings stay
    // their owner's and must outlive what is made from them.
    BulletBody* createBody(const BodySettings& settings, Vec3 position = {}, Quat rotation = {});
    // The body's colliders stay where they are as static colliders; its wheels go idle.
    void removeBody(BulletBody* body);
    BulletCollider* createCollider(const ColliderDesc& desc, const ColliderSettings& settings,
                                   BulletBody* body = nullptr);
    // Its contacts end without end messages.
    void removeCollider(BulletCollider* collider);
    BulletWheel* createWheel(BulletBody& body, const WheelSettings& settings, Vec3 localPosition,
                             std::uint64_t userId = 0);
    void removeWheel(BulletWheel* wheel);
    BulletCharacter* createCharacter(const CharacterShape& shape, const CharacterSettings& settings,
                                     const ColliderSettings& surface, Vec3 position, int layer = 0,
                                     std::uint64_t userId = 0);
    void removeCharacter(BulletCharacter* character);

    // One simulation step of dt seconds; then events() holds this step's contact messages.
    void step(float dt);
    const std::vector<ContactEvent>& events() const { return events_; }

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, BulletRayHit& hit,
                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;
    bool linecast(Vec3 from, Vec3 to, BulletRayHit& hit, std::uint32_t layerMask = kAllLayers,
                  bool hitTriggers = false) const;
    // A line cast that passes through the colliders of one body: what that body's own sensors see.
    bool linecastPast(const BulletBody& past, Vec3 from, Vec3 to, BulletRayHit& hit,
                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;

    std::size_t bodyCount() const { return bodies_.size(); }  // characters' bodies included

private:
    friend class BulletBody;
    friend class BulletCollider;
    friend class BulletWheel;
    friend class BulletCharacter;
    struct Bullet;
    static constexpr int kBodyTag = 1;      // btCollisionObject user index of a body
    static constexpr int kColliderTag = 2;  // ... of a collider's own object

    btDiscreteDynamicsWorld& dynamics() const;
    // A body enters or leaves the simulation with the layer filter of its solid colliders.
    void addToSimulation(BulletBody& b);
    void removeFromSimulation(BulletBody& b);
    // Puts an enabled collider into the simulation, or takes it out (silently: without end messages).
    void link(BulletCollider& c);
    void unlink(BulletCollider& c, bool silent);
    void place(BulletCollider& c);  // follows a changed pose
    // After a layer changed: the collider's (or its body's) pairs are found again under the matrix.
    void refilter(BulletCollider& c);
    void refilter(BulletBody& b);
    void wakeTouching(const BulletCollider& c);
    void collectContacts();
    bool castRay(Vec3 from, Vec3 to, std::uint32_t layerMask, bool hitTriggers, const BulletBody* ignore,
                 BulletRayHit& hit, BulletCollider** collider) const;
    // A wheel's ray from its body: the same answer as castRay ignoring the body (triggers never
    // hit), tested against what the broadphase holds about all the body's wheel rays this step.
    bool castWheelRay(BulletBody& body, Vec3 from, Vec3 to, std::uint32_t layerMask, BulletRayHit& hit,
                      BulletCollider** collider) const;
    // Sweeps a convex collider's shape from one centre to another: fraction of the way to the
    // first solid surface it runs into head-on, with the contact's normal and point; or false.
    bool sweep(const BulletCollider& shape, Vec3 from, Vec3 to, const BulletBody* ignore, float& fraction,
               Vec3& normal, Vec3& point) const;
    static BulletCollider* colliderOf(const btCollisionObject* object, int childIndex);

    std::unique_ptr<Bullet> bt_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<std::uint32_t, 32> layerMasks_;
    std::uint32_t nextSerial_ = 1;
    std::uint64_t steps_ = 0;  // steps begun, to tell one step's gathered wheel-ray candidates from the last's
    std::vector<std::unique_ptr<BulletBody>> bodies_;
    std::vector<std::unique_ptr<BulletCollider>> colliders_;  // in creation order; removed ones leave an empty slot
    std::size_t removedColliders_ = 0;
    std::vector<std::unique_ptr<BulletWheel>> wheels_;
    std::vector<std::unique_ptr<BulletCharacter>> characters_;
    BulletContacts contacts_;
    std::vector<ContactEvent> events_;
};

}  // namespace hv
