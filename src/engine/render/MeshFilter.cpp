/*
 * Turns a filter's shape fields into a mesh and into the list of meshes to draw by distance. A
 * mesh set from code wins; otherwise the filter's own cache is tried first, then a process-wide
 * table of shared shapes, and only then is a new mesh built. The full and the coarse mesh take the
 * same path but keep separate caches, so asking for both in turn does not rebuild either. The
 * codecs describe meshes on writing and refuse them on reading.
 */
#include "engine/render/MeshFilter.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFactory.h"
#include "engine/services/EngineError.h"

namespace hv {

HV_REGISTER(MeshFilter, Behaviour) {
    t.field("shape", &MeshFilter::shape)
        .field("size", &MeshFilter::size)
        .field("segments", &MeshFilter::segments)
        .field("bevel", &MeshFilter::bevel)
        .field("taper", &MeshFilter::taper)
        .field("inner", &MeshFilter::inner)
        .field("spokes", &MeshFilter::spokes)
        .field("heights", &MeshFilter::heights)
        .field("columns", &MeshFilter::columns)
        .field("hideFrom", &MeshFilter::hideFrom)
        .field("coarseFrom", &MeshFilter::coarseFrom)
        .field("coarseSegments", &MeshFilter::coarseSegments)
        .field("meshData", &MeshFilter::meshData)
        .field("lods", &MeshFilter::lods);
}

// The shapes a coarse version is made for: their outline follows the segment count directly.
bool MeshFilter::roundShape() const {
    return shape == "tyre" || shape == "rim" || shape == "cylinder" || shape == "sphere";
}

std::vector<MeshLod> MeshFilter::drawnLods() const {
    std::vector<MeshLod> out;
    fillDrawnLods(out);
    return out;
}

// Overwrites `out` in place and trims it at the end, so a caller that passes the same vector again
// reuses its storage. With segments 24, coarseSegments 12, coarseFrom 50, hideFrom 200 and lods
// from 30, 80 and 250, the result is the coarse mesh from 50, the lod from 80 and an empty mesh
// from 200.
void MeshFilter::fillDrawnLods(std::vector<MeshLod>& out) const {
    // Hiding is a level with an empty mesh, not a null one; null stays free to mean no mesh.
    static const std::shared_ptr<const MeshData> nothing = std::make_shared<const MeshData>();
    std::size_t n = 0;
    auto put = [&](const std::shared_ptr<const MeshData>& mesh, float from) {
        if (n == out.size()) {
            out.push_back({mesh, from});
        } else {
            MeshLod& l = out[n];
            // Assigning a shared_ptr touches its reference count, so an unchanged mesh is left
            // alone.
            if (l.mesh != mesh) l.mesh = mesh;
            l.from = from;
        }
        ++n;
    };
    const bool hides = hideFrom > 0;
    // The coarse mesh must really have fewer segments than the full one and start before hiding
    // does. A mesh set in code has no segment count to lower.
    const bool coarse = coarseFrom > 0 && !meshData && roundShape() && std::max(3, coarseSegments) < segments &&
                        (!hides || coarseFrom < hideFrom);
    if (coarse) put(made(std::max(3, coarseSegments), coarse_), coarseFrom);
    // Lods keep the order they were given in; nothing sorts them here.
    for (const MeshLod& l : lods)
        if ((!hides || l.from < hideFrom) && (!coarse || l.from > coarseFrom)) put(l.mesh, l.from);
    if (hides) put(nothing, hideFrom);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(n), out.end());
}

void FieldCodec<std::shared_ptr<const MeshData>>::read(const nlohmann::json& j, std::shared_ptr<const MeshData>& v,
                                                       LoadContext&, const std::string& where) {
    // Null is the one value accepted, and it clears the mesh.
    if (!j.is_null()) throw EngineError(where + ": is made in code; a file gives \"shape\" and \"size\" instead");
    v.reset();
}

nlohmann::json FieldCodec<std::shared_ptr<const MeshData>>::write(const std::shared_ptr<const MeshData>& v) {
    if (!v) return nullptr;
    // A summary only: the counts are written, not the geometry.
    return {{"vertices", v->positions.size()}, {"triangles", v->indices.size() / 3}};
}

void FieldCodec<MeshLod>::read(const nlohmann::json& j, MeshLod& v, LoadContext& ctx, const std::string& where) {
    FieldCodec<std::shared_ptr<const MeshData>>::read(j, v.mesh, ctx, where);
}

