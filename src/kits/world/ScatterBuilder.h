#pragma once
// A seeded scatter of trees, rocks, lamps, boxes or copies of a template: `count` items at least
// `spacing` apart, in a rectangle (`areaCenter`, `areaSize`) or in a band either side of a road
// (`along`, from `bandNear` to `bandFar` metres off its centre line), kept `keepOutMargin` clear
// of the roads in `keepOut` (and of the road it runs along) and of what the objects in
// `keepOutOf` show (a grandstand, a building). With `pattern` "along" the items
// stand in rows every `spacing` metres at `bandNear` off the road instead, facing it, however many
// that makes (lamps along a street).
// Shapes are merged per chunk, with coarser stand-ins far away (`farFrom`); templates are
// placed as objects of their own.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class TerrainBuilder;

class ScatterBuilder : public WorldBuilder {
    HV_TYPE(ScatterBuilder)
public:
    std::string shape = "tree";       // "tree", "bush", "rock", "lamp", "box"
    Handle<GameObject> placed;        // a template placed instead of a shape: {"template": "Name"}
    int count = 50;                   // of a random pattern
    float spacing = 4;                // least distance between two items
    std::string pattern = "random";   // "random" or "along"

    Vec3 areaCenter;                  // the rectangle, in the object's space
    Vec2 areaSize{100, 100};
    Handle<RoadBuilder> along;        // or the band along this road
    float bandNear = 10, bandFar = 40;
    int side = 0;                     // 0: both sides, 1: right only, -1: left only

    std::vector<Handle<RoadBuilder>> keepOut;
    std::vector<Handle<GameObject>> keepOutOf;  // objects placed before this one (built ones built)
    float keepOutMargin = 2;          // beyond the roads' edges and the objects' meshes
    Handle<TerrainBuilder> ground;    // items stand on this terrain (else at the area's height)
    bool clearOfTrails = false;       // and keep keepOutMargin off its trails, river, flats and fords

    Vec2 sizeRange{2, 3.5f};          // height of a tree, pine or lamp; size of a rock or box
    std::vector<Color> colors{{0.16f, 0.4f, 0.16f, 1}};  // the item's main colour, one picked per item
    bool colliders = true;
    int segments = 16;                // roundness of trunks, crowns and rocks
    // From farFrom metres (times the quality's draw distance scale) the shapes are drawn as
    // stand-ins of farSegments round (a few faces) over the same outline; farFrom 0: always
    // drawn in full.
    float farFrom = 0;
    int farSegments = 5;
    // And from fartherFrom (past farFrom; 0: no such level) of fartherSegments round.
    float fartherFrom = 0;
    int fartherSegments = 4;

    struct Item {
        Vec3 position;  // the object's space, on the ground
        float yaw = 0;  // degrees
        float size = 1;
        int color = 0;
    };
    // Where the items go (made from the fields and the seed).
    std::vector<Item> layout() const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    struct Prototypes {
        MeshData cylinder, sphere;  // unit sized
    };
    // Near (farFromHere 0): the shape's parts and its collider; else its stand-in from that far.
    void addShape(WorldChunks& chunks, const Item& item, const Prototypes& proto, float farFromHere = 0) const;
    bool keptOut(Vec3 p, const std::vector<Bounds>& areas) const;
    // Level boxes round the meshes of the objects in keepOutOf, in the object's space.
    std::vector<Bounds> keepOutAreas() const;
    float groundHeight(Vec3 p) const;
    PathCurve alongCurve() const;
};

}  // namespace hv
