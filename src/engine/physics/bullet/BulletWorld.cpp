#include "engine/physics/bullet/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/BulletRayCandidates.h"

namespace hv {
namespace {

// Contacts a sweep may start in without counting: Bullet's own allowance for its swept spheres.
constexpr btScalar kAllowedSweepPenetration = 0.04f;
// How far past a body's wheel rays their broadphase query reaches, for rounding in the ray tests.
constexpr btScalar kWheelRaysPad = 0.01f;

std::uint32_t layerBit(int layer) { return 1u << layer; }

Vec3 lowest(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 highest(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

void checkLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("physics: layer " + std::to_string(layer) + " is outside 0..31");
}

}  // namespace

struct BulletWorld::Bullet {
    // The body an object belongs to (if any), and whether it only senses.
    struct Owner {
        const BulletBody* body = nullptr;
        bool trigger = false;
    };
    static Owner ownerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyTag) return {static_cast<const BulletBody*>(o->getUserPointer()), false};
        auto* c = static_cast<const BulletCollider*>(o->getUserPointer());
        return {c->body(), c->trigger()};
    }

    static bool filtersMatch(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }

    // Pairs worth testing: layers the matrix lets touch; never two static colliders, never a body
    // with itself; triggers with anything on a body; solids only when one of them is on a body
    // that is not kinematic.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!filtersMatch(p0, p1)) return false;
            Owner a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            Owner b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (a.body == b.body) return false;  // also: both static
            if (a.trigger || b.trigger) return true;
            return (a.body && !a.body->kinematic()) || (b.body && !b.body->kinematic());
        }
    };

    // A body's solid colliders share one broadphase entry; the layer matrix between each of them
    // and what it meets is checked here, shape by shape.
    static bool shapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
        auto* ca = static_cast<const BulletCollider*>(a->getUserPointer());
        auto* cb = static_cast<const BulletCollider*>(b->getUserPointer());
        return !ca || !cb || ca->world_.layersCollide(ca->layer(), cb->layer());
    }

    // Every new contact point takes the two colliders' own surfaces, also on bodies made of several.
    static bool combineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                                const btCollisionObjectWrapper* w1, int, int index1) {
        const BulletCollider* a = colliderOf(w0->getCollisionObject(), index0);
        const BulletCollider* b = colliderOf(w1->getCollisionObject(), index1);
        if (!a || !b) return false;
        point.m_combinedFriction = std::clamp(a->settings().friction * b->settings().friction, -10.0f, 10.0f);
        point.m_combinedRestitution = a->settings().bounciness * b->settings().bounciness;
        return true;
    }

    // Bullet's test, minus its warning about kinematic-static pairs, which triggers rely on.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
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
        const BulletBody* ignore = nullptr;
        BulletCollider* collider = nullptr;
        btVector3 normal{0, 0, 0};
        btVector3 from{0, 0, 0}, to{0, 0, 0};
        // Bullet's exact test of a ray against a box costs thousands of steps, and a wheel's ray
        // meets the big ground slab under a track at every step although the road above it is
        // nearer. So boxes wait until everything else has been tested, and are tested only where
        // the segment enters the box (grown by kBoxRayPad) no farther than the nearest hit so far:
        // the exact test stops within a millimetre of a surface, so a box it skips could not have
        // been nearer, and the answer is the same.
        static constexpr int kDeferredBoxes = 8;
        static constexpr btScalar kBoxRayPad = 0.005f;
        mutable std::array<btCollisionObject*, kDeferredBoxes> boxes{};
        mutable int deferred = 0;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() != kColliderTag) return !ignore || ownerOf(o).body != ignore;
            // An object of one collider: what addSingleResult would turn away is not tested at all.
            auto* c = static_cast<const BulletCollider*>(o->getUserPointer());
            if ((c->trigger() && !triggers) || !((mask >> c->layer()) & 1u)) return false;
            if (ignore && c->body() == ignore) return false;
            if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE || deferred == kDeferredBoxes) return true;
            boxes[std::size_t(deferred++)] = o;
            return false;
        }
        // The deferred boxes, in the order the broadphase met them.
        void testDeferredBoxes() {
            btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
            rayFrom.setOrigin(from);
            rayTo.setOrigin(to);
            for (int i = 0; i < deferred && m_closestHitFraction > 0; ++i) {
                btCollisionObject* o = boxes[std::size_t(i)];
                if (boxEntry(*o) > m_closestHitFraction) continue;
                btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), *this);
            }
        }
        // Fraction of the segment where it enters the box grown by kBoxRayPad; above 1 when it misses.
        btScalar boxEntry(const btCollisionObject& o) const {
            const btTransform& t = o.getWorldTransform();
            btVector3 half = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
            btVector3 a = t.invXform(from), d = t.invXform(to) - a;
            btScalar t0 = 0, t1 = 1;
            for (int i = 0; i < 3; ++i) {
                btScalar lo = -half[i] - kBoxRayPad, hi = half[i] + kBoxRayPad;
                if (std::fabs(d[i]) < btScalar(1e-9)) {
                    if (a[i] < lo || a[i] > hi) return 2;
                    continue;
                }
                btScalar u0 = (lo - a[i]) / d[i], u1 = (hi - a[i]) / d[i];
                if (u0 > u1) std::swap(u0, u1);
                t0 = std::max(t0, u0);
                t1 = std::min(t1, u1);
                if (t0 > t1) return 2;
            }
            return t0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            BulletCollider* c =
                colliderOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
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

    // First solid surface met head-on by a swept shape whose layers may touch it; surfaces only
    // grazed or left behind do not block.
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        const BulletBody* ignore = nullptr;
        std::uint32_t mask = kAllLayers;
        btVector3 motion{0, 0, 0};  // the whole sweep
        btScalar allowed = 1e-3f;   // how far into a surface the sweep may already go
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(std::uint32_t(proxy->m_collisionFilterGroup) & mask)) return false;
            Owner o = ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return !o.trigger && (!ignore || o.body != ignore);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const BulletCollider* c = colliderOf(r.m_hitCollisionObject,
                                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (c && !((mask >> c->layer()) & 1u)) return m_closestHitFraction;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.fuzzyZero() || n.normalized().dot(motion) >= -allowed || r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            normal = n.normalized();
            point = r.m_hitPointLocal;  // in world space despite the name
            return r.m_hitFraction;
        }
    };

    // Bullet's own motion clamping skips bodies whose shape is not convex, and every body here is
    // a compound. This pass does the same for them: a dynamic body that would move farther in a
    // step than its swept sphere's radius sweeps that sphere first and stops where it would hit.
    struct Dynamics : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

        void integrateTransforms(btScalar dt) override {
            btTransform predicted;
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody* rb = m_nonStaticRigidBodies[i];
                rb->setHitFraction(1);
                if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
                rb->predictIntegratedTransform(dt, predicted);
                if (rb->getUserIndex() == kBodyTag && getDispatchInfo().m_useContinuous) {
                    btScalar f = timeOfImpact(*static_cast<const BulletBody*>(rb->getUserPointer()), predicted);
                    if (f < 1) rb->predictIntegratedTransform(dt * f, predicted);
                }
                rb->proceedToTransform(predicted);
            }
        }

        // Fraction of the step's motion the body may make before its swept sphere meets a solid
        // surface head-on; 1 when nothing is in the way or the body moves too little to need it.
        btScalar timeOfImpact(const BulletBody& body, const btTransform& to) {
            const btRigidBody& rb = *body.rb_;
            btScalar radius = rb.getCcdSweptSphereRadius();
            if (!(radius > 0)) return 1;
            btVector3 lo, hi;
            body.shape_->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 centre = (lo + hi) * 0.5f;
            btVector3 from = rb.getWorldTransform() * centre, end = to * centre;
            if ((end - from).length2() <= rb.getCcdSquareMotionThreshold()) return 1;
            btSphereShape sphere(radius);
            Sweep sweep;
            sweep.ignore = &body;
            sweep.mask = std::uint32_t(rb.getBroadphaseHandle()->m_collisionFilterMask);
            sweep.motion = end - from;
            sweep.allowed = kAllowedSweepPenetration;
            convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), end), sweep);
            return sweep.hasHit() ? sweep.m_closestHitFraction : btScalar(1);
        }
    };

    // World pose of a collider that has an object of its own.
    static btTransform pose(const BulletCollider& c) {
        if (c.body_) return c.body_->rb_->getWorldTransform() * c.body_->childTransform(c);
        return toBt(c.center_, c.rotation_) * btTransform(btQuaternion::getIdentity(), toBt(c.shapeOffset_));
    }

    // A ray's nearest hit as the world reports it.
    static bool answer(const Ray& ray, Vec3 from, Vec3 to, BulletRayHit& hit, BulletCollider** collider) {
        if (!ray.collider) return false;
        float f = ray.m_closestHitFraction;
        hit.point = lerp(from, to, f);
        hit.normal = toHv(ray.normal.normalized());
        hit.distance = f * distance(from, to);
        hit.colliderId = ray.collider->userId_;
        if (collider) *collider = ray.collider;
        return true;
    }

    static Vec3 stepVelocityAt(const BulletCollider& c, Vec3 point) {
        const BulletBody* b = c.body_;
        if (!b) return {};
        return b->stepVelocity_ + cross(b->stepAngularVelocity_, point - b->stepCenter_);
    }

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Dynamics world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
};

