#pragma once
// Collects mesh instances for one pass and draws every run of the same mesh and texture with a
// single instanced call.

#include <functional>
#include <vector>

#include "engine/window/MeshCache.h"

namespace hv {

class MeshBatcher {
public:
    MeshBatcher();
    ~MeshBatcher();
    MeshBatcher(const MeshBatcher&) = delete;
    MeshBatcher& operator=(const MeshBatcher&) = delete;

    void clear();
    enum class Order {
        Grouped,      // by mesh and texture, nearest first within each and the nearest run first
                      // (opaque: the depth test skips more)
        BackToFront,  // strictly farthest first, merging only neighbours that match (blended)
    };

    // uvTransform: scale xy, offset zw. distance: from the camera, for ordering.
    void add(const GpuMesh* mesh, GLuint texture, const Mat4& world, Color color, Vec4 uvTransform, float distance = 0);
    bool empty() const { return entries_.empty(); }

    // Draws with the bound program, one instanced call per run of the same mesh and texture.
    // Binds textures to unit 0 when asked (texture 0: none). `beforeRun`, when given, is told
    // each run's texture before its draw (to pick the program for it). Returns the number of
    // draw calls.
    int draw(Order order, bool bindTextures, const std::function<void(GLuint texture)>& beforeRun = {});
    // Triangles the last draw drew, instances counted.
    long triangles() const { return triangles_; }
    // While drawing, hands the driver what it has every `triangles` triangles (glFlush; 0: never),
    // so that a software rasteriser starts filling pixels while the rest is still set up.
    void setFlushEvery(long triangles) { flushEvery_ = triangles; }

private:
    struct Instance {
        float world[16];
        Color color;
        Vec4 uvTransform;
    };
    struct Entry {
        const GpuMesh* mesh;
        GLuint texture;
        float distance;
        Instance instance;
    };

    struct Run {
        float nearest;
        std::size_t first, last;  // in order_
    };
    bool sameRun(std::size_t a, std::size_t b) const;
    void nearestRunsFirst();

    long flushEvery_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::size_t> order_, sorted_;
    std::vector<Run> runs_;
    std::vector<Instance> upload_;
    GLuint buffer_ = 0;
    long triangles_ = 0;
};

}  // namespace hv
