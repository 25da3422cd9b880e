/*
 * Bins a closed route's segments into a flat ground grid stored as two arrays: offsets per cell,
 * and the segment indices those offsets point into. A build counts, sums and then places; cellOf
 * afterwards turns a place into the cell where a search begins. Until a build succeeds there are
 * no columns, and cellOf refuses every place.
 */
#include "kits/RouteSegmentGrid.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {
constexpr int kMaxCellsPerSide = 128;  // bounds the grid's size on long routes
constexpr int kOutsideCells = 8;       // farther outside the grid a search looks at everything
}  // namespace

void RouteSegmentGrid::build(const std::vector<Vec3>& points) {
    cols_ = rows_ = 0;
    start_.clear();
    items_.clear();
    const size_t n = points.size();
    if (n == 0) return;
    float x1 = points[0].x, z1 = points[0].z, length = 0;
    x0_ = x1;
    z0_ = z1;
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;  // no grid: every search looks at all
        x0_ = std::min(x0_, p.x);
        z0_ = std::min(z0_, p.z);
        x1 = std::max(x1, p.x);
        z1 = std::max(z1, p.z);
        length += distance(p, points[(i + 1) % n]);
    }
    // Cells about two segments wide, fewer on a route spread wide.
    const float extent = std::max(x1 - x0_, z1 - z0_);
    // For example, 1000 segments totalling 12000 m give 24 m cells, but spread over 5120 m they
    // get 40 m. The minimum of 1 keeps the divisions valid when all points coincide.
    cell_ = std::max({2 * length / static_cast<float>(n), extent / kMaxCellsPerSide, 1.0f});
    cols_ = std::min(kMaxCellsPerSide, static_cast<int>((x1 - x0_) / cell_) + 1);
    rows_ = std::min(kMaxCellsPerSide, static_cast<int>((z1 - z0_) / cell_) + 1);
    auto column = [&](float x) { return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, cols_ - 1); };
    auto row = [&](float z) { return std::clamp(static_cast<int>(std::floor((z - z0_) / cell_)), 0, rows_ - 1); };
    // Each segment goes in every cell its bounding box touches: counted, then placed.
    start_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) + 1, 0);
    auto eachCell = [&](size_t i, auto&& f) {
        const Vec3 &a = points[i], &b = points[(i + 1) % n];
        const int xa = column(std::min(a.x, b.x)), xb = column(std::max(a.x, b.x));
        const int za = row(std::min(a.z, b.z)), zb = row(std::max(a.z, b.z));
        for (int z = za; z <= zb; ++z)
            for (int x = xa; x <= xb; ++x) f(static_cast<size_t>(z * cols_ + x));
    };
    for (size_t i = 0; i < n; ++i) eachCell(i, [&](size_t c) { ++start_[c + 1]; });
    // Running sums turn counts into offsets: cells holding 2, 0 and 3 segments give 0, 2, 2, 5.
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(static_cast<size_t>(start_.back()));
    // A copy serves as write positions, since start_ must keep each cell's beginning.
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) eachCell(i, [&](size_t c) { items_[static_cast<size_t>(fill[c]++)] = static_cast<int>(i); });
}

bool RouteSegmentGrid::cellOf(Vec3 p, int& cx, int& cz) const {
    if (cols_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.z)) return false;
    const float fx = std::floor((p.x - x0_) / cell_), fz = std::floor((p.z - z0_) / cell_);
    // Compared as floats, so a huge coordinate never reaches the int casts. Cells slightly outside
    // the grid pass, so cx and cz may be negative or past the last cell.
    if (fx < -kOutsideCells || fz < -kOutsideCells || fx > cols_ + kOutsideCells || fz > rows_ + kOutsideCells) return false;
    cx = static_cast<int>(fx);
    cz = static_cast<int>(fz);
    return true;
}

}  // namespace hv
