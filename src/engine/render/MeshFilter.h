#pragma once
// The shape an object shows, made in code: "box", "roundedBox", "cylinder", "tyre", "rim",
// "sphere", "plane" or "heightfield" with its size, or a mesh handed over by code (merged world geometry). A vehicle or a building
// is a composition of objects with shapes.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshLod.h"

namespace hv {

// A mesh made in code is shared by copies of its object and cannot be written in a file.
template <>
struct FieldCodec<std::shared_ptr<const MeshData>> {
    static void read(const nlohmann::json& j, std::shared_ptr<const MeshData>& v, LoadContext&, const std::string& where);
    static nlohmann::json write(const std::shared_ptr<const MeshData>& v);
    static void remap(std::shared_ptr<const MeshData>&, const RemapTable&) {}
};

// Made in code, like the mesh it stands in for.
template <>
struct FieldCodec<MeshLod> {
    static void read(const nlohmann::json& j, MeshLod& v, LoadContext&, const std::string& where);
    static nlohmann::json write(const MeshLod& v);
    static void remap(MeshLod&, const RemapTable&) {}
};

class MeshFilter : public Behaviour {
    HV_TYPE(MeshFilter)
public:
    std::string shape = "box";
    Vec3 size{1, 1, 1};       // box: edges; cylinder, tyre, rim: diameter, width, -; sphere: diameter; plane: x, -, z
    int segments = 24;        // round the axis; a rounded box rounds its edges in segments / 8 steps
    // Rounded box: the radius of its edges (metres) and how its top narrows (see MeshFactory::roundedBox).
    float bevel = 0;
    Vec3 taper{1, 1, 0};
    // Tyre: the hole for the rim as a fraction of the tyre's diameter.
    float inner = 0.6f;
    // Rim: how many spokes each face shows.
    int spokes = 5;
    // Height field: rows x columns of heights (metres), spaced by size.x and size.z.
    std::vector<float> heights;
    int columns = 0;
    // Metres from the camera (times the quality's draw distance scale) from which the shape is
    // not drawn: small parts that would be a pixel or two there. 0 (or less): drawn at every
    // distance.
    float hideFrom = 0;
    // Round shapes (tyre, rim, cylinder, sphere): metres from the camera (times the quality's
    // draw distance scale) from which they are drawn coarseSegments round; 0: always in full.
    float coarseFrom = 0;
    int coarseSegments = 8;
    // Set by code: drawn (and used by a MeshCollider) instead of the shape fields.
    std::shared_ptr<const MeshData> meshData;
    // Set by code: coarser meshes for far away, nearest first (see MeshLod).
    std::vector<MeshLod> lods;

    // The far levels to draw by: the coarse shape from coarseFrom, `lods`, and an empty level at
    // hideFrom when it is set.
    std::vector<MeshLod> drawnLods() const;
    // Makes `out` hold drawnLods(), writing only what differs: levels it holds already are left
    // as they are, so a frame that draws the same levels again copies and allocates nothing.
    void fillDrawnLods(std::vector<MeshLod>& out) const;

    // The mesh, made on first use and after a change of the shape fields.
    std::shared_ptr<const MeshData> mesh() const;

private:
    // A mesh made from the shape fields, and the fields it was made from.
    struct Made {
        std::shared_ptr<const MeshData> data;
        std::string shape;
        Vec3 size;
        int segments = 0;
        float bevel = 0;
        Vec3 taper;
        float inner = 0;
        int spokes = 0;
        int columns = 0;
        std::size_t heightCount = 0;  // a height field is told apart by its size, as in the key
        bool matches(const MeshFilter& f, int withSegments) const;
    };
    bool roundShape() const;
    std::shared_ptr<const MeshData> made(int withSegments, Made& cache) const;
    mutable Made cached_, coarse_;
};

}  // namespace hv
