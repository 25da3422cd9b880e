#pragma once
// Small makers of the faces the world builders merge: quads wound to face a given way, and
// level-topped slabs over a quad of the ground.

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace hv {

class WorldMesh {
public:
    // The quad a-b-c-d (corners in order round it), its front towards `facing`.
    static void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 facing, Vec2 uvA = {0, 0},
                     Vec2 uvB = {0, 1}, Vec2 uvC = {1, 1}, Vec2 uvD = {1, 0});
    // A block standing on the ground quad a-b-c-d (in order round it): top at `top` above each
    // corner, bottom at the corners themselves; the four sides and the top.
    static void slab(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float top);
};

}  // namespace hv
