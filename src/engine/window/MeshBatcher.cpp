/*
 * Gathers mesh instances, sorts them, streams their data to one buffer and issues an instanced
 * draw for each run that shares mesh and texture. Callers clear(), add() and then draw(); draw()
 * keeps the entries, so without a clear() they are drawn again. Sorting moves indices in order_
 * rather than the entries, and the upload follows order_, so a run's position there is also its
 * position in the buffer. Meshes are held by pointer and must stay valid until draw() returns.
 */
#include "engine/window/MeshBatcher.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>

namespace hv {

MeshBatcher::MeshBatcher() { glGenBuffers(1, &buffer_); }

MeshBatcher::~MeshBatcher() { glDeleteBuffers(1, &buffer_); }

void MeshBatcher::clear() { entries_.clear(); }

void MeshBatcher::add(const GpuMesh* mesh, GLuint texture, const Mat4& world, Color color, Vec4 uvTransform,
                      float distance) {
    Entry e{mesh, texture, distance, {}};
    std::memcpy(e.instance.world, world.m, sizeof world.m);
    e.instance.color = color;
    e.instance.uvTransform = uvTransform;
    entries_.push_back(e);
}

// Takes indices into entries_, not positions in order_.
bool MeshBatcher::sameRun(std::size_t a, std::size_t b) const {
    return entries_[a].mesh == entries_[b].mesh && entries_[a].texture == entries_[b].texture;
}

void MeshBatcher::nearestRunsFirst() {
    // Runs of one mesh and texture (nearest first within each), ordered by their nearest entry:
    // merged chunks are each a mesh of their own, and drawn near to far the depth test spares
    // the pixels they hide from shading.
    runs_.clear();
    for (std::size_t first = 0; first < order_.size();) {
        std::size_t last = first + 1;
        while (last < order_.size() && sameRun(order_[first], order_[last])) ++last;
        // The grouped sort put the nearest entry at the head of each run, so its distance stands
        // for the whole run. Called on an order_ that is not grouped, this would be wrong.
        runs_.push_back({entries_[order_[first]].distance, first, last});
        first = last;
    }
    std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    sorted_.clear();
    for (const Run& r : runs_) sorted_.insert(sorted_.end(), order_.begin() + static_cast<std::ptrdiff_t>(r.first),
                                              order_.begin() + static_cast<std::ptrdiff_t>(r.last));
    // Swapping lets both vectors keep their storage for the next draw.
    order_.swap(sorted_);
}

int MeshBatcher::draw(Order order, bool bindTextures, const std::function<void(GLuint texture)>& beforeRun) {
    // Reset before the early return, so triangles() reports 0 after an empty draw.
    triangles_ = 0;
    if (entries_.empty()) return 0;
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    auto grouped = [&](std::size_t a, std::size_t b) {
        const Entry &x = entries_[a], &y = entries_[b];
        // This comparison only has to bring equal meshes together; nearestRunsFirst() decides the
        // order of the runs afterwards.
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        return x.texture != y.texture ? x.texture < y.texture : x.distance < y.distance;
    };
    auto farFirst = [&](std::size_t a, std::size_t b) { return entries_[a].distance > entries_[b].distance; };
    if (order == Order::BackToFront) {
        // Stable, so blended entries at equal distance keep the order they were added in.
        std::stable_sort(order_.begin(), order_.end(), farFirst);
    } else {
        std::sort(order_.begin(), order_.end(), grouped);
        nearestRunsFirst();
    }

    upload_.clear();
    for (std::size_t i : order_) upload_.push_back(entries_[i].instance);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data());

    int calls = 0;
    long sinceFlush = 0;
    for (std::size_t first = 0; first < order_.size();) {
        const Entry& e = entries_[order_[first]];
        std::size_t last = first + 1;
        while (last < order_.size() && sameRun(order_[first], order_[last])) ++last;
        // Attribute pointers belong to the mesh's vertex array and each run starts elsewhere in
        // the buffer, so the instance attributes are pointed anew for every run. `base` does the
        // work of a base instance: a run whose first position is 10 starts ten Instances in.
        glBindVertexArray(e.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        std::size_t base = first * sizeof(Instance);
        for (GLuint col = 0; col < 4; ++col) {
            // A matrix attribute takes one slot per column, here 3 to 6; slots 0 to 2 and 9 hold
            // the mesh's own data (MeshCache).
            glEnableVertexAttribArray(3 + col);
            glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + col * 4 * sizeof(float)));
            glVertexAttribDivisor(3 + col, 1);
        }
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribDivisor(7, 1);
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, uvTransform)));
        glVertexAttribDivisor(8, 1);
        // Called ahead of the draw so that the callback can still switch programs; the texture is
        // bound after it, so its own changes to unit 0 do not last when bindTextures is set.
        if (beforeRun) beforeRun(e.texture);
        if (bindTextures) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, e.texture);
        }
        glDrawElementsInstanced(GL_TRIANGLES, e.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(last - first));
        ++calls;
        // 36 indices are 12 triangles, so 5 instances count as 60.
        long drawn = static_cast<long>(e.mesh->indexCount / 3) * static_cast<long>(last - first);
        triangles_ += drawn;
        sinceFlush += drawn;
        // Checked only between runs, so one large run can go well past the limit before a flush.
        // No flush follows the last run.
        if (flushEvery_ > 0 && sinceFlush >= flushEvery_ && last < order_.size()) {
            glFlush();
            sinceFlush = 0;
        }
        first = last;
    }
    glBindVertexArray(0);
    return calls;
}

}  // namespace hv
