#pragma once
// Points on the ground plane (x and z) kept in square cells, so that "which points lie near here"
// costs the same however many points there are. Filled in one go, then asked; a point that moved
// since is found at its old place (callers allow for the drift in the radius they ask).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

class SpatialGrid {
public:
    explicit SpatialGrid(float cellSize = 32) : cellSize_(std::max(cellSize, 0.01f)) {}

    void clear() { entries_.clear(); }
    void add(std::uint32_t id, Vec3 p) { entries_.push_back({key(cell(p.x), cell(p.z)), id}); }
    // Sorts what was added; call once after the adds, before asking.
    void finish() {
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
    }
    std::size_t size() const { return entries_.size(); }

    // Calls fn(id) for every point in a cell that the square of half-side r round p touches: all
    // points within r of p, and some farther ones.
    template <class F>
    void forEachNear(Vec3 p, float r, F&& fn) const {
        const std::int32_t x0 = cell(p.x - r), x1 = cell(p.x + r), z0 = cell(p.z - r), z1 = cell(p.z + r);
        for (std::int32_t z = z0; z <= z1; ++z) {
            // Cells of one row sit side by side in the sorted list.
            auto from = std::lower_bound(entries_.begin(), entries_.end(), key(x0, z),
                                         [](const Entry& e, std::uint64_t k) { return e.key < k; });
            const std::uint64_t last = key(x1, z);
            for (auto it = from; it != entries_.end() && it->key <= last; ++it) fn(it->id);
        }
    }

private:
    struct Entry {
        std::uint64_t key;
        std::uint32_t id;
    };
    std::int32_t cell(float v) const {
        float c = std::floor(v / cellSize_);
        if (std::isnan(c)) c = 0;
        return static_cast<std::int32_t>(std::clamp(c, -1e9f, 1e9f));  // far-off or broken points share the edge
    }
    static std::uint64_t key(std::int32_t x, std::int32_t z) {
        auto u = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u); };
        return u(z) << 32 | u(x);
    }

    float cellSize_;
    std::vector<Entry> entries_;
};

}  // namespace hv
