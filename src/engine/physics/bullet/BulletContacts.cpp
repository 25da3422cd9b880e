/*
 * Turns the pairs reported during a step into begin, stay and end messages. add() gathers them in
 * now_, and finish() compares that with last_, then makes it the new last_. Entries hold plain
 * collider pointers that finish() reads again a step later, so forget() must run before a collider
 * is destroyed.
 */
#include "engine/physics/bullet/BulletContacts.h"

#include "engine/physics/bullet/BulletCollider.h"

namespace hv {

void BulletContacts::add(ContactKind kind, const BulletCollider& x, const BulletCollider& y,
                         const ContactPoint* point, Vec3 relativeVelocity) {
    // The lower serial becomes a, so (7, 3) and (3, 7) share one entry; normal and velocity are
    // negated to match.
    bool swap = y.serial() < x.serial();
    const BulletCollider& a = swap ? y : x;
    const BulletCollider& b = swap ? x : y;
    Touch& touch = now_[Key{kind, a.serial(), b.serial()}];
    touch.a = &a;
    touch.b = &b;
    if (!point) return;
    // Must run before the push below, as empty points mark the first contact.
    if (touch.points.empty()) touch.relativeVelocity = swap ? -relativeVelocity : relativeVelocity;
    ContactPoint p = *point;
    if (swap) p.normal = -p.normal;
    touch.points.push_back(p);
}

ContactEvent BulletContacts::message(const Key& key, const Touch& touch, ContactPhase phase) {
    ContactEvent e;
    e.kind = key.kind;
    e.phase = phase;
    e.colliderA = touch.a->userId();
    e.colliderB = touch.b->userId();
    if (phase == ContactPhase::End) return e;
    e.points = touch.points;
    Vec3 sum;
    for (const ContactPoint& p : touch.points) sum += p.normal;
    e.normal = sum.normalized();
    e.relativeVelocity = touch.relativeVelocity;
    return e;
}

// Both maps are sorted by key, so one parallel walk suffices. With last {1-2, 1-3} and now {1-3,
// 2-3} it writes End, Stay, Begin.
void BulletContacts::finish(std::vector<ContactEvent>& events) {
    events.clear();
    auto last = last_.begin();
    auto now = now_.begin();
    while (last != last_.end() || now != now_.end()) {
        if (now == now_.end() || (last != last_.end() && last->first < now->first)) {
            events.push_back(message(last->first, last->second, ContactPhase::End));
            ++last;
        } else if (last == last_.end() || now->first < last->first) {
            events.push_back(message(now->first, now->second, ContactPhase::Begin));
            ++now;
        } else {
            events.push_back(message(now->first, now->second, ContactPhase::Stay));
            ++last;
            ++now;
        }
    }
    last_ = std::move(now_);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    now_.clear();
}

// A pair that touches again afterwards starts over with Begin.
void BulletContacts::forget(const BulletCollider& c) {
    for (auto* pairs : {&last_, &now_})
        std::erase_if(*pairs, [&](const auto& kv) { return kv.second.a == &c || kv.second.b == &c; });
}

std::vector<const BulletCollider*> BulletContacts::touching(const BulletCollider& c) const {
    std::vector<const BulletCollider*> out;
    for (const auto& [key, touch] : last_) {
        if (touch.a == &c) out.push_back(touch.b);
        if (touch.b == &c) out.push_back(touch.a);
    }
    return out;
}

}  // namespace hv
