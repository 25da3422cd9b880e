#pragma once
// The Bullet side's contact bookkeeping: turns the touching collider pairs of each step into
// begin / stay / end messages.

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

class BulletCollider;

enum class ContactKind { Trigger, Collision };
enum class ContactPhase { Begin, Stay, End };

struct ContactPoint {
    Vec3 point;             // midway between the two surfaces
    Vec3 normal;            // points from collider B towards collider A
    float separation = 0;   // negative when the shapes overlap
};

struct ContactEvent {
    ContactKind kind = ContactKind::Collision;
    ContactPhase phase = ContactPhase::Begin;
    std::uint64_t colliderA = 0;  // user ids; A is the collider created first
    std::uint64_t colliderB = 0;
    std::vector<ContactPoint> points;  // collisions only, empty on End
    Vec3 normal;                       // mean contact normal, from B towards A
    Vec3 relativeVelocity;             // velocity of A minus velocity of B at the first point
};

class BulletContacts {
public:
    // Records that x and y touch this step. For collisions, point->normal points from y to x and
    // relativeVelocity is x's velocity minus y's.
    void add(ContactKind kind, const BulletCollider& x, const BulletCollider& y,
             const ContactPoint* point, Vec3 relativeVelocity);
    // Compares this step's pairs with the last step's and writes the messages in pair order.
    void finish(std::vector<ContactEvent>& events);
    // Drops every pair with c: they end without a message.
    void forget(const BulletCollider& c);
    // Colliders that touched c in the last step.
    std::vector<const BulletCollider*> touching(const BulletCollider& c) const;

private:
    struct Key {
        ContactKind kind;
        std::uint32_t a, b;
        auto operator<=>(const Key&) const = default;
    };
    struct Touch {
        const BulletCollider* a = nullptr;
        const BulletCollider* b = nullptr;
        std::vector<ContactPoint> points;
        Vec3 relativeVelocity;
    };
    static ContactEvent message(const Key& key, const Touch& touch, ContactPhase phase);

    std::map<Key, Touch> last_, now_;
};

}  // namespace hv
