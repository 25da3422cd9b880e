#pragma once
// City blocks on a grid centred on the object: `columns` x `rows` blocks of `blockSize` with
// streets of `streetWidth` between them, each block a raised pavement with `lots` x `lots`
// buildings of seeded heights (whole floors within `heightRange`), facade colours picked per
// building and window bands on every floor. Every building and pavement is a solid box. Blocks
// listed in `emptyBlocks` are left open (parks, squares, depots, water). Far away the same
// buildings are drawn with less: from `flatWindowsFrom` metres the window bands are flat faces
// on the facades, from `plainFrom` each building is a box and its roof, its walls the mean of
// the bands and the wall between them.

#include <vector>

#include "engine/core/Math.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class BlockBuilder : public WorldBuilder {
    HV_TYPE(BlockBuilder)
public:
    int columns = 3, rows = 3;
    Vec2 blockSize{60, 60};
    float streetWidth = 14;
    int lots = 2;                  // buildings along each side of a block
    float setback = 3;             // from the pavement's edge to the buildings
    float gap = 2;                 // between neighbouring buildings
    Vec2 heightRange{9, 45};
    float floorHeight = 3.2f;
    float pavementHeight = 0.15f;
    std::vector<Color> colors{{0.72f, 0.68f, 0.6f, 1}, {0.55f, 0.58f, 0.62f, 1}, {0.78f, 0.74f, 0.7f, 1},
                              {0.62f, 0.5f, 0.42f, 1}};
    Color windowColor{0.18f, 0.24f, 0.32f, 1};
    Color roofColor{0.3f, 0.3f, 0.32f, 1};
    Color pavementColor{0.62f, 0.62f, 0.6f, 1};
    std::vector<Vec2> emptyBlocks;  // [column, row] of blocks with neither pavement nor buildings
    float flatWindowsFrom = 150;    // metres (times the quality's draw distance scale)
    float plainFrom = 400;

    struct Building {
        Vec3 base;   // centre of its footprint on the pavement
        Vec2 footprint;
        int floors = 1;
        int color = 0;
    };
    // The buildings (made from the fields and the seed).
    std::vector<Building> layout() const;
    // Centre of block (column, row) in the object's space.
    Vec3 blockCenter(int column, int row) const;
    bool isEmpty(int column, int row) const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    // A building's placed boxes and looks, alike near and far.
    struct Shell;
    Shell shellOf(const Building& b) const;
    void addBuilding(WorldChunks& chunks, const Building& b) const;
    // Where the far levels start, nearest first.
    std::vector<float> farLevels() const;
    // The building's stand-ins for far away.
    void addFarBuilding(WorldChunks& chunks, const Building& b) const;
};

}  // namespace hv
