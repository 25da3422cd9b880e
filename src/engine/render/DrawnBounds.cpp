/*
 * Merges the transformed mesh boxes of the enabled renderers under an object into one box in that
 * object's space, skipping renderers whose filter gives no vertices.
 */
#include "engine/render/DrawnBounds.h"

#include <algorithm>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace hv {

std::optional<Bounds> drawnBounds(const GameObject& root) {
    std::optional<Bounds> all;
    const Mat4& toRoot = root.transform().worldToLocalMatrix();
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const MeshFilter* f = r->GetComponent<MeshFilter>();
        auto mesh = f ? f->mesh() : nullptr;
        if (!mesh || mesh->positions.empty()) continue;
        // Goes child to world to root. A rotated child's box is boxed again, so the result can be
        // looser than its vertices.
        Bounds b = mesh->bounds.transformed(toRoot * f->transform().localToWorldMatrix());
        // The first box is taken whole, so the origin is not drawn in.
        if (!all) {
            all = b;
            continue;
        }
        all->min = {std::min(all->min.x, b.min.x), std::min(all->min.y, b.min.y), std::min(all->min.z, b.min.z)};
        all->max = {std::max(all->max.x, b.max.x), std::max(all->max.y, b.max.y), std::max(all->max.z, b.max.z)};
    }
    return all;
}

}  // namespace hv
