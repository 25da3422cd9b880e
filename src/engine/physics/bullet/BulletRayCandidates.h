#pragma once
// The broadphase entries one box overlaps, gathered in a single walk of Bullet's broadphase trees,
// so that several short rays inside the box (a vehicle's wheels) each test only those entries
// instead of walking the trees again. A ray meets the entries in the order, and by the same
// bounds test, that Bullet's own broadphase ray walk would: the results cannot differ.
// Valid until the broadphase changes (anything added, removed or moved).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

struct btBroadphaseProxy;
struct btDbvtBroadphase;

namespace hv {

class BulletRayCandidates {
public:
    // The entries whose broadphase bounds overlap the box lo..hi grown by pad on every side; the
    // earlier ones are dropped. The pad keeps rounding in Bullet's ray test from meeting an entry
    // just outside the box.
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, btScalar pad);
    // Whether the segment lies inside the box lo..hi, so that every entry it may meet was gathered.
    bool covers(const btVector3& from, const btVector3& to) const;
    std::size_t size() const { return leaves_.size(); }

    // Calls visit(proxy) for each gathered entry whose bounds the segment from..to meets, in the
    // order of Bullet's broadphase ray walk, until visit returns false.
    template <class Visit>
    void forEachOnRay(const btVector3& from, const btVector3& to, Visit&& visit) const {
        Ray ray(from, to);
        for (const btDbvtNode* leaf : leaves_)
            if (ray.meets(*leaf) && !visit(static_cast<btBroadphaseProxy*>(leaf->data))) return;
    }

private:
    // Bullet's ray-against-bounds test, set up as its own ray walk sets it up.
    struct Ray {
        Ray(const btVector3& from, const btVector3& to);
        bool meets(const btDbvtNode& leaf) const;
        btVector3 from;
        btVector3 inverse;
        unsigned int signs[3];
        btScalar lambdaMax;
    };
    struct Collect : btDbvt::ICollide {
        std::vector<const btDbvtNode*>* out = nullptr;
        void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
    };

    std::vector<const btDbvtNode*> leaves_;
    btNodeStack stack_;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
};

}  // namespace hv
