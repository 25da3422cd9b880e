#pragma once
// The segments of a closed route (point i to point i+1, the last back to the first) binned in a
// grid over the ground (x, z), so that the segments near a place are found without looking at
// every one: a search visits rings of cells outward from the place until no unvisited segment
// can be nearer than the nearest found.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

class RouteSegmentGrid {
public:
    // Bins the route's segments; an empty grid (no points) finds nothing.
    void build(const std::vector<Vec3>& points);
    bool empty() const { return cols_ == 0; }
    // Calls visit(i) for every segment that may be nearest to p, until visit's answer (the
    // squared distance of the nearest segment seen so far, or a negative number while none is
    // seen) proves that no segment left out could be nearer than it by more than `slack` metres.
    // False when p lies far outside the grid: the caller looks at every segment instead.
    template <class Visit>
    bool search(Vec3 p, float slack, Visit&& visit) const;

private:
    bool cellOf(Vec3 p, int& cx, int& cz) const;
    float x0_ = 0, z0_ = 0, cell_ = 1;
    int cols_ = 0, rows_ = 0;
    std::vector<int> start_;  // cols_*rows_+1 offsets into items_
    std::vector<int> items_;  // segment indices, ascending within a cell
};

template <class Visit>
bool RouteSegmentGrid::search(Vec3 p, float slack, Visit&& visit) const {
    int cx, cz;
    if (!cellOf(p, cx, cz)) return false;
    // The place's distance to the edges of its own cell: ring r's block reaches r cells beyond it.
    const float inX = std::min(p.x - (x0_ + static_cast<float>(cx) * cell_), x0_ + static_cast<float>(cx + 1) * cell_ - p.x);
    const float inZ = std::min(p.z - (z0_ + static_cast<float>(cz) * cell_), z0_ + static_cast<float>(cz + 1) * cell_ - p.z);
    const float inside = std::min(inX, inZ);
    float nearestSq = -1;
    for (int r = 0;; ++r) {
        for (int z = cz - r; z <= cz + r; ++z) {
            if (z < 0 || z >= rows_) continue;
            const bool edgeRow = z == cz - r || z == cz + r;
            for (int x = cx - r; x <= cx + r; x += edgeRow ? 1 : 2 * r) {
                if (x >= 0 && x < cols_) {
                    const int c = z * cols_ + x;
                    for (int k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k)
                        nearestSq = visit(items_[static_cast<size_t>(k)]);
                }
                if (r == 0) break;
            }
        }
        // Everything unvisited lies outside the block of rings 0..r.
        const bool all = cx - r <= 0 && cz - r <= 0 && cx + r >= cols_ - 1 && cz + r >= rows_ - 1;
        if (all) return true;
        if (nearestSq >= 0 && std::sqrt(nearestSq) + slack < inside + static_cast<float>(r) * cell_) return true;
    }
}

}  // namespace hv
