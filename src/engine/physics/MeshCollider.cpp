/*
 * Feeds the collider base class from the MeshFilter on the same object: shapeKey identifies the
 * shape by mesh address and scale, and shapeData copies the triangles with the given scale baked
 * into the vertices.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace hv {

HV_REGISTER(MeshCollider, Collider) {}

Collider::ShapeKey MeshCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::Mesh;
    // The key holds the mesh's address, so vertices edited in place leave it unchanged.
    if (auto* filter = GetComponent<MeshFilter>()) k.source = filter->mesh().get();
    k.scale = transform().lossyScale();
    return k;
}

bool MeshCollider::shapeData(ColliderDesc& desc, Vec3 scaleBy, std::string& why) const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) {
        why = "needs a MeshFilter on the same object";
        return false;
    }
    auto mesh = filter->mesh();
    desc.vertices.reserve(mesh->positions.size());
    for (Vec3 p : mesh->positions) desc.vertices.push_back(scale(p, scaleBy));
    desc.indices = mesh->indices;
    return true;
}

}  // namespace hv
