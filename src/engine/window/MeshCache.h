#pragma once
// Meshes on the GPU: one vertex array per mesh, either uploaded explicitly (MeshId) or on first
// use of a shared MeshData, which is dropped again once nobody holds that data any more.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/window/RenderScene.h"

namespace hv {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    Bounds bounds;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Throws EngineError naming the mesh when its arrays do not fit together.
    MeshId upload(const MeshData& mesh);
    void release(MeshId id);
    const GpuMesh* find(MeshId id) const;
    // The mesh a draw item refers to, uploading its data on first use; null when it has none.
    const GpuMesh* resolve(const DrawItem& item);
    // Shared data, uploaded on first use.
    const GpuMesh* resolve(const std::shared_ptr<const MeshData>& data);
    // Frees meshes whose shared data has gone, checking up to `budget` of them, where the last
    // call stopped: each check reads memory nothing else in a frame touches, so a frame checks
    // a few and the whole cache is gone through over many frames.
    void collectUnused(std::size_t budget = SIZE_MAX);
    std::size_t size() const { return byId_.size() + byData_.size(); }

private:
    struct Shared {
        std::weak_ptr<const MeshData> data;
        GpuMesh mesh;
    };
    static GpuMesh create(const MeshData& mesh);
    static void destroy(GpuMesh& mesh);

    std::unordered_map<MeshId, GpuMesh> byId_;
    std::unordered_map<const MeshData*, Shared> byData_;
    std::vector<const MeshData*> dataKeys_;  // byData_'s keys, in the order they are checked
    std::size_t nextCheck_ = 0;
    MeshId nextId_ = 1;
};

}  // namespace hv
