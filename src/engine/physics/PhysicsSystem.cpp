/*
 * Connects the components of the scene with the Bullet-backed world. Components register in lists;
 * step brings them in line with the world, advances it and lets the rigid bodies read back the
 * result. Contact events stay in the world until dispatchContacts turns them into messages for
 * behaviours. Colliders are known to the world by user id, and byId_ leads from an id back to the
 * component. Casts link waiting colliders first, so they also see those added since the last step.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace hv {

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::PhysicsSystem(Engine& engine) { readLayerMatrix(engine); }

void PhysicsSystem::readLayerMatrix(Engine& engine) {
    const nlohmann::json& all = engine.services().settings.all();
    auto it = all.find(kIgnoredLayersSetting);
    // Without the setting, the world keeps its default layer matrix.
    if (it == all.end()) return;
    std::string key = std::string("settings: ") + kIgnoredLayersSetting;
    auto complain = [&](const std::string& text) { engine.log().write(LogLevel::Error, key + text); };
    if (!it->is_array()) {
        complain(": expected a list of layer pairs like [[2, 8]], not " + it->dump() + "; every layer collides");
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& pair = (*it)[i];
        auto layer = [](const nlohmann::json& v) {
            // The type is tested before the value is read, so a string or 2.0 is reported like an
            // out-of-range layer.
            return v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 31;
        };
        // The array and size tests come first because pair[0] and pair[1] are only valid after
        // them. One bad pair does not stop the others from being applied.
        if (!pair.is_array() || pair.size() != 2 || !layer(pair[0]) || !layer(pair[1])) {
            complain("[" + std::to_string(i) + "]: expected two layers 0..31 as [a, b], not " + pair.dump() +
                     "; left out");
            continue;
        }
        world_.setLayersCollide(pair[0].get<int>(), pair[1].get<int>(), false);
    }
}

PhysicsSystem::~PhysicsSystem() {
    // Components still in (an engine torn down without unloading) forget this world.
    for (Collider* c : std::vector<Collider*>(colliders_))
        if (c) c->leave();
    for (Collider* c : std::vector<Collider*>(fixedColliders_))
        if (c) c->leave();
    for (WheelCollider* w : std::vector<WheelCollider*>(wheels_)) w->leave();
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) rb->leave();
}

PhysicsSystem& PhysicsSystem::current() { return Engine::current().subsystem<PhysicsSystem>(); }

void PhysicsSystem::add(Rigidbody& rb) {
    bodies_.push_back(&rb);
    // The counter moves on joining and on leaving, so an unchanged value means an unchanged set of
    // bodies.
    ++bodiesVersion_;
}

void PhysicsSystem::remove(Rigidbody& rb) {
    std::erase(bodies_, &rb);
    ++bodiesVersion_;
}

void PhysicsSystem::add(Collider& c) {
    auto& list = c.fixed_ ? fixedColliders_ : colliders_;
    // Remembering the index lets remove find the collider without a search. It picks the list by
    // fixed_ again, so fixed_ must not change while the collider is registered.
    c.slot_ = list.size();
    list.push_back(&c);
    c.pendingSlot_ = pending_.size();
    pending_.push_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
    // The slots are emptied and the lists closed up before the next step, so taking a whole
    // scene out stays linear.
    auto& list = c.fixed_ ? fixedColliders_ : colliders_;
    // The identity test makes removing a collider that is not listed harmless.
    if (c.slot_ < list.size() && list[c.slot_] == &c) {
        // Emptying the slot rather than erasing it keeps the indices of the colliders behind it
        // valid.
        list[c.slot_] = nullptr;
        ++removedColliders_;
    }
    if (c.pendingSlot_ < pending_.size() && pending_[c.pendingSlot_] == &c) pending_[c.pendingSlot_] = nullptr;
    c.slot_ = c.pendingSlot_ = Collider::kNoSlot;
}

void PhysicsSystem::add(WheelCollider& w) { wheels_.push_back(&w); }
void PhysicsSystem::remove(WheelCollider& w) { std::erase(wheels_, &w); }

void PhysicsSystem::compactColliders() {
    if (removedColliders_ == 0) return;
    for (auto* list : {&colliders_, &fixedColliders_}) {
        std::erase(*list, nullptr);
        // Closing the gaps shifts later entries, so the indices are renewed: in [A, null, C], C
        // moves from slot 2 to slot 1.
        for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->slot_ = i;
    }
    removedColliders_ = 0;
}

void PhysicsSystem::linked(Collider& c, std::uint64_t userId) { byId_[userId] = &c; }
void PhysicsSystem::unlinked(std::uint64_t userId) { byId_.erase(userId); }

Collider* PhysicsSystem::collider(std::uint64_t userId) const {
    auto it = byId_.find(userId);
    // Null means the collider has left the world; send relies on this to drop stale events.
    return it == byId_.end() ? nullptr : it->second;
}

void PhysicsSystem::linkPending() {
    std::vector<Collider*> joining;
    // Swapping first means a collider added during beforeStep lands in a fresh pending_ list
    // instead of changing the one being walked.
    joining.swap(pending_);
    // The old indices refer to a list that has been swapped out, so they are cleared before any
    // beforeStep can run.
    for (Collider* c : joining)
        if (c) c->pendingSlot_ = Collider::kNoSlot;
    for (Collider* c : joining)
        if (c) c->beforeStep();
}

void PhysicsSystem::step(double dt) {
    // Every collider but the fixed ones is brought in line below; those come in once, here.
    std::vector<Collider*> joining;
    joining.swap(pending_);
    for (Collider* c : joining)
        if (c) c->pendingSlot_ = Collider::kNoSlot;
    for (Collider* c : joining)
        if (c && c->fixed_) c->beforeStep();
    // Has to come before the loop over colliders_, which does not test for null.
    compactColliders();
    // Bodies go first, so colliders and wheels find them already up to date for this step.
    for (Rigidbody* rb : bodies_) rb->beforeStep();
    for (Collider* c : colliders_) c->beforeStep();  // compacted: no empty slots
    for (WheelCollider* w : wheels_) w->beforeStep();
    world_.step(static_cast<float>(dt));
    for (Rigidbody* rb : bodies_) rb->afterStep();
}

namespace {

// Whether a message may still go to this object: not destroyed, not deactivated.
bool reachable(const GameObject& g) { return g.activeInHierarchy() && !g.markedForDestroy(); }

// Calls fn on every behaviour of g (enabled or not); one that throws is logged and the rest go on.
template <class F>
void toBehaviours(GameObject& g, const char* moment, F&& fn) {
    // The count and the object's state are read anew each time, because a callback may add or
    // remove components, or deactivate or destroy the object.
    for (size_t i = 0; i < g.components().size() && reachable(g); ++i) {
        Component* c = g.components()[i].get();
        if (!c->type().isA(Behaviour::staticType())) continue;
        auto* b = static_cast<Behaviour*>(c);
        try {
            fn(*b);
        } catch (const std::exception& e) {
            Log::Error(b->type().name + "." + moment + " on " + g.path() + ": " + e.what());
        }
    }
}

}  // namespace

void PhysicsSystem::send(const ContactEvent& e, bool toA) {
    // Both colliders must still be in the world: a callback may have taken either out.
    std::uint64_t selfId = toA ? e.colliderA : e.colliderB, otherId = toA ? e.colliderB : e.colliderA;
    Collider* self = collider(selfId);
    Collider* other = collider(otherId);
    // Looks the ids up again instead of using self and other, since an earlier receiver's callback
    // may have removed either collider.
    auto live = [&](GameObject* g) { return g && reachable(*g) && collider(selfId) && collider(otherId); };
    if (!self || !other) return;
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    // A collider on a child object is heard by the child and by the body's object. When both are
    // the same object, it gets the message once.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != receivers[0])
        receivers[1] = &rb->gameObject();

    if (e.kind == ContactKind::Trigger) {
        static constexpr const char* kMoments[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
        // The phase serves as the index, so its values must run 0, 1, 2 in the order Begin, Stay,
        // End.
        const char* moment = kMoments[int(e.phase)];
        for (GameObject* g : receivers) {
            if (!live(g)) continue;
            toBehaviours(*g, moment, [&](Behaviour& b) {
                switch (e.phase) {
                    case ContactPhase::Begin: b.OnTriggerEnter(*other); break;
                    case ContactPhase::Stay: b.OnTriggerStay(*other); break;
                    case ContactPhase::End: b.OnTriggerExit(*other); break;
                }
            });
        }
        return;
    }

    Collision c;
    c.collider = other;
    c.gameObject = &other->gameObject();
    c.transform = &other->transform();
    c.rigidbody = other->attachedRigidbody();
    // A copy, so flipping normals for one side leaves the event intact for the other.
    c.contacts = e.points;
    // The event's normals point from B to A and its velocity is A's minus B's.
    for (ContactPoint& p : c.contacts)
        if (!toA) p.normal = -p.normal;
    // The receiver wants the other's velocity minus its own: if A moves at 3 towards a resting B,
    // the event holds 3, A is told -3 and B is told 3.
    c.relativeVelocity = toA ? -e.relativeVelocity : e.relativeVelocity;
    static constexpr const char* kMoments[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    const char* moment = kMoments[int(e.phase)];
    for (GameObject* g : receivers) {
        if (!live(g)) continue;
        toBehaviours(*g, moment, [&](Behaviour& b) {
            switch (e.phase) {
                case ContactPhase::Begin: b.OnCollisionEnter(c); break;
                case ContactPhase::Stay: b.OnCollisionStay(c); break;
                case ContactPhase::End: b.OnCollisionExit(c); break;
            }
        });
    }
}

void PhysicsSystem::dispatchContacts() {
    const std::vector<ContactEvent>& events = world_.events();
    for (size_t i = 0; i < events.size(); ++i) {
        // A's side hears first. The second send looks both colliders up afresh, so B's message is
        // dropped if A's callback took one of them out.
        send(events[i], true);
        send(events[i], false);
    }
}

void PhysicsSystem::fill(const BulletRayHit& in, RaycastHit& out) const {
    out.point = in.point;
    out.normal = in.normal;
    out.distance = in.distance;
    out.collider = collider(in.colliderId);
    out.rigidbody = out.collider ? out.collider->attachedRigidbody() : nullptr;
    // The body's transform wins over the collider's: a hit on a child collider of a car reports
    // the car's transform, while out.collider still names the child's. An id no longer known
    // leaves all three null.
    out.transform = out.rigidbody ? &out.rigidbody->transform() : out.collider ? &out.collider->transform() : nullptr;
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                            std::uint32_t layerMask, bool queryTriggers) {
    // Colliders added since the last step are not in the world yet, and the ray would pass through
    // them.
    linkPending();
    BulletRayHit h;
    // On a miss, hit keeps whatever the caller had in it.
    if (!world_.raycast(origin, direction, maxDistance, h, layerMask, queryTriggers)) return false;
    fill(h, hit);
    return true;
}

bool PhysicsSystem::linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask, bool queryTriggers) {
    // Needed for the same reason as in raycast: a line may cross a collider that has not been
    // through a step yet.
    linkPending();
    BulletRayHit h;
    if (!world_.linecast(from, to, h, layerMask, queryTriggers)) return false;
    fill(h, hit);
    return true;
}

}  // namespace hv
