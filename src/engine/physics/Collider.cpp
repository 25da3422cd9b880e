/*
 * Keeps a collider in the physics world in line with its component. OnEnable lists the component
 * with the PhysicsSystem; beforeStep then creates the Bullet collider, remakes it when the shape
 * key changes and otherwise updates its body, pose and layer in place. drop takes out the Bullet
 * collider but leaves the component listed, while leave also ends the listing and clears past
 * failures, so enabling it again starts afresh.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace hv {

HV_REGISTER(Collider, Behaviour) {
    t.field<bool>("isTrigger", &Collider::isTrigger)
        .field<float>("friction", &Collider::friction)
        .field<float>("bounciness", &Collider::bounciness);
}

Collider::~Collider() { leave(); }

void Collider::OnEnable() {
    if (system_) return;
    system_ = &PhysicsSystem::current();
    system_->add(*this);
}

void Collider::OnDisable() { leave(); }

void Collider::setFixed(bool fixed) {
    if (fixed == fixed_) return;
    // In the world already: it moves to the other list and joins again, so it is brought in line once more.
    PhysicsSystem* s = system_;
    // Removal runs under the old flag and adding under the new one, so fixed_ has to change
    // between them.
    if (s) s->remove(*this);
    fixed_ = fixed;
    if (s) s->add(*this);
}

void Collider::leave() {
    if (!system_) return;
    // drop still needs system_, so it comes before the reset.
    drop();
    system_->remove(*this);
    system_ = nullptr;
    body_.forget();
    failed_ = false;
    complaint_.clear();
}

void Collider::drop() {
    if (!collider_) return;
    system_->unlinked(instanceId());
    system_->world().removeCollider(collider_);
    collider_ = nullptr;
    attached_.reset();
}

Rigidbody* Collider::findRigidbody() const {
    if (!system_) return RigidbodyLookup::search(gameObject());
    return body_.find(gameObject(), system_->bodiesVersion());
}

bool Collider::poseMayHaveChanged(const Rigidbody* rb) const {
    // A pose noted against another body, or against none, is in the wrong frame even if nothing
    // has moved.
    if (rb != posedBody_ || (rb && rb->transform().poseVersion() != posedBodyVersion_)) return true;
    return transform().poseVersion() != posedVersion_ || shapeCenter() != posedCenter_;
}

void Collider::notePosed(const Rigidbody* rb) {
    posedVersion_ = transform().poseVersion();
    posedCenter_ = shapeCenter();
    posedBody_ = rb;
    posedBodyVersion_ = rb ? rb->transform().poseVersion() : 0;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (staticOnly()) return nullptr;
    if (!collider_) return findRigidbody();
    // Until the next step re-attaches it, a collider whose body left the world stands alone.
    Rigidbody* rb = attached_.get();
    // The attachment counts only while the Bullet collider still sits on that same body.
    return rb && rb->body() && rb->body() == collider_->body() ? rb : nullptr;
}

void Collider::complain(const std::string& why) {
    std::string text = type().name + " on " + gameObject().path() + ": " + why;
    // A lasting problem is met again on each step, so a repeat of the last text is not logged.
    if (text == complaint_) return;
    complaint_ = text;
    Log::Error(text);
}

void Collider::pose(const Rigidbody* rb, Vec3& center, Quat& rotation) const {
    Vec3 c = transform().TransformPoint(shapeCenter());
    Quat q = transform().rotation();
    if (!rb) {
        center = c;
        rotation = q;
        return;
    }
    // Undoes the body's position and rotation but not its scale, which the shape's own size
    // already includes. With an unrotated body at (10, 0, 0), a shape centred at (12, 1, 0) gets
    // center (2, 1, 0).
    Quat inv = rb->transform().rotation().conjugate();
    center = inv * (c - rb->transform().position());
    rotation = (inv * q).normalized();
}

void Collider::rebuild(const ShapeKey& key, Rigidbody* rb) {
    // Recorded even if the build fails, so that beforeStep can tell an unchanged bad shape from a
    // new one.
    built_ = key;
    failed_ = false;
    Vec3 s{std::fabs(key.scale.x), std::fabs(key.scale.y), std::fabs(key.scale.z)};
    ColliderDesc d;
    d.shape = key.shape;
    d.size = scale(key.size, s);
    // A capsule's radius ignores the y scale, which stretches its height instead: at scale (1, 3,
    // 2) radius 0.5 becomes 1 for a capsule and 1.5 for other shapes.
    d.radius = key.radius * (key.shape == ColliderShape::Capsule ? std::max(s.x, s.z) : std::max({s.x, s.y, s.z}));
    d.height = key.height * s.y;
    d.layer = std::clamp(gameObject().layer(), 0, 31);
    d.userId = instanceId();
    pose(rb, d.center, d.rotation);
    notePosed(rb);
    std::string why;
    if (!shapeData(d, key.scale, why)) {
        failed_ = true;
        complain(why);
        return;
    }
    try {
        collider_ = system_->world().createCollider(d, *this, rb ? rb->body() : nullptr);
    } catch (const std::exception& e) {
        failed_ = true;
        complain(e.what());
        return;
    }
    attached_ = rb;
    system_->linked(*this, instanceId());
}

void Collider::beforeStep() {
    if (!system_) return;
    Rigidbody* rb = findRigidbody();
    if (staticOnly() && rb) {
        complain("stays static: it cannot move with the Rigidbody on " + rb->gameObject().path());
        rb = nullptr;
    }
    ShapeKey key = shapeKey();
    if (collider_ && !(key == built_)) drop();
    if (!collider_) {
        // The same key would fail again, so nothing is tried until the shape or scale changes.
        if (failed_ && key == built_) return;
        rebuild(key, rb);
        return;
    }
    BulletBody* body = rb ? rb->body() : nullptr;
    // The pose is relative to the body, so changing bodies requires a new one even when no
    // transform has changed.
    bool moved = collider_->body() != body;
    if (moved) collider_->setBody(body);
    attached_ = rb;
    if (moved || poseMayHaveChanged(rb)) {
        Vec3 c;
        Quat q;
        pose(rb, c, q);
        notePosed(rb);
        // A version can change without altering the relative pose, as when body and collider move
        // together; setPose is then skipped if the values match exactly.
        if (moved || c != collider_->center() || q.normalized() != collider_->rotation()) collider_->setPose(c, q);
    }
    collider_->refresh();
    collider_->setLayer(std::clamp(gameObject().layer(), 0, 31));
}

}  // namespace hv