BulletWorld::BulletWorld() : bt_(std::make_unique<Bullet>()) {
    layerMasks_.fill(kAllLayers);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(toBt(gravity_));
    bt_->world.setForceUpdateAllAabbs(false);
    // Bullet takes these hooks for the whole program; they find each collider's world themselves.
    gContactAddedCallback = &Bullet::combineSurfaces;
    gCompoundChildShapePairCallback = &Bullet::shapesCollide;
    gCompoundCompoundChildShapePairCallback = &Bullet::shapesCollide;
}

BulletWorld::~BulletWorld() {
    characters_.clear();
    wheels_.clear();
    for (auto& c : colliders_)
        if (c && c->object_) dynamics().removeCollisionObject(c->object_.get());
    for (auto& b : bodies_) dynamics().removeRigidBody(b->rb_.get());
    bodies_.clear();
    colliders_.clear();
}

btDiscreteDynamicsWorld& BulletWorld::dynamics() const { return bt_->world; }

void BulletWorld::setGravity(Vec3 gravity) {
    gravity_ = gravity;
    bt_->world.setGravity(toBt(gravity));
    for (auto& b : bodies_) b->applyMode();
}

bool BulletWorld::layersCollide(int a, int b) const {
    checkLayer(a);
    checkLayer(b);
    return (layerMasks_[std::size_t(a)] & layerBit(b)) != 0;
}

