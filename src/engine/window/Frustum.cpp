/*
 * Turns a matrix into six planes whose positive side is inside, then rejects boxes that lie behind
 * one of them.
 */
#include "engine/window/Frustum.h"

namespace hv {

Frustum::Frustum(const Mat4& m) {
    auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
    const Vec4 axes[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        // Clip space keeps -w <= x <= w, so row 3 plus row 0 is the plane for x >= -w, and row 3
        // minus row 0 the one for x <= w.
        planes_[2 * i] = add(r3, axes[i], 1);
        planes_[2 * i + 1] = add(r3, axes[i], -1);
    }
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        // The box corner farthest along the plane normal.
        Vec3 v{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y, p.z >= 0 ? box.max.z : box.min.z};
        // If even this corner is behind the plane, the whole box is. Only the sign counts, so the
        // planes need no normalising.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

}  // namespace hv
