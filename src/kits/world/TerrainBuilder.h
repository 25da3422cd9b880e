#pragma once
// A terrain: a height field over a rectangle centred on the object, from seeded noise (rolling
// hills of `hillHeight` and `hillScale`), with round hills raised (or hollows sunk), flat places
// levelled, trails worn in (a trail whose last point is its first is a loop; one that passes both
// ends of a listed bridge runs onto the deck on its centre line and over it), a river bed carved
// along a curve with shallow fords across it, mud hollows, ground levelled under roads and ramps
// built up; chunked into height-field meshes with a terrain collider each. Trails can be drawn
// as a dirt surface over the ground and mud as a slippery dark surface (TerrainSurfaces).
// Heights between samples are read back with heightAt.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "kits/world/BridgeBuilder.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

// A round hill: {"at": [x, y, z], "radius": 40, "height": 15} (y is not used).
struct TerrainHill {
    Vec3 at;
    float radius = 30;
    float height = 10;
};

// A ramp built up from the ground: it starts level with the ground at `at` and rises to `height`
// over `length` metres towards `heading` (degrees, 0 = +z), `width` wide; it ends in a drop.
// {"at": [x, y, z], "heading": 90, "length": 12, "width": 6, "height": 2}
struct TerrainRamp {
    Vec3 at;
    float heading = 0;
    float length = 12;
    float width = 6;
    float height = 2;
};

// A level place (a farmyard, a lake floor): ground at `at`'s y within `radius`, meeting the
// land around over `blend` metres. {"at": [x, y, z], "radius": 30, "blend": 20}
struct TerrainFlat {
    Vec3 at;
    float radius = 20;
    float blend = 15;
};

// A mud hollow: the ground sinks `depth` at the middle of a disc of `radius` (y not used).
struct TerrainMud {
    Vec3 at;
    float radius = 8;
    float depth = 0.25f;
};

// A ford across the river at `at` (a point on the river; y not used): over `width` metres along
// the river its bed rises to `depth` under the water, and the banks either side come down to it
// over `ramp` metres, so vehicles can drive through.
struct TerrainFord {
    Vec3 at;
    float width = 10;
    float depth = 0.35f;
    float ramp = 50;
};

template <>
struct FieldCodec<TerrainFlat> {
    static void read(const nlohmann::json& j, TerrainFlat& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const TerrainFlat& v);
    static void remap(TerrainFlat&, const RemapTable&) {}
};
template <>
struct FieldCodec<TerrainMud> {
    static void read(const nlohmann::json& j, TerrainMud& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const TerrainMud& v);
    static void remap(TerrainMud&, const RemapTable&) {}
};
template <>
struct FieldCodec<TerrainFord> {
    static void read(const nlohmann::json& j, TerrainFord& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const TerrainFord& v);
    static void remap(TerrainFord&, const RemapTable&) {}
};
template <>
struct FieldCodec<TerrainHill> {
    static void read(const nlohmann::json& j, TerrainHill& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const TerrainHill& v);
    static void remap(TerrainHill&, const RemapTable&) {}
};
template <>
struct FieldCodec<TerrainRamp> {
    static void read(const nlohmann::json& j, TerrainRamp& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const TerrainRamp& v);
    static void remap(TerrainRamp&, const RemapTable&) {}
};

class TerrainBuilder : public WorldBuilder {
    HV_TYPE(TerrainBuilder)
public:
    Vec2 size{512, 512};  // x and z extent, centred on the object
    float cellSize = 4;    // metres between samples
    float baseHeight = 0;
    float hillHeight = 8;  // of the rolling noise, from lowest to highest
    float hillScale = 160; // metres across one rolling hill
    int octaves = 4;
    std::vector<TerrainHill> hills;  // a negative height sinks a hollow
    std::vector<TerrainFlat> flats;
    std::vector<std::vector<Vec3>> trails;  // control points of worn trails (their y is not used)
    float trailWidth = 4;
    float trailDepth = 0.3f;
    float trailGrade = 0;   // rises and dips of the rolling ground shorter than this (metres) are graded out of the trails
    // Bridges the trails run over: a trail that passes within kMeetsBridge metres of both ends
    // of a deck follows the deck's centre line between them and runs straight on and off it for
    // `bridgeRunIn` metres, turning onto that line over `bridgeApproach` metres before and off
    // it over as many after.
    std::vector<Handle<BridgeBuilder>> bridges;
    float bridgeRunIn = 15;
    float bridgeApproach = 40;
    static constexpr float kMeetsBridge = 15;
    std::vector<Vec3> river;  // control points of the river; y is the water level
    float riverWidth = 12;
    float riverDepth = 2.5f;
    float riverBank = 10;     // metres over which the banks come down to the water
    std::vector<TerrainFord> fords;
    std::vector<TerrainMud> mud;
    std::vector<Handle<RoadBuilder>> roads;  // the ground is levelled under these roads
    float roadBlend = 12;     // metres beside a road over which the ground meets it
    std::vector<TerrainRamp> ramps;
    Material material{{1, 1, 1, 1}, "grass", {1, 1}, {}};
    float textureTile = 8;    // metres one texture tile covers
    float friction = 0.9f;
    bool trailSurface = false;  // draw the trails as a dirt surface
    Material trailMaterial{{0.55f, 0.43f, 0.3f, 1}, "noise", {1, 1}, {}};
    Material mudMaterial{{0.3f, 0.22f, 0.15f, 1}, "noise", {1, 1}, {}};
    float mudFriction = 0.45f;  // of the mud's surface (solid, just over the ground)

    // Trail i's centre line in the object's space (closed for a loop), made on first use.
    const PathCurve& trailCurve(std::size_t i) const;
    bool trailLoops(std::size_t i) const;
    // Whether p (the object's space) is on a trail, the river or its banks, a flat place or a
    // ford, widened by `margin` metres: ground to keep trees and rocks off.
    bool keepsClear(Vec3 p, float margin) const;

    // Height at a point of the object's space (between samples as the mesh has it), clamped to
    // the terrain's edge.
    float heightAt(float x, float z) const;
    int columns() const;
    int rows() const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    const std::vector<float>& samples() const;
    // The ground before carving; octaves of the noise finer than `finest` metres left out.
    float natural(float x, float z, float finest = 0) const;
    void carve(std::vector<float>& h) const;

    void ford(std::vector<float>& h) const;
    // 1 for the samples the far meshes keep at full resolution (see TerrainLod).
    std::vector<std::uint8_t> keptFine() const;
    float flatten(float x, float z, float h) const;

    mutable std::vector<float> heights_;
    mutable std::vector<float> natural_;  // the samples before carving
    mutable std::vector<PathCurve> trailCurves_;
    mutable PathCurve riverCurve_;
};

}  // namespace hv
