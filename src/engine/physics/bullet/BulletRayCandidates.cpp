/*
 * Gathers what one box touches in Bullet's broadphase trees and answers short rays from that list.
 * gather fills entries_ with tree leaves, and gatherMesh appends the matching triangle-tree nodes
 * of each mesh to the shared meshNodes_, where an entry owns one contiguous range. Later rays are
 * filtered against the entries by Ray::meets, and rayTestMesh runs a mesh's range through Bullet's
 * triangle test. gather has to come first, and covers then tells whether its box is large enough
 * for a given segment. Both lists hold pointers into Bullet's trees, so they go stale when those
 * trees change.
 */
#include "engine/physics/bullet/BulletRayCandidates.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace hv {
namespace {

// Null sends the object through the ordinary shape test. The size check also guarantees that
// gatherMesh can read nodes[0].
const btBvhTriangleMeshShape* meshOf(const btCollisionObject& o) {
    const btCollisionShape* s = o.getCollisionShape();
    if (s->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(s);
    btOptimizedBvh* bvh = const_cast<btBvhTriangleMeshShape*>(mesh)->getOptimizedBvh();
    return bvh && bvh->isQuantized() && bvh->getQuantizedNodeArray().size() > 0 ? mesh : nullptr;
}

btOptimizedBvh& treeOf(const btBvhTriangleMeshShape& mesh) {
    return *const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
}

// Bullet's ray walk over a mesh hands each triangle to the ray's triangle callback like this; its
// hits reach the world's ray callback with the triangle's index and the normal in world space.
struct TriangleRay : btTriangleRaycastCallback {
    // Holds references only, so it must not outlive the ray test that builds it. Handing on
    // m_flags keeps the caller's choice of triangle test.
    TriangleRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                const btCollisionObject& object, const btTransform& pose)
        : btTriangleRaycastCallback(from, to, result.m_flags), result_(result), object_(object), pose_(pose) {}
    // The returned fraction becomes the limit for the following triangles, so a callback that
    // rejects a hit must return its old closest fraction. shapeInfo lives on this stack frame and
    // is valid only during the call.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        btVector3 hitNormalWorld = pose_.getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(&object_, &shapeInfo, hitNormalWorld, hitFraction);
        return result_.addSingleResult(rayResult, true);
    }
    btCollisionWorld::RayResultCallback& result_;
    const btCollisionObject& object_;
    const btTransform& pose_;
};

// A triangle of the mesh as Bullet's mesh shape reads it for a ray.
void triangle(const btStridingMeshInterface& mesh, int part, int index, btVector3 out[3]) {
    const unsigned char* vertexBase;
    int vertexCount, stride, indexStride, faceCount;
    PHY_ScalarType type, indexType;
    const unsigned char* indexBase;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, type, stride, &indexBase, indexStride, faceCount,
                                          indexType, part);
    // Strides count bytes: with an indexStride of 12, triangle 5 starts 60 bytes after indexBase.
    // The indices themselves are 16-bit for PHY_SHORT and read as 32-bit otherwise.
    auto* faces = reinterpret_cast<const unsigned int*>(indexBase + index * indexStride);
    const btVector3& scaling = mesh.getScaling();
    for (int j = 2; j >= 0; j--) {
        int vertex = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(faces)[j] : int(faces[j]);
        if (type == PHY_FLOAT) {
            auto* v = reinterpret_cast<const float*>(vertexBase + vertex * stride);
            out[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
        } else {
            auto* v = reinterpret_cast<const double*>(vertexBase + vertex * stride);
            out[j] = btVector3(btScalar(v[0] * scaling.getX()), btScalar(v[1] * scaling.getY()),
                               btScalar(v[2] * scaling.getZ()));
        }
    }
    mesh.unLockReadOnlyVertexBase(part);
}

}  // namespace

void BulletRayCandidates::gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
                                 btScalar pad) {
    entries_.clear();
    meshNodes_.clear();
    // Kept without the pad, so covers accepts only segments that still have the whole pad around
    // them.
    lo_ = lo;
    hi_ = hi;
    Collect collect;
    collect.out = &entries_;
    const btVector3 grow(pad, pad, pad);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - grow, hi + grow);
    // The moving set first, then the resting one: the order of Bullet's own ray walk.
    for (const btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, stack_, collect);
    for (Entry& e : entries_) gatherMesh(e, lo, hi, pad);
}

