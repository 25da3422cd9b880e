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
    // Upright cylinder (axis y), with or without its end caps.
    static MeshData cylinder(float radius = 0.5f, float height = 1, int segments = 24, bool caps = true);
    // Box whose edges are rounded by `bevel` (metres, at most half the smallest edge) in
    // `bevelSegments` steps with smooth normals. `taper` narrows the top face: x = top width and
    // y = top length as fractions of the bottom's, z = how far the top moves towards +z as a
    // fraction of the length (a sloped windscreen). The result is fitted to `size`.
    static MeshData roundedBox(Vec3 size, float bevel, int bevelSegments = 3, Vec3 taper = {1, 1, 0});
    // Tyre around the y axis: `radius` outside, a hole of `innerRadius` for the rim, rounded
    // shoulders and, from 16 segments up, two grooves in the tread.
    static MeshData tyre(float radius, float width, float innerRadius, int segments = 24);
    // Wheel rim around the y axis, the same from both sides: a lip, a dished face darkened
    // between `spokes` spokes, and a hub.
    static MeshData rim(float radius, float width, int spokes = 5, int segments = 24);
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
