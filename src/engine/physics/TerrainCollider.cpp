/*
 * Turns the object's height field mesh into collider data. shapeKey() gives a cheap summary for
 * spotting a changed shape, while shapeData() checks the field and copies its heights, or explains
 * in why what is missing.
 */
#include "engine/physics/TerrainCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace hv {

HV_REGISTER(TerrainCollider, Collider) {}

namespace {

// The object's first mesh filter, found by the engine's type ids: the shape's key is asked for at
// every physics step.
const MeshFilter* meshFilterOf(const GameObject& g) {
    const TypeInfo& type = MeshFilter::staticType();
    for (const auto& c : g.components())
        if (c->type().isA(type)) return static_cast<const MeshFilter*>(c.get());
    return nullptr;
}

}  // namespace

// The key's radius and height carry the column and sample counts here, and source is the address
// of the heights. Source stays null for a mesh of another shape.
Collider::ShapeKey TerrainCollider::shapeKey() const {
    ShapeKey k;
    k.shape = ColliderShape::HeightField;
    if (const MeshFilter* filter = meshFilterOf(gameObject())) {
        k.size = filter->size;
        k.radius = float(filter->columns);
        k.height = float(filter->heights.size());
        k.source = filter->shape == "heightfield" ? filter->heights.data() : nullptr;
    }
    k.scale = transform().lossyScale();
    return k;
}

bool TerrainCollider::shapeData(ColliderDesc& desc, Vec3 scaleBy, std::string& why) const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || filter->shape != "heightfield") {
        why = "needs a MeshFilter with shape \"heightfield\" on the same object";
        return false;
    }
    int columns = filter->columns;
    // Testing columns first keeps a negative count from reaching the unsigned cast.
    if (columns < 2 || filter->heights.size() < 2 * std::size_t(columns)) {
        why = "the height field needs at least 2 columns and 2 rows, has " + std::to_string(filter->heights.size()) +
              " heights in " + std::to_string(columns) + " columns";
        return false;
    }
    // Rounds down, so an incomplete last row is left out: 10 heights in 4 columns give 2 rows, and
    // 8 heights are copied.
    int rows = int(filter->heights.size() / std::size_t(columns));
    // A mirrored (negative) scale counts by its size, so heights keep their sign and cells stay
    // positive.
    float sy = std::fabs(scaleBy.y);
    desc.columns = columns;
    desc.rows = rows;
    desc.heights.assign(filter->heights.begin(), filter->heights.begin() + std::ptrdiff_t(columns) * rows);
    for (float& h : desc.heights) h *= sy;
    desc.cellSize = {filter->size.x * std::fabs(scaleBy.x), filter->size.z * std::fabs(scaleBy.z)};
    return true;
}

}  // namespace hv
