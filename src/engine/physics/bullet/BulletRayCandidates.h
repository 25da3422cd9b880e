#pragma once
// The broadphase entries one box overlaps, gathered in a single walk of Bullet's broadphase trees,
// so that several short rays inside the box (a vehicle's wheels) each test only those entries
// instead of walking the trees again; for a triangle mesh among them, the leaves of its triangle
// tree in the box too. A ray meets the entries, and a mesh's triangles, in the order and by the
// same bounds tests that Bullet's own ray walks use: the results cannot differ.
// Valid until the broadphase changes (anything added, removed or moved).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <vector>

struct btBroadphaseProxy;
struct btDbvtBroadphase;

namespace hv {

class BulletRayCandidates {
public:
    // The leaves of a mesh's triangle tree in the gathered box, in the tree's order; null for an
    // entry whose shape is not such a mesh.
    struct MeshLeaves {
        const btQuantizedBvhNode* const* first;
        const btQuantizedBvhNode* const* last;
    };

    // The entries whose broadphase bounds overlap the box lo..hi grown by pad on every side; the
    // earlier ones are dropped. The pad keeps rounding in Bullet's ray test from meeting an entry
    // just outside the box.
    void gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, btScalar pad);
    // Whether the segment lies inside the box lo..hi, so that every entry it may meet was gathered.
    bool covers(const btVector3& from, const btVector3& to) const;
    std::size_t size() const { return entries_.size(); }

    // Calls visit(proxy, leaves) for each gathered entry whose bounds the segment from..to meets,
    // in the order of Bullet's broadphase ray walk, until visit returns false. leaves.first is
    // null unless the entry is a triangle mesh.
    template <class Visit>
    void forEachOnRay(const btVector3& from, const btVector3& to, Visit&& visit) const {
        Ray ray(from, to);
        for (const Entry& e : entries_) {
            if (!ray.meets(*e.leaf)) continue;
            MeshLeaves leaves{nullptr, nullptr};
            if (e.meshCount >= 0)
                leaves = {meshNodes_.data() + e.meshFirst, meshNodes_.data() + e.meshFirst + e.meshCount};
            if (!visit(static_cast<btBroadphaseProxy*>(e.leaf->data), leaves)) return;
        }
    }

    // What btCollisionWorld::rayTestSingle does with a triangle mesh, over the gathered leaves of its
    // tree instead of the whole tree: the same triangles, in the same order, reach the callback.
    static void rayTestMesh(const btTransform& rayFrom, const btTransform& rayTo, const btCollisionObject& mesh,
                            MeshLeaves leaves, btCollisionWorld::RayResultCallback& result);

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
    struct Entry {
        const btDbvtNode* leaf;
        int meshFirst = 0, meshCount = -1;  // its range of meshNodes_; -1 when not a triangle mesh
    };
    struct Collect : btDbvt::ICollide {
        std::vector<Entry>* out = nullptr;
        void Process(const btDbvtNode* leaf) override { out->push_back({leaf}); }
    };
    // The leaves of a mesh's tree whose bounds overlap the box lo..hi (grown by pad) in world space.
    void gatherMesh(Entry& e, const btVector3& lo, const btVector3& hi, btScalar pad);

    std::vector<Entry> entries_;
    std::vector<const btQuantizedBvhNode*> meshNodes_;
    btNodeStack stack_;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
};

}  // namespace hv