std::uint32_t BulletWorld::layerMask(int layer) const {
    checkLayer(layer);
    return layerMasks_[std::size_t(layer)];
}

void BulletWorld::setLayersCollide(int a, int b, bool collide) {
    checkLayer(a);
    checkLayer(b);
    if (layersCollide(a, b) == collide) return;
    auto set = [&](int x, int y) {
        std::uint32_t& m = layerMasks_[std::size_t(x)];
        m = collide ? (m | layerBit(y)) : (m & ~layerBit(y));
    };
    set(a, b);
    set(b, a);
    // Bodies at rest wake to fall through what they may now pass, or to meet what they may not.
    for (auto& body : bodies_) {
        refilter(*body);
        body->wakeUp();
    }
    for (auto& c : colliders_)
        if (c && c->object_) refilter(*c);
}

namespace {

// The broadphase group and mask of a body: the union of its solid colliders' layers.
template <class Solids, class MaskOf>
std::pair<int, int> bodyFilter(const Solids& solids, MaskOf maskOf) {
    std::uint32_t group = 0, mask = 0;
    for (const BulletCollider* c : solids) {
        group |= layerBit(c->layer());
        mask |= maskOf(c->layer());
    }
    return {int(group), int(mask)};
}

}  // namespace

void BulletWorld::addToSimulation(BulletBody& b) {
    auto [group, mask] = bodyFilter(b.solids_, [&](int l) { return layerMask(l); });
    dynamics().addRigidBody(b.rb_.get(), group, mask);
}

void BulletWorld::removeFromSimulation(BulletBody& b) { dynamics().removeRigidBody(b.rb_.get()); }

void BulletWorld::refilter(BulletBody& b) {
    auto [group, mask] = bodyFilter(b.solids_, [&](int l) { return layerMask(l); });
    const btBroadphaseProxy* p = b.rb_->getBroadphaseHandle();
    if (p && p->m_collisionFilterGroup == group && p->m_collisionFilterMask == mask) return;
    // Re-adding finds its pairs again under the new filter.
    removeFromSimulation(b);
    dynamics().addRigidBody(b.rb_.get(), group, mask);
    b.wakeUp();
}

