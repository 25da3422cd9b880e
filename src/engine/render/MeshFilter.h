#pragma once
// The shape an object shows, made in code: "box", "cylinder", "sphere", "plane" or "heightfield"
// with its size. A vehicle or a building is a composition of objects with shapes.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshData.h"

namespace hv {

class MeshFilter : public Behaviour {
    HV_TYPE(MeshFilter)
public:
    std::string shape = "box";
    Vec3 size{1, 1, 1};       // box: edges; cylinder: diameter, height, -; sphere: diameter; plane: x, -, z
    int segments = 24;
    // Height field: rows x columns of heights (metres), spaced by size.x and size.z.
    std::vector<float> heights;
    int columns = 0;

    // The mesh, made on first use and after a change of the shape fields.
    std::shared_ptr<const MeshData> mesh() const;

private:
    mutable std::shared_ptr<const MeshData> cached_;
    mutable std::string cachedKey_;
};

}  // namespace hv
