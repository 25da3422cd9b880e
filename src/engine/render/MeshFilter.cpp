#include "engine/render/MeshFilter.h"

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
        .field("meshData", &MeshFilter::meshData)
        .field("lods", &MeshFilter::lods);
}

std::vector<MeshLod> MeshFilter::drawnLods() const {
    std::vector<MeshLod> out;
    fillDrawnLods(out);
    return out;
}

void MeshFilter::fillDrawnLods(std::vector<MeshLod>& out) const {
    static const std::shared_ptr<const MeshData> nothing = std::make_shared<const MeshData>();
    std::size_t n = 0;
    auto put = [&](const std::shared_ptr<const MeshData>& mesh, float from) {
        if (n == out.size()) {
            out.push_back({mesh, from});
        } else {
            MeshLod& l = out[n];
            if (l.mesh != mesh) l.mesh = mesh;
            l.from = from;
        }
        ++n;
    };
    const bool hides = !(hideFrom <= 0);
    for (const MeshLod& l : lods)
        if (!hides || l.from < hideFrom) put(l.mesh, l.from);
    if (hides) put(nothing, hideFrom);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(n), out.end());
}

void FieldCodec<std::shared_ptr<const MeshData>>::read(const nlohmann::json& j, std::shared_ptr<const MeshData>& v,
                                                       LoadContext&, const std::string& where) {
    if (!j.is_null()) throw EngineError(where + ": is made in code; a file gives \"shape\" and \"size\" instead");
    v.reset();
}

nlohmann::json FieldCodec<std::shared_ptr<const MeshData>>::write(const std::shared_ptr<const MeshData>& v) {
    if (!v) return nullptr;
    return {{"vertices", v->positions.size()}, {"triangles", v->indices.size() / 3}};
}

void FieldCodec<MeshLod>::read(const nlohmann::json& j, MeshLod& v, LoadContext& ctx, const std::string& where) {
    FieldCodec<std::shared_ptr<const MeshData>>::read(j, v.mesh, ctx, where);
}

nlohmann::json FieldCodec<MeshLod>::write(const MeshLod& v) {
    return {{"from", v.from}, {"mesh", FieldCodec<std::shared_ptr<const MeshData>>::write(v.mesh)}};
}

bool MeshFilter::shapeFieldsAre(const ShapeFields& f) const {
    return f.shape == shape && f.size == size && f.segments == segments && f.bevel == bevel && f.taper == taper &&
           f.inner == inner && f.spokes == spokes && f.heights == heights.size() && f.columns == columns;
}

void MeshFilter::keepShapeFields() const {
    cachedFields_ = {shape, size, segments, bevel, taper, inner, spokes, heights.size(), columns};
}

std::shared_ptr<const MeshData> MeshFilter::mesh() const {
    if (meshData) return meshData;
    // Asked every frame: unchanged fields keep the mesh without spelling out its key.
    if (cached_ && shapeFieldsAre(cachedFields_)) return cached_;
    std::string key = shape + "|" + std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z) +
                      "|" + std::to_string(segments) + "|" + std::to_string(heights.size()) + "|" + std::to_string(columns);
    // Only the fields a shape reads tell its meshes apart.
    if (shape == "roundedBox")
        key += "|" + std::to_string(bevel) + "|" + std::to_string(taper.x) + "," + std::to_string(taper.y) + "," + std::to_string(taper.z);
    else if (shape == "tyre") key += "|" + std::to_string(inner);
    else if (shape == "rim") key += "|" + std::to_string(spokes);
    if (cached_ && key == cachedKey_) {
        keepShapeFields();
        return cached_;
    }
    // Objects of the same shape and size share one mesh, so the renderer draws them as
    // instances of it (a height field's own heights make it its own).
    bool shared = shape != "heightfield";
    static std::mutex sharedMutex;
    static std::unordered_map<std::string, std::weak_ptr<const MeshData>> sharedShapes;
    if (shared) {
        std::lock_guard lock(sharedMutex);
        if (auto found = sharedShapes[key].lock()) {
            cached_ = std::move(found);
            cachedKey_ = key;
            keepShapeFields();
            return cached_;
        }
    }
    MeshData m;
    int seg = std::max(3, segments);
    try {
        if (shape == "roundedBox") m = MeshFactory::roundedBox(size, bevel, std::max(1, segments / 8), taper);
        else if (shape == "tyre") m = MeshFactory::tyre(size.x * 0.5f, size.y, inner * size.x * 0.5f, seg);
        else if (shape == "rim") m = MeshFactory::rim(size.x * 0.5f, size.y, spokes, seg);
        else if (shape == "cylinder") m = MeshFactory::cylinder(size.x * 0.5f, size.y, seg);
    else if (shape == "sphere") m = MeshFactory::sphere(size.x * 0.5f, seg, std::max(3, seg * 2 / 3));
    else if (shape == "plane") m = MeshFactory::plane({size.x, size.z}, std::max(1, segments / 8));
    else if (shape == "heightfield" && columns > 1 && heights.size() >= static_cast<size_t>(columns) * 2)
        m = MeshFactory::heightField(heights, columns, static_cast<int>(heights.size()) / columns, {size.x, size.z});
        else m = MeshFactory::box(size);
    } catch (const EngineError& e) {
        throw EngineError((attached() ? gameObject().path() : std::string("MeshFilter")) + ": " + e.what());
    }
    cached_ = std::make_shared<const MeshData>(std::move(m));
    cachedKey_ = key;
    keepShapeFields();
    if (shared) {
        std::lock_guard lock(sharedMutex);
        sharedShapes[key] = cached_;
    }
    return cached_;
}

}  // namespace hv