void BulletWorld::refilter(BulletCollider& c) {
    if (!c.linked_) return;
    if (!c.object_) {
        if (c.body_) refilter(*c.body_);
        return;
    }
    int group = int(layerBit(c.layer_)), mask = int(layerMask(c.layer_));
    const btBroadphaseProxy* p = c.object_->getBroadphaseHandle();
    if (p && p->m_collisionFilterGroup == group && p->m_collisionFilterMask == mask) return;
    wakeTouching(c);
    dynamics().removeCollisionObject(c.object_.get());
    dynamics().addCollisionObject(c.object_.get(), group, mask);
}

BulletBody* BulletWorld::createBody(const BodySettings& settings, Vec3 position, Quat rotation) {
    bodies_.push_back(std::unique_ptr<BulletBody>(new BulletBody(*this, settings, position, rotation)));
    return bodies_.back().get();
}

void BulletWorld::removeBody(BulletBody* body) {
    for (auto& ch : characters_)
        if (ch->body_ == body) throw std::invalid_argument("physics: a character's body goes with removeCharacter");
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](auto& b) { return b.get() == body; });
    if (it == bodies_.end()) return;
    Vec3 p = body->position();
    Quat q = body->rotation();
    for (auto& c : colliders_) {
        if (!c || c->body_ != body) continue;
        unlink(*c, false);
        c->center_ = p + q * c->center_;
        c->rotation_ = (q * c->rotation_).normalized();
        c->body_ = nullptr;
        link(*c);
    }
    for (auto& w : wheels_)
        if (w->body_ == body) w->body_ = nullptr;
    removeFromSimulation(*body);
    bodies_.erase(it);
}

BulletCollider* BulletWorld::createCollider(const ColliderDesc& desc, const ColliderSettings& settings,
                                            BulletBody* body) {
    colliders_.push_back(
        std::unique_ptr<BulletCollider>(new BulletCollider(*this, desc, settings, body, nextSerial_++)));
    BulletCollider* c = colliders_.back().get();
    c->slot_ = colliders_.size() - 1;
    link(*c);
    return c;
}

void BulletWorld::removeCollider(BulletCollider* collider) {
    for (auto& ch : characters_)
        if (ch->collider_ == collider)
            throw std::invalid_argument("physics: a character's collider goes with removeCharacter");
    // The slot is emptied and the list closed up once half of it is empty, in order: taking a
    // whole scene out stays linear.
    const std::size_t slot = collider ? collider->slot_ : colliders_.size();
    if (slot >= colliders_.size() || colliders_[slot].get() != collider) return;
    unlink(*collider, true);
    colliders_[slot].reset();
    if (++removedColliders_ * 2 > colliders_.size()) {
        std::erase(colliders_, nullptr);
        for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
        removedColliders_ = 0;
    }
}

BulletWheel* BulletWorld::createWheel(BulletBody& body, const WheelSettings& settings, Vec3 localPosition,
                                      std::uint64_t userId) {
    wheels_.push_back(std::unique_ptr<BulletWheel>(new BulletWheel(*this, body, settings, localPosition, userId)));
    return wheels_.back().get();
}

void BulletWorld::removeWheel(BulletWheel* wheel) {
    std::erase_if(wheels_, [&](auto& w) { return w.get() == wheel; });
}

BulletCharacter* BulletWorld::createCharacter(const CharacterShape& shape, const CharacterSettings& settings,
                                              const ColliderSettings& surface, Vec3 position, int layer,
                                              std::uint64_t userId) {
    characters_.push_back(std::unique_ptr<BulletCharacter>(
        new BulletCharacter(*this, shape, settings, surface, position, layer, userId)));
    return characters_.back().get();
}

void BulletWorld::removeCharacter(BulletCharacter* character) {
    auto it = std::find_if(characters_.begin(), characters_.end(), [&](auto& c) { return c.get() == character; });
    if (it == characters_.end()) return;
    std::unique_ptr<BulletCharacter> gone = std::move(*it);
    characters_.erase(it);
    removeCollider(gone->collider_);
    removeBody(gone->body_);
}

