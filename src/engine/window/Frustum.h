#pragma once
// The six clip planes of a view-projection matrix, for culling boxes.

#include "engine/render/MeshData.h"

namespace hv {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    // False only when the box lies wholly outside one plane.
    bool intersects(const Bounds& box) const;

private:
    Vec4 planes_[6];
};

}  // namespace hv
