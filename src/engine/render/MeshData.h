#pragma once
// Triangle mesh on the CPU: what mesh makers produce and what the renderer uploads.
// Front faces are wound clockwise seen from outside (left-handed world), which means
// cross(b - a, c - a) of each triangle points along its outward normal.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

// Axis-aligned box.
struct Bounds {
    Vec3 min, max;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }

    // Box around this box after a transform.
    Bounds transformed(const Mat4& m) const {
        Vec3 c = m.transformPoint(center()), e = extents();
        Vec3 r{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
               std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
               std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
        return {c - r, c + r};
    }
    // Distance from p to the nearest point of the box (0 inside).
    float distanceTo(Vec3 p) const {
        Vec3 d{std::max({min.x - p.x, 0.0f, p.x - max.x}), std::max({min.y - p.y, 0.0f, p.y - max.y}),
               std::max({min.z - p.z, 0.0f, p.z - max.z})};
        return d.length();
    }
};

struct MeshData {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Vec2> uvs;      // one per position, or empty
    std::vector<Color> colors;  // one per position, or empty (white); times the material's colour
    std::vector<std::uint32_t> indices;  // triangle list
    Bounds bounds;

    void recalculateBounds() {
        if (positions.empty()) {
            bounds = {};
            return;
        }
        bounds = {positions[0], positions[0]};
        for (const Vec3& p : positions) {
            bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z)};
            bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z)};
        }
    }
};

}  // namespace hv