void BulletWorld::link(BulletCollider& c) {
    if (c.linked_ || !c.enabled_) return;
    BulletBody* b = c.body_;
    bool trigger = c.settings_.isTrigger;
    if (b && !trigger) {
        b->shape_->addChildShape(b->childTransform(c), c.btShape_.get());
        b->solids_.push_back(&c);
        c.linked_ = true;
        b->applyMode();
        b->applyShape();
        refilter(*b);
        dynamics().updateSingleAabb(b->rb_.get());
    } else {
        c.object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object_;
        o.setCollisionShape(c.btShape_.get());
        o.setUserPointer(&c);
        o.setUserIndex(kColliderTag);
        o.setCollisionFlags((b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0) |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // Static objects rest; a body's triggers stay awake so they sense while the body sleeps.
        o.forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o.setWorldTransform(Bullet::pose(c));
        dynamics().addCollisionObject(&o, int(layerBit(c.layer_)), int(layerMask(c.layer_)));
        if (b) b->triggers_.push_back(&c);
        c.linked_ = true;
    }
    if (b) b->wakeUp();
}

void BulletWorld::unlink(BulletCollider& c, bool silent) {
    if (!c.linked_) return;
    wakeTouching(c);
    if (silent) contacts_.forget(c);
    BulletBody* b = c.body_;
    c.linked_ = false;
    if (c.object_) {
        dynamics().removeCollisionObject(c.object_.get());
        c.object_.reset();
        if (b) std::erase(b->triggers_, &c);
    } else if (b) {
        // Bullet moves the last child into the freed slot; the list follows suit.
        auto it = std::find(b->solids_.begin(), b->solids_.end(), &c);
        b->shape_->removeChildShapeByIndex(int(it - b->solids_.begin()));
        *it = b->solids_.back();
        b->solids_.pop_back();
        b->shape_->recalculateLocalAabb();
        b->applyMode();
        b->applyShape();
        refilter(*b);
        dynamics().updateSingleAabb(b->rb_.get());
    }
    if (b) b->wakeUp();
}

void BulletWorld::place(BulletCollider& c) {
    if (!c.linked_) return;
    if (c.object_) {
        c.object_->setWorldTransform(Bullet::pose(c));
        dynamics().updateSingleAabb(c.object_.get());
        if (!c.body_) wakeTouching(c);
    } else if (c.body_) {
        c.body_->updateChild(c);
    }
}

void BulletWorld::wakeTouching(const BulletCollider& c) {
    for (const BulletCollider* other : contacts_.touching(c))
        if (other->body_) other->body_->wakeUp();
}

BulletCollider* BulletWorld::colliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kColliderTag) return static_cast<BulletCollider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<BulletBody*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < int(b->solids_.size())) return b->solids_[std::size_t(childIndex)];
    return b->solids_.size() == 1 ? b->solids_[0] : nullptr;
}

void BulletWorld::step(float dt) {
    if (!(dt > 0)) throw std::invalid_argument("physics: step needs a positive time step");
    for (auto& b : bodies_) b->beforeStep(dt);
    // Each wheel shares its body's weight with the body's other wheels: counted in one pass,
    // which also bounds the body's wheel rays for their one broadphase query.
    ++steps_;
    for (auto& w : wheels_)
        if (w->body_) {
            w->body_->wheelsThisStep_ = 0;
            w->body_->wheelRaysLo_ = Vec3::one() * std::numeric_limits<float>::max();
            w->body_->wheelRaysHi_ = -w->body_->wheelRaysLo_;
        }
    for (auto& w : wheels_) {
        BulletBody* b = w->body_;
        if (!b) continue;
        ++b->wheelsThisStep_;
        Vec3 top, bottom;
        w->rayEnds(top, bottom);
        b->wheelRaysLo_ = lowest(b->wheelRaysLo_, lowest(top, bottom));
        b->wheelRaysHi_ = highest(b->wheelRaysHi_, highest(top, bottom));
    }
    for (auto& w : wheels_) w->update(dt, w->body_ ? w->body_->wheelsThisStep_ : 0);
    bt_->world.stepSimulation(dt, 0, dt);
    for (auto& b : bodies_)
        if (b->rb_->isActive()) b->afterMove();
    collectContacts();
}

void BulletWorld::collectContacts() {
    btDispatcher* d = bt_->world.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            BulletCollider* x = colliderOf(m->getBody0(), pt.m_index0);
            BulletCollider* y = colliderOf(m->getBody1(), pt.m_index1);
            if (!x || !y) continue;
            if (x->trigger() || y->trigger()) {
                // Triggers want true overlap, not Bullet's near-contact margin.
                if (pt.getDistance() <= 0) contacts_.add(ContactKind::Trigger, *x, *y, nullptr, {});
                continue;
            }
            Vec3 p = toHv((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            ContactPoint cp{p, toHv(pt.m_normalWorldOnB), pt.getDistance()};
            contacts_.add(ContactKind::Collision, *x, *y, &cp,
                          Bullet::stepVelocityAt(*x, p) - Bullet::stepVelocityAt(*y, p));
        }
    }
    contacts_.finish(events_);
}

