#pragma once
// Procedural meshes: primitives, height fields and compositions of meshes. No GPU needed.
// All makers centre the shape on the origin unless said otherwise; y is up.

#include <span>
#include <vector>

#include "engine/render/MeshData.h"

namespace hv {

class MeshFactory {
public:
    struct Part {
        const MeshData* mesh = nullptr;
        Mat4 transform;
    };

    static MeshData box(Vec3 size = Vec3::one());
    // Upright cylinder (axis y) with caps.
    static MeshData cylinder(float radius = 0.5f, float height = 1, int segments = 24);
    static MeshData sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Flat plane in xz facing +y, split into subdivisions x subdivisions quads.
    static MeshData plane(Vec2 size = {10, 10}, int subdivisions = 1);
    // Grid of columns x rows heights (row-major, row = z), corner at the origin, facing +y.
    static MeshData heightField(const std::vector<float>& heights, int columns, int rows, Vec2 spacing);
    // One mesh made of several, each placed by its transform (mirroring transforms allowed).
    static MeshData combine(std::span<const Part> parts);
    // Adds a copy of `part` placed by `transform` to `into` (bounds are left to the caller).
    static void append(MeshData& into, const MeshData& part, const Mat4& transform);
};

}  // namespace hv