void BulletRayCandidates::gatherMesh(Entry& e, const btVector3& lo, const btVector3& hi, btScalar pad) {
    const auto* object = static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(e.leaf->data)->m_clientObject);
    const btBvhTriangleMeshShape* mesh = meshOf(*object);
    if (!mesh) return;
    // The box in the mesh's frame: the bounds of its turned corners, grown by the pad.
    const btTransform toLocal = object->getWorldTransform().inverse();
    // Starts inside out, so the first corner sets both bounds.
    btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the sides: i = 5 gives hi.x, lo.y, hi.z.
        btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        btVector3 p = toLocal * corner;
        localLo.setMin(p);
        localHi.setMax(p);
    }
    const btVector3 grow(pad, pad, pad);
    const btOptimizedBvh& tree = treeOf(*mesh);
    unsigned short qlo[3], qhi[3];
    // The last argument picks the rounding: down for the lower corner, up for the upper one.
    // Quantizing can therefore widen the box within the tree's bounds but not lose a leaf that
    // touches it.
    tree.quantizeWithClamp(qlo, localLo - grow, 0);
    tree.quantizeWithClamp(qhi, localHi + grow, 1);
    // Bullet's stackless walk: a subtree whose bounds miss the box is skipped whole.
    const auto& nodes = const_cast<btOptimizedBvh&>(tree).getQuantizedNodeArray();
    // The root's escape index spans the whole tree. A leaf has none, as it keeps its part and
    // triangle index in that field, so a tree of one leaf needs its own case.
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    // An index rather than a pointer, because push_back for this or a later mesh may move the
    // storage.
    e.meshFirst = int(meshNodes_.size());
    for (int i = 0; i < end;) {
        const btQuantizedBvhNode& n = nodes[i];
        bool overlap = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, n.m_quantizedAabbMin, n.m_quantizedAabbMax);
        if (n.isLeafNode()) {
            if (overlap) meshNodes_.push_back(&n);
            ++i;
        } else {
            // The escape index counts the node and all its descendants: a missed node at 4 with
            // escape index 7 continues at 11. An overlapping node steps to its first child, which
            // is stored right after it.
            i += overlap ? 1 : n.getEscapeIndex();
        }
    }
    // May be 0 for a mesh with no leaf in the box, which differs from the -1 of an entry that is
    // not a mesh.
    e.meshCount = int(meshNodes_.size()) - e.meshFirst;
}

// Checking the two ends is enough because a box is convex. Touching a face counts as inside; with
// x from 0 to 4, a segment from 1 to 5 fails.
bool BulletRayCandidates::covers(const btVector3& from, const btVector3& to) const {
    for (int i = 0; i < 3; ++i) {
        if (!(std::min(from[i], to[i]) >= lo_[i] && std::max(from[i], to[i]) <= hi_[i])) return false;
    }
    return true;
}

// The shape is cast unchecked, so the object must be the one whose leaves gatherMesh collected.
// The ray is moved into the mesh's frame, where the tree and its vertices lie.
void BulletRayCandidates::rayTestMesh(const btTransform& rayFrom, const btTransform& rayTo, const btCollisionObject& object,
                                      MeshLeaves leaves, btCollisionWorld::RayResultCallback& result) {
    const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 from = toLocal * rayFrom.getOrigin(), to = toLocal * rayTo.getOrigin();
    TriangleRay triangles(from, to, result, object, pose);
    // Starts from the nearest hit so far, so triangles behind an earlier object's hit are turned
    // away.
    triangles.m_hitFraction = result.m_closestHitFraction;
    // The tests of Bullet's ray walk over the tree, at each leaf.
    const btOptimizedBvh& tree = treeOf(mesh);
    btVector3 direction = to - from;
    direction.safeNormalize();
    // The ray's length, taken before direction is overwritten with its inverse. For a segment of
    // (3, 0, -4) it is 5, the inverse becomes (1.667, BT_LARGE_FLOAT, -1.25) and the signs 0, 0,
    // 1.
    const btScalar lambdaMax = direction.dot(to - from);
    for (int i = 0; i < 3; ++i) direction[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
    const unsigned int signs[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    unsigned short qlo[3], qhi[3];
    tree.quantizeWithClamp(qlo, rayLo, 0);
    tree.quantizeWithClamp(qhi, rayHi, 1);
    const btStridingMeshInterface& vertices = *mesh.getMeshInterface();
    for (auto it = leaves.first; it != leaves.last; ++it) {
        const btQuantizedBvhNode& n = **it;
        // The integer test drops leaves outside the ray's own bounds before the costlier slab
        // test.
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, n.m_quantizedAabbMin, n.m_quantizedAabbMax)) continue;
        btVector3 bounds[2] = {tree.unQuantize(n.m_quantizedAabbMin), tree.unQuantize(n.m_quantizedAabbMax)};
        btScalar param = 1.0;
        // lambdaMax does not shrink after a hit; farther triangles are rejected in processTriangle
        // by m_hitFraction.
        if (!btRayAabb2(from, direction, signs, bounds, param, 0.0f, lambdaMax)) continue;
        btVector3 corners[3];
        triangle(vertices, n.getPartId(), n.getTriangleIndex(), corners);
        triangles.processTriangle(corners, n.getPartId(), n.getTriangleIndex());
    }
}

// The ends must differ, since normalizing divides by the length; castWheelRay returns early when
// they are equal.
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
    // Bounds entered beyond lambdaMax do not count, while a ray that starts inside them does.
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
}

}  // namespace hv