bool BulletWorld::castRay(Vec3 from, Vec3 to, std::uint32_t layerMask, bool hitTriggers, const BulletBody* ignore,
                          BulletRayHit& hit, BulletCollider** collider) const {
    if ((to - from).sqrLength() == 0) return false;
    Bullet::Ray ray;
    ray.mask = layerMask;
    ray.triggers = hitTriggers;
    ray.ignore = ignore;
    ray.from = toBt(from);
    ray.to = toBt(to);
    bt_->world.rayTest(ray.from, ray.to, ray);
    ray.testDeferredBoxes();
    return Bullet::answer(ray, from, to, hit, collider);
}

bool BulletWorld::castWheelRay(BulletBody& body, Vec3 from, Vec3 to, std::uint32_t layerMask, BulletRayHit& hit,
                               BulletCollider** collider) const {
    if ((to - from).sqrLength() == 0) return false;
    if (!body.ground_) body.ground_ = std::make_unique<BulletRayCandidates>();
    BulletRayCandidates& candidates = *body.ground_;
    if (body.groundStep_ != steps_) {
        candidates.gather(bt_->broadphase, toBt(body.wheelRaysLo_), toBt(body.wheelRaysHi_), kWheelRaysPad);
        body.groundStep_ = steps_;
    }
    Bullet::Ray ray;
    ray.mask = layerMask;
    ray.ignore = &body;
    ray.from = toBt(from);
    ray.to = toBt(to);
    // A ray outside the box (a wheel moved since) takes the whole walk.
    if (!candidates.covers(ray.from, ray.to)) return castRay(from, to, layerMask, false, &body, hit, collider);
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(ray.from);
    rayTo.setOrigin(ray.to);
    // What Bullet's broadphase walk does with each entry the ray meets; a mesh's triangles come
    // from the leaves of its tree gathered with the entries.
    candidates.forEachOnRay(ray.from, ray.to, [&](btBroadphaseProxy* proxy, BulletRayCandidates::MeshLeaves leaves) {
        if (ray.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!ray.needsCollision(o->getBroadphaseHandle())) return true;
        if (leaves.first) BulletRayCandidates::rayTestMesh(rayFrom, rayTo, *o, leaves, ray);
        else btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), ray);
        return true;
    });
    ray.testDeferredBoxes();
    return Bullet::answer(ray, from, to, hit, collider);
}

bool BulletWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, BulletRayHit& hit,
                          std::uint32_t layerMask, bool hitTriggers) const {
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
    // Bullet needs finite ends; an unlimited ray stops far past any level.
    float reach = std::min(maxDistance, 1.0e5f);
    return castRay(origin, origin + dir * reach, layerMask, hitTriggers, nullptr, hit, nullptr);
}

bool BulletWorld::linecast(Vec3 from, Vec3 to, BulletRayHit& hit, std::uint32_t layerMask,
                           bool hitTriggers) const {
    return castRay(from, to, layerMask, hitTriggers, nullptr, hit, nullptr);
}

bool BulletWorld::linecastPast(const BulletBody& past, Vec3 from, Vec3 to, BulletRayHit& hit, std::uint32_t layerMask,
                               bool hitTriggers) const {
    return castRay(from, to, layerMask, hitTriggers, &past, hit, nullptr);
}

bool BulletWorld::sweep(const BulletCollider& shape, Vec3 from, Vec3 to, const BulletBody* ignore,
                        float& fraction, Vec3& normal, Vec3& point) const {
    Bullet::Sweep sweep;
    sweep.ignore = ignore;
    sweep.mask = layerMask(shape.layer());
    sweep.motion = toBt((to - from).normalized());
    Quat q = shape.worldRotation();
    bt_->world.convexSweepTest(static_cast<const btConvexShape*>(shape.btShape_.get()), toBt(from, q),
                               toBt(to, q), sweep);
    if (!sweep.hasHit()) return false;
    fraction = sweep.m_closestHitFraction;
    normal = toHv(sweep.normal);
    point = toHv(sweep.point);
    return true;
}

}  // namespace hv
