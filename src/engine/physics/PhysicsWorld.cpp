/*
 * Simulates the physics scene on a Bullet dynamics world and owns the bodies, colliders, wheels
 * and characters in it. A body's solid colliders become children of one compound shape, while its
 * triggers and the colliders without a body get a collision object of their own; link and unlink
 * keep up that split. User index and user pointer lead from a Bullet object back to the engine's.
 * A step readies the bodies, applies the wheels, advances Bullet and then turns its contact
 * manifolds into events. Casts and sweeps query the same Bullet world through callbacks that
 * decide which hits count.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <stdexcept>

#include "engine/physics/BulletMath.h"

namespace hv {

struct PhysicsWorld::Bullet {
    // The body an object belongs to (if any), and whether it only senses.
    struct Owner {
        const PhysicsBody* body = nullptr;
        bool trigger = false;
    };
    // Takes an object without the body tag for a collider's own, so tag and user pointer must be
    // set before it enters the world. A collider without a body gives a null body.
    static Owner ownerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyTag) return {static_cast<const PhysicsBody*>(o->getUserPointer()), false};
        auto* c = static_cast<const PhysicsCollider*>(o->getUserPointer());
        return {c->body(), c->trigger()};
    }

    // Pairs worth testing: never two static colliders, never a body with itself; triggers with
    // anything on a body; solids only when one of them is on a body that is not kinematic.
    struct Filter : btOverlapFilterCallback {
        // For example, a kinematic body's solid against a static collider gives false, but against
        // a static trigger it gives true.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            Owner a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            Owner b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (a.body == b.body) return false;  // also: both static
            if (a.trigger || b.trigger) return true;
            return (a.body && !a.body->kinematic()) || (b.body && !b.body->kinematic());
        }
    };

    // Bullet's test, minus its warning about kinematic-static pairs, which triggers rely on.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        // One awake object is enough, so a body's triggers, which link keeps from deactivating,
        // still meet sleeping bodies.
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return (a->isActive() || b->isActive()) && a->checkCollideWith(b) && b->checkCollideWith(a);
        }
    };

    // Closest hit that passes the layer mask and trigger choice, per collider of a compound.
    struct Ray : btCollisionWorld::RayResultCallback {
        // Bullet's default convex ray test misses large boxes; the GJK one is exact.
        Ray() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
        std::uint32_t mask = kAllLayers;
        bool triggers = false;
        const PhysicsBody* ignore = nullptr;
        // Stays null until a hit is accepted; castRay reads it as the sign of a hit.
        PhysicsCollider* collider = nullptr;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return !ignore || ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)).body != ignore;
        }
        // Bullet cuts the ray to the returned fraction, so a rejected hit returns the old limit
        // and the ray passes through. With triggers off, a trigger at 0.2 leaves the limit at 1, a
        // wall at 0.5 lowers it to 0.5, and a later hit at 0.7 is dropped.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            PhysicsCollider* c =
                colliderOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            // Bit n of the mask stands for layer n: with mask 8, layer 3 gives (8 >> 3) & 1 = 1
            // and passes. The shift is defined only for layers 0 to 31.
            if (!c || (c->trigger() && !triggers) || !((mask >> c->layer()) & 1u) ||
                r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            collider = c;
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };

    // First solid surface met head-on; surfaces only grazed or left behind do not block.
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        const PhysicsBody* ignore = nullptr;
        // Unit direction of travel, to be set before the cast: left at zero, every dot product is
        // 0 and nothing blocks.
        btVector3 dir{0, 0, 0};
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Owner o = ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return !o.trigger && (!ignore || o.body != ignore);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The zero test comes first because normalizing divides by the length. Moving along
            // +x, a wall with normal -x gives -1 and blocks; a floor with normal +y gives 0 and a
            // surface facing +x gives 1, so neither does.
            if (n.fuzzyZero() || n.normalized().dot(dir) > -1e-3f || r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            normal = n.normalized();
            point = r.m_hitPointLocal;  // in world space despite the name
            return r.m_hitFraction;
        }
    };

    // World pose of a collider that has an object of its own.
    static btTransform pose(const PhysicsCollider& c) {
        // On a body, the collider's pose is relative and follows the body's current transform.
        // Without one, center_ and rotation_ are already world values, which removeBody relies on
        // when it rewrites them.
        if (c.body_) return c.body_->rb_->getWorldTransform() * c.body_->childTransform(c);
        return toBt(c.center_, c.rotation_) * btTransform(btQuaternion::getIdentity(), toBt(c.shapeOffset_));
    }

    // Velocity of a point fixed to the collider's body: the linear part plus spin times offset
    // from the centre. A spin of 2 about z at a point 3 along x adds 6 along y. Colliders without
    // a body give zero.
    static Vec3 stepVelocityAt(const PhysicsCollider& c, Vec3 point) {
        const PhysicsBody* b = c.body_;
        if (!b) return {};
        return b->stepVelocity_ + cross(b->stepAngularVelocity_, point - b->stepCenter_);
    }

    // Declaration order matters: the dispatcher points to the config, and the world to the four
    // members above it. They must be built before it and, as members die in reverse order, outlive
    // it.
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
    // Installed before any object is added, so no pair is formed without passing the filter.
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(toBt(gravity_));
    // Bullet now refreshes bounds only for active objects, so code that moves or reshapes a
    // resting one must call updateSingleAabb itself, as link, unlink and place do.
    bt_->world.setForceUpdateAllAabbs(false);
}

// Everything leaves Bullet before it is freed. Solids on a body have no object_ and go with its
// rigid body. Bodies are freed before colliders because their compounds point to the colliders'
// shapes.
PhysicsWorld::~PhysicsWorld() {
    characters_.clear();
    wheels_.clear();
    for (auto& c : colliders_)
        if (c->object_) dynamics().removeCollisionObject(c->object_.get());
    for (auto& b : bodies_) dynamics().removeRigidBody(b->rb_.get());
    bodies_.clear();
    colliders_.clear();
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() const { return bt_->world; }

void PhysicsWorld::setGravity(Vec3 gravity) {
    gravity_ = gravity;
    bt_->world.setGravity(toBt(gravity));
    // Bullet passes a new gravity only to bodies that are awake; this loop covers the sleeping
    // ones too.
    for (auto& b : bodies_) b->applyMode();
}

PhysicsBody* PhysicsWorld::createBody(const BodyDesc& desc) {
    bodies_.push_back(std::unique_ptr<PhysicsBody>(new PhysicsBody(*this, desc)));
    return bodies_.back().get();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    for (auto& ch : characters_)
        if (ch->body_ == body) throw std::invalid_argument("physics: a character's body goes with removeCharacter");
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](auto& b) { return b.get() == body; });
    if (it == bodies_.end()) return;
    // Read once before the loop, so that all colliders are placed from the same pose although
    // unlink calls applyMode on the body in between.
    Vec3 p = body->position();
    Quat q = body->rotation();
    for (auto& c : colliders_) {
        if (c->body_ != body) continue;
        // Must come before the changes below, as unlink finds the collider in the body's lists
        // through body_. The pose then turns from body space to world space: with an unrotated
        // body at (10, 0, 0), a centre of (0, 1, 0) becomes (10, 1, 0), and link adds it as a
        // static object.
        unlink(*c, false);
        c->center_ = p + q * c->center_;
        c->rotation_ = (q * c->rotation_).normalized();
        c->body_ = nullptr;
        link(*c);
    }
    // The wheels stay owned, and pointers to them valid, until removeWheel; only their link to the
    // dying body is cut.
    for (auto& w : wheels_)
        if (w->body_ == body) w->body_ = nullptr;
    dynamics().removeRigidBody(body->rb_.get());
    bodies_.erase(it);
}

PhysicsCollider* PhysicsWorld::createCollider(const ColliderDesc& desc, PhysicsBody* body) {
    colliders_.push_back(std::unique_ptr<PhysicsCollider>(new PhysicsCollider(*this, desc, body, nextSerial_++)));
    PhysicsCollider* c = colliders_.back().get();
    link(*c);
    return c;
}

void PhysicsWorld::removeCollider(PhysicsCollider* collider) {
    for (auto& ch : characters_)
        if (ch->collider_ == collider)
            throw std::invalid_argument("physics: a character's collider goes with removeCharacter");
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](auto& c) { return c.get() == collider; });
    if (it == colliders_.end()) return;
    // Silent, so that contacts_ forgets the collider before it is freed.
    unlink(*collider, true);
    colliders_.erase(it);
}

PhysicsWheel* PhysicsWorld::createWheel(PhysicsBody& body, const WheelDesc& desc) {
    // The constructor is private to PhysicsWheel and its friends, so make_unique could not call
    // it.
    wheels_.push_back(std::unique_ptr<PhysicsWheel>(new PhysicsWheel(*this, body, desc)));
    return wheels_.back().get();
}

void PhysicsWorld::removeWheel(PhysicsWheel* wheel) {
    std::erase_if(wheels_, [&](auto& w) { return w.get() == wheel; });
}

PhysicsCharacter* PhysicsWorld::createCharacter(const CharacterDesc& desc) {
    characters_.push_back(std::unique_ptr<PhysicsCharacter>(new PhysicsCharacter(*this, desc)));
    return characters_.back().get();
}

void PhysicsWorld::removeCharacter(PhysicsCharacter* character) {
    auto it = std::find_if(characters_.begin(), characters_.end(), [&](auto& c) { return c.get() == character; });
    if (it == characters_.end()) return;
    // Taken off the list first, because removeCollider and removeBody throw for parts of a listed
    // character; the local pointer keeps it alive meanwhile.
    std::unique_ptr<PhysicsCharacter> gone = std::move(*it);
    characters_.erase(it);
    // Before the body, since removeBody would otherwise leave the collider behind as a static one.
    removeCollider(gone->collider_);
    removeBody(gone->body_);
}

void PhysicsWorld::link(PhysicsCollider& c) {
    if (c.linked_ || !c.enabled_) return;
    PhysicsBody* b = c.body_;
    if (b && !c.trigger_) {
        b->shape_->addChildShape(b->childTransform(c), c.btShape_.get());
        // solids_ must keep the order of the compound's children: colliderOf uses Bullet's child
        // index directly as an index into it.
        b->solids_.push_back(&c);
        // The rigid body has a single friction and bounciness, so the first solid sets them:
        // adding solids with friction 0.2 and then 0.9 leaves 0.2.
        if (b->solids_.size() == 1) {
            b->rb_->setFriction(c.friction_);
            b->rb_->setRestitution(c.bounciness_);
        }
        b->applyMode();
        dynamics().updateSingleAabb(b->rb_.get());
    } else {
        c.object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object_;
        o.setCollisionShape(c.btShape_.get());
        // Pointer, tag, flags and pose are all set before the object is added, because adding it
        // computes its bounds and can already run the filter on new pairs.
        o.setUserPointer(&c);
        o.setUserIndex(kColliderTag);
        o.setFriction(c.friction_);
        o.setRestitution(c.bounciness_);
        o.setCollisionFlags((b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                            (c.trigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Static objects rest; a body's triggers stay awake so they sense while the body sleeps.
        o.forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o.setWorldTransform(Bullet::pose(c));
        // Group and mask do not decide the pairs here, as the installed filter callback takes the
        // place of Bullet's own test.
        dynamics().addCollisionObject(&o, 1, -1);
        if (b) b->triggers_.push_back(&c);
    }
    c.linked_ = true;
    if (b) b->wakeUp();
}

void PhysicsWorld::unlink(PhysicsCollider& c, bool silent) {
    if (!c.linked_) return;
    // Has to run before forget, which drops the contacts that wakeTouching looks up.
    wakeTouching(c);
    if (silent) contacts_.forget(c);
    PhysicsBody* b = c.body_;
    if (c.object_) {
        dynamics().removeCollisionObject(c.object_.get());
        c.object_.reset();
        if (b) std::erase(b->triggers_, &c);
    } else if (b) {
        // Bullet moves the last child into the freed slot; the list follows suit.
        auto it = std::find(b->solids_.begin(), b->solids_.end(), &c);
        // With solids [A, B, C], removing A moves C into slot 0 on both sides and leaves [C, B],
        // so child indices and list still agree.
        b->shape_->removeChildShapeByIndex(int(it - b->solids_.begin()));
        *it = b->solids_.back();
        b->solids_.pop_back();
        // Removing a child does not shrink the compound's bounds by itself.
        b->shape_->recalculateLocalAabb();
        b->applyMode();
        dynamics().updateSingleAabb(b->rb_.get());
    }
    c.linked_ = false;
    if (b) b->wakeUp();
}

void PhysicsWorld::place(PhysicsCollider& c) {
    if (!c.linked_) return;
    if (c.object_) {
        c.object_->setWorldTransform(Bullet::pose(c));
        dynamics().updateSingleAabb(c.object_.get());
        // A body asleep on a static collider would otherwise stay hanging where the collider used
        // to be.
        if (!c.body_) wakeTouching(c);
    } else if (c.body_) {
        c.body_->updateChild(c);
    }
}

void PhysicsWorld::wakeTouching(const PhysicsCollider& c) {
    for (const PhysicsCollider* other : contacts_.touching(c))
        if (other->body_) other->body_->wakeUp();
}

// A collider's own object ignores the child index. For a body, an index out of range such as -1 is
// resolved only if there is a single solid; with several the result is null, and callers drop the
// hit.
PhysicsCollider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderTag) return static_cast<PhysicsCollider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<PhysicsBody*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < int(b->solids_.size())) return b->solids_[std::size_t(childIndex)];
    return b->solids_.size() == 1 ? b->solids_[0] : nullptr;
}

void PhysicsWorld::step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0)) throw std::invalid_argument("physics: step needs a positive time step");
    for (auto& b : bodies_) b->beforeStep(dt);
    for (auto& w : wheels_) {
        // Wheels sharing this one's body, itself included: each wheel of a four-wheeled car gets
        // 4.
        int n = int(std::count_if(wheels_.begin(), wheels_.end(), [&](auto& o) { return o->body_ == w->body_; }));
        w->update(dt, n);
    }
    // With zero substeps Bullet takes exactly one step of dt, rather than saving up time and
    // interpolating between fixed steps.
    bt_->world.stepSimulation(dt, 0, dt);
    for (auto& b : bodies_)
        if (b->rb_->isActive()) b->afterMove();
    collectContacts();
}

void PhysicsWorld::collectContacts() {
    btDispatcher* d = bt_->world.getDispatcher();
    // Bullet keeps one manifold per pair of objects, and a body is one object, so each point's
    // child index is needed to tell which colliders met.
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            PhysicsCollider* x = colliderOf(m->getBody0(), pt.m_index0);
            PhysicsCollider* y = colliderOf(m->getBody1(), pt.m_index1);
            if (!x || !y) continue;
            if (x->trigger_ || y->trigger_) {
                // Triggers want true overlap, not Bullet's near-contact margin.
                if (pt.getDistance() <= 0) contacts_.add(ContactKind::Trigger, *x, *y, nullptr, {});
                continue;
            }
            // Midway between the two surfaces, which lie apart when they overlap or have a small
            // gap. The velocity passed on is x relative to y at this point.
            Vec3 p = toHv((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            ContactPoint cp{p, toHv(pt.m_normalWorldOnB), pt.getDistance()};
            contacts_.add(ContactKind::Collision, *x, *y, &cp,
                          Bullet::stepVelocityAt(*x, p) - Bullet::stepVelocityAt(*y, p));
        }
    }
    contacts_.finish(events_);
}

bool PhysicsWorld::castRay(Vec3 from, Vec3 to, std::uint32_t layerMask, bool hitTriggers,
                           const PhysicsBody* ignore, PhysicsRayHit& hit, PhysicsCollider** collider) const {
    // A ray without length has no direction to normalize.
    if ((to - from).sqrLength() == 0) return false;
    Bullet::Ray ray;
    ray.mask = layerMask;
    ray.triggers = hitTriggers;
    ray.ignore = ignore;
    bt_->world.rayTest(toBt(from), toBt(to), ray);
    if (!ray.collider) return false;
    // Fraction of the way from start to end: 0.25 on a ray of length 10 gives a distance of 2.5.
    // On a miss, hit is left untouched.
    float f = ray.m_closestHitFraction;
    hit.point = lerp(from, to, f);
    hit.normal = toHv(ray.normal.normalized());
    hit.distance = f * distance(from, to);
    hit.colliderId = ray.collider->userId_;
    if (collider) *collider = ray.collider;
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsRayHit& hit,
                           std::uint32_t layerMask, bool hitTriggers) const {
    Vec3 dir = direction.normalized();
    // The negated comparison also turns away a NaN distance.
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    // Bullet needs finite ends; an unlimited ray stops far past any level.
    float reach = std::min(maxDistance, 1.0e5f);
    return castRay(origin, origin + dir * reach, layerMask, hitTriggers, nullptr, hit, nullptr);
}

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, PhysicsRayHit& hit, std::uint32_t layerMask,
                            bool hitTriggers) const {
    return castRay(from, to, layerMask, hitTriggers, nullptr, hit, nullptr);
}

bool PhysicsWorld::sweep(const PhysicsCollider& shape, Vec3 from, Vec3 to, const PhysicsBody* ignore,
                         float& fraction, Vec3& normal, Vec3& point) const {
    Bullet::Sweep sweep;
    sweep.ignore = ignore;
    sweep.dir = toBt((to - from).normalized());
    // The same rotation serves both ends, so the shape slides without turning.
    Quat q = shape.worldRotation();
    // The cast is unchecked, so callers must pass a collider whose Bullet shape is convex.
    bt_->world.convexSweepTest(static_cast<const btConvexShape*>(shape.btShape_.get()), toBt(from, q),
                               toBt(to, q), sweep);
    if (!sweep.hasHit()) return false;
    fraction = sweep.m_closestHitFraction;
    normal = toHv(sweep.normal);
    point = toHv(sweep.point);
    return true;
}

}  // namespace hv
