#include "engine/physics/bullet/BulletRayCandidates.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace hv {

void BulletRayCandidates::gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
                                 btScalar pad) {
    leaves_.clear();
    lo_ = lo;
    hi_ = hi;
    Collect collect;
    collect.out = &leaves_;
    const btVector3 grow(pad, pad, pad);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - grow, hi + grow);
    // The moving set first, then the resting one: the order of Bullet's own ray walk.
    for (const btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, stack_, collect);
}

bool BulletRayCandidates::covers(const btVector3& from, const btVector3& to) const {
    for (int i = 0; i < 3; ++i) {
        if (!(std::min(from[i], to[i]) >= lo_[i] && std::max(from[i], to[i]) <= hi_[i])) return false;
    }
    return true;
}

BulletRayCandidates::Ray::Ray(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
    btVector3 dir = (rayTo - rayFrom).normalized();
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        signs[i] = inverse[i] < 0.0;
    }
    lambdaMax = dir.dot(rayTo - rayFrom);
}

bool BulletRayCandidates::Ray::meets(const btDbvtNode& leaf) const {
    // A ray (no box swept along it) tests the bounds as they are.
    btVector3 bounds[2] = {leaf.volume.Mins(), leaf.volume.Maxs()};
    btScalar tmin = 1.f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
}

}  // namespace hv
