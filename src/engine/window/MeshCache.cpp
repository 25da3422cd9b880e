/*
 * Turns MeshData into GL vertex arrays and stores them in two tables. Meshes from upload() are
 * found by id and live until release() or the cache's end. Meshes from resolve() are found by the
 * address of shared data, with only a weak reference to it, so the cache does not keep that data
 * alive. collectUnused() walks the second table a few entries at a time and frees meshes whose
 * data has gone. A GL context must be current wherever meshes are made or destroyed, the
 * destructor included.
 */
#include "engine/window/MeshCache.h"

#include <algorithm>
#include <string>

#include "engine/services/EngineError.h"

namespace hv {

namespace {
// Position 3, normal 3, uv 2 and colour 4; the attribute offsets in create() must agree.
constexpr std::size_t kFloatsPerVertex = 12;
constexpr GLuint kColorAttribute = 9;  // 3..8 are the instances' (MeshBatcher)
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [id, m] : byId_) destroy(m);
    for (auto& [p, s] : byData_) destroy(s.mesh);
}

MeshId MeshCache::upload(const MeshData& mesh) {
    GpuMesh m = create(mesh);
    // create() throws before this point on bad data, so a failed upload uses up no id.
    byId_[nextId_] = m;
    return nextId_++;
}

void MeshCache::release(MeshId id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    destroy(it->second);
    byId_.erase(it);
}

const GpuMesh* MeshCache::find(MeshId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &it->second;
}

const GpuMesh* MeshCache::resolve(const DrawItem& item) {
    // Data carried by the item wins over its mesh id.
    if (!item.meshData) return find(item.mesh);
    return resolve(item.meshData);
}

const GpuMesh* MeshCache::resolve(const std::shared_ptr<const MeshData>& data) {
    if (!data) return nullptr;
    auto it = byData_.find(data.get());
    if (it != byData_.end()) {
        // The allocator can give new data the address of data that was freed; the expired
        // reference tells the two apart.
        if (!it->second.data.expired()) return &it->second.mesh;
        // Same address but the old data died: this is new data, under a key already listed.
        destroy(it->second.mesh);
        // destroy() has already reset the old mesh, so if create() throws here the entry holds no
        // stale handles, and the next call tries again.
        it->second = {data, create(*data)};
        return &it->second.mesh;
    }
    Shared s{data, create(*data)};
    const GpuMesh* mesh = &byData_.emplace(data.get(), s).first->second.mesh;
    // dataKeys_ lists exactly the keys of byData_, so a key is pushed only when an entry is added,
    // not when one is replaced.
    dataKeys_.push_back(data.get());
    return mesh;
}

void MeshCache::collectUnused(std::size_t budget) {
    std::size_t checks = std::min(budget, dataKeys_.size());
    // A full sweep must start at 0. Started midway, a removal after the wrap could pull an already
    // checked key into the gap and spend a check on it, leaving another key unchecked.
    if (checks == dataKeys_.size()) nextCheck_ = 0;
    for (std::size_t i = 0; i < checks; ++i) {
        // At most one key goes per round and there are no more rounds than keys, so the list is
        // never empty here.
        if (nextCheck_ >= dataKeys_.size()) nextCheck_ = 0;
        auto it = byData_.find(dataKeys_[nextCheck_]);
        if (!it->second.data.expired()) {
            ++nextCheck_;
            continue;
        }
        destroy(it->second.mesh);
        byData_.erase(it);
        // The last key fills the gap and nextCheck_ stays put, so the moved key is the next one
        // checked.
        dataKeys_[nextCheck_] = dataKeys_.back();
        dataKeys_.pop_back();
    }
}

GpuMesh MeshCache::create(const MeshData& mesh) {
    std::size_t n = mesh.positions.size();
    auto bad = [&](const std::string& why) { return EngineError("mesh '" + mesh.name + "': " + why); };
    // All checks come before any GL object is made, so a throw leaves no handles behind. Normals
    // are required, while uvs and colours may be empty.
    if (mesh.normals.size() != n)
        throw bad(std::to_string(mesh.normals.size()) + " normals for " + std::to_string(n) + " positions");
    if (!mesh.uvs.empty() && mesh.uvs.size() != n)
        throw bad(std::to_string(mesh.uvs.size()) + " uvs for " + std::to_string(n) + " positions");
    if (!mesh.colors.empty() && mesh.colors.size() != n)
        throw bad(std::to_string(mesh.colors.size()) + " colours for " + std::to_string(n) + " positions");
    if (mesh.indices.size() % 3 != 0)
        throw bad(std::to_string(mesh.indices.size()) + " indices is not a whole number of triangles");
    // An index equal to n is already out of range: 4 vertices allow 0 to 3.
    for (std::uint32_t i : mesh.indices)
        if (i >= n) throw bad("index " + std::to_string(i) + " past " + std::to_string(n) + " vertices");

    // Interleaved position, normal, uv, colour.
    std::vector<float> vertices;
    vertices.reserve(n * kFloatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p = mesh.positions[i], nm = mesh.normals[i];
        // Without uvs every vertex gets (0, 0), and without colours opaque white, so the layout is
        // the same for every mesh.
        Vec2 uv = mesh.uvs.empty() ? Vec2{} : mesh.uvs[i];
        Color c = mesh.colors.empty() ? Color{1, 1, 1, 1} : mesh.colors[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    GpuMesh m;
    m.indexCount = static_cast<GLsizei>(mesh.indices.size());
    m.bounds = mesh.bounds;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records the element buffer binding, so it must be bound while m.vao is. The
    // vertex buffer is recorded by the glVertexAttribPointer calls instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    for (GLuint a : {0u, 1u, 2u, kColorAttribute}) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // Unbinding keeps later element buffer binds from changing this mesh.
    glBindVertexArray(0);
    return m;
}

void MeshCache::destroy(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    // GL ignores deletes of handle 0, so destroying a reset mesh again does nothing.
    m = {};
}

}  // namespace hv