nlohmann::json FieldCodec<MeshLod>::write(const MeshLod& v) {
    return {{"from", v.from}, {"mesh", FieldCodec<std::shared_ptr<const MeshData>>::write(v.mesh)}};
}

std::shared_ptr<const MeshData> MeshFilter::mesh() const {
    if (meshData) return meshData;
    return made(segments, cached_);
}

// Compares the plain fields so that an unchanged filter builds no key string. Heights are compared
// by count, not by value.
bool MeshFilter::Made::matches(const MeshFilter& f, int withSegments) const {
    return data && segments == withSegments && shape == f.shape && size == f.size && bevel == f.bevel &&
           taper == f.taper && inner == f.inner && spokes == f.spokes && columns == f.columns && heightCount == f.heights.size();
}

std::shared_ptr<const MeshData> MeshFilter::made(int withSegments, Made& cache) const {
    // Asked for every frame: the fields are compared as they are, the key made only on a change.
    if (cache.matches(*this, withSegments)) return cache.data;
    std::string key = shape + "|" + std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z) +
                      "|" + std::to_string(withSegments) + "|" + std::to_string(heights.size()) + "|" + std::to_string(columns);
    // Only the fields a shape reads tell its meshes apart.
    if (shape == "roundedBox")
        key += "|" + std::to_string(bevel) + "|" + std::to_string(taper.x) + "," + std::to_string(taper.y) + "," + std::to_string(taper.z);
    else if (shape == "tyre") key += "|" + std::to_string(inner);
    else if (shape == "rim") key += "|" + std::to_string(spokes);
    // Stores the mesh with the field values it was made from, which is what `matches` checks on
    // the next call.
    auto remember = [&](std::shared_ptr<const MeshData> data) {
        cache = {std::move(data), shape, size, withSegments, bevel, taper, inner, spokes, columns, heights.size()};
        return cache.data;
    };
    // Objects of the same shape and size share one mesh, so the renderer draws them as
    // instances of it (a height field's own heights make it its own).
    bool shared = shape != "heightfield";
    static std::mutex sharedMutex;
    // Weak pointers: the table finds a mesh while some filter or caller still holds it, but does
    // not keep it alive. An expired entry locks to null and the mesh is built again.
    static std::unordered_map<std::string, std::weak_ptr<const MeshData>> sharedShapes;
    if (shared) {
        std::lock_guard lock(sharedMutex);
        if (auto found = sharedShapes[key].lock()) return remember(std::move(found));
    }
    MeshData m;
    // Three is the least the round makers accept. With 24 segments a sphere gets 16 rings and a
    // rounded box 3 bevel steps.
    int seg = std::max(3, withSegments);
    try {
        // `size.x` is a diameter and `inner` a fraction of the radius: size.x 0.6 with inner 0.5
        // gives radius 0.3 and a hole of 0.15. An unknown shape, or a height field with fewer than
        // two rows, becomes a box.
        if (shape == "roundedBox") m = MeshFactory::roundedBox(size, bevel, std::max(1, seg / 8), taper);
        else if (shape == "tyre") m = MeshFactory::tyre(size.x * 0.5f, size.y, inner * size.x * 0.5f, seg);
        else if (shape == "rim") m = MeshFactory::rim(size.x * 0.5f, size.y, spokes, seg);
        else if (shape == "cylinder") m = MeshFactory::cylinder(size.x * 0.5f, size.y, seg);
        else if (shape == "sphere") m = MeshFactory::sphere(size.x * 0.5f, seg, std::max(3, seg * 2 / 3));
        else if (shape == "plane") m = MeshFactory::plane({size.x, size.z}, std::max(1, seg / 8));
        else if (shape == "heightfield" && columns > 1 && heights.size() >= static_cast<size_t>(columns) * 2)
            m = MeshFactory::heightField(heights, columns, static_cast<int>(heights.size()) / columns, {size.x, size.z});
        else m = MeshFactory::box(size);
    } catch (const EngineError& e) {
        // Puts the object's path before the maker's message. The cache is not updated on this way
        // out, so the next call tries again.
        throw EngineError((attached() ? gameObject().path() : std::string("MeshFilter")) + ": " + e.what());
    }
    auto data = std::make_shared<const MeshData>(std::move(m));
    if (shared) {
        // The lock is not held while building, so slow shapes do not block other threads.
        std::lock_guard lock(sharedMutex);
        sharedShapes[key] = data;
    }
    return remember(std::move(data));
}

}  // namespace hv
