#include "kits/world/BlockBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshFactory.h"
#include "kits/world/WorldRandom.h"

namespace hv {

HV_REGISTER(BlockBuilder, WorldBuilder) {
    t.field("columns", &BlockBuilder::columns)
        .field("rows", &BlockBuilder::rows)
        .field("blockSize", &BlockBuilder::blockSize)
        .field("streetWidth", &BlockBuilder::streetWidth)
        .field("lots", &BlockBuilder::lots)
        .field("setback", &BlockBuilder::setback)
        .field("gap", &BlockBuilder::gap)
        .field("heightRange", &BlockBuilder::heightRange)
        .field("floorHeight", &BlockBuilder::floorHeight)
        .field("pavementHeight", &BlockBuilder::pavementHeight)
        .field("colors", &BlockBuilder::colors)
        .field("windowColor", &BlockBuilder::windowColor)
        .field("roofColor", &BlockBuilder::roofColor)
        .field("pavementColor", &BlockBuilder::pavementColor)
        .field("emptyBlocks", &BlockBuilder::emptyBlocks)
        .field("flatWindowsFrom", &BlockBuilder::flatWindowsFrom)
        .field("plainFrom", &BlockBuilder::plainFrom);
}

namespace {

constexpr float kWindowDepth = 0.06f;   // how far the window bands stand out of the facade
constexpr float kWindowShare = 0.45f;   // of a floor's height
constexpr float kRoofLedge = 0.5f;

const MeshData& unitBox() {
    static const MeshData box = MeshFactory::box();
    return box;
}

// The faces of the unit box whose normals `keep` takes.
MeshData boxFaces(bool keep(Vec3 normal)) {
    // Each kept triangle gets three corners of its own instead of shared ones, so nothing of the
    // dropped faces stays in the vertex lists.
    MeshData box = MeshFactory::box(), out;
    for (std::size_t t = 0; t + 2 < box.indices.size(); t += 3) {
        // The first corner speaks for the whole triangle, because a box's faces are flat and their
        // corners carry the face's normal.
        if (!keep(box.normals[box.indices[t]])) continue;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t i = box.indices[t + static_cast<std::size_t>(k)];
            out.indices.push_back(static_cast<std::uint32_t>(out.positions.size()));
            out.positions.push_back(box.positions[i]);
            out.normals.push_back(box.normals[i]);
            out.uvs.push_back(box.uvs.empty() ? Vec2{} : box.uvs[i]);
        }
    }
    out.recalculateBounds();
    return out;
}

// A box standing on something: no bottom face.
const MeshData& boxWithoutBottom() {
    // The bottom's normal has y = -1 and fails the test; the sides have 0 and the top 1, so five
    // faces stay.
    static const MeshData m = boxFaces([](Vec3 n) { return n.y > -0.5f; });
    return m;
}
// The two faces of a window band that stand out of the facades facing x, and those facing z.
const MeshData& bandFacesX() {
    static const MeshData m = boxFaces([](Vec3 n) { return std::abs(n.x) > 0.5f; });
    return m;
}
const MeshData& bandFacesZ() {
    static const MeshData m = boxFaces([](Vec3 n) { return std::abs(n.z) > 0.5f; });
    return m;
}

Mat4 boxAt(Vec3 centre, Vec3 size) { return Mat4::trs(centre, Quat::identity(), size); }

}  // namespace

void BlockBuilder::check(const FieldCheck& c) const {
    c.require(columns >= 1 && rows >= 1, "columns", "columns and rows must be 1 or more, got " + std::to_string(columns) +
                                                        " x " + std::to_string(rows));
    c.positive("blockSize", std::min(blockSize.x, blockSize.y));
    c.notNegative("streetWidth", streetWidth);
    c.require(lots >= 1, "lots", "must be 1 or more, got " + std::to_string(lots));
    c.notNegative("setback", setback);
    c.notNegative("gap", gap);
    c.positive("floorHeight", floorHeight);
    c.range("heightRange", heightRange.x, heightRange.y, true);
    c.notNegative("pavementHeight", pavementHeight);
    c.atLeast("colors", colors.size(), 1, "colour");
    c.positive("flatWindowsFrom", flatWindowsFrom);
    c.require(plainFrom >= flatWindowsFrom, "plainFrom",
              "must be at least flatWindowsFrom (" + FieldCheck::number(flatWindowsFrom) + "), got " +
                  FieldCheck::number(plainFrom));
    // Whole numbers are demanded because isEmpty() cuts the values to int: 1.5 would otherwise
    // empty block 1.
    for (Vec2 b : emptyBlocks)
        c.require(b.x == std::floor(b.x) && b.y == std::floor(b.y) && b.x >= 0 && b.y >= 0 &&
                      b.x < static_cast<float>(columns) && b.y < static_cast<float>(rows),
                  "emptyBlocks", "[" + FieldCheck::number(b.x) + ", " + FieldCheck::number(b.y) +
                                     "] is not a block: columns run 0 to " + std::to_string(columns - 1) +
                                     ", rows 0 to " + std::to_string(rows - 1));
    // The room for buildings along the shorter side, which must give each lot more than 1 m. With
    // the defaults: 60 - 2 x 3 - 1 x 2 = 52 m for 2 lots, so 26 m each.
    float inner = std::min(blockSize.x, blockSize.y) - 2 * setback - static_cast<float>(lots - 1) * gap;
    c.require(inner > static_cast<float>(lots), "setback",
              "leaves no room for " + std::to_string(lots) + " buildings a side in a block of " +
                  FieldCheck::number(std::min(blockSize.x, blockSize.y)) + " m");
}

Vec3 BlockBuilder::blockCenter(int column, int row) const {
    // Block centres lie a block plus a street apart, 60 + 14 = 74 m by default. Three columns are
    // then at -74, 0 and 74; two would be at -37 and 37.
    float px = blockSize.x + streetWidth, pz = blockSize.y + streetWidth;
    return {(static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * px, 0,
            (static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f) * pz};
}

bool BlockBuilder::isEmpty(int column, int row) const {
    for (Vec2 b : emptyBlocks)
        if (static_cast<int>(b.x) == column && static_cast<int>(b.y) == row) return true;
    return false;
}

// Makes its draws in a fixed order for each lot: width, depth, floors, colour. The town depends on
// the fields and the seed alone, and adding, dropping or reordering a draw changes the buildings
// that come after it.
std::vector<BlockBuilder::Building> BlockBuilder::layout() const {
    WorldRandom rng(static_cast<std::uint64_t>(seed));
    std::vector<Building> out;
    float lotX = (blockSize.x - 2 * setback - static_cast<float>(lots - 1) * gap) / static_cast<float>(lots);
    float lotZ = (blockSize.y - 2 * setback - static_cast<float>(lots - 1) * gap) / static_cast<float>(lots);
    // Whole floors inside heightRange: 9 to 45 m at 3.2 m a floor is 2.81 to 14.06, so 3 to 14
    // floors. The 1e-4 keeps rounding from costing a floor when a limit is an exact multiple. If
    // no whole floor count fits, highest is raised to lowest and the buildings share that one
    // count.
    int lowest = std::max(1, static_cast<int>(std::ceil(heightRange.x / floorHeight - 1e-4f)));
    int highest = std::max(lowest, static_cast<int>(std::floor(heightRange.y / floorHeight + 1e-4f)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Vec3 centre = blockCenter(c, r);
            for (int j = 0; j < lots; ++j)
                for (int i = 0; i < lots; ++i) {
                    Building b;
                    // From the block's edge: the setback, i whole lots with their gaps, then half
                    // a lot to the centre. By default the two centres are at -30 + 3 + 13 = -14
                    // and -30 + 3 + 39 + 2 = 14.
                    b.base = centre + Vec3{-blockSize.x * 0.5f + setback + (static_cast<float>(i) + 0.5f) * lotX + static_cast<float>(i) * gap,
                                           pavementHeight,
                                           -blockSize.y * 0.5f + setback + (static_cast<float>(j) + 0.5f) * lotZ + static_cast<float>(j) * gap};
                    // Some buildings stand back from the lot's full size, so the street front is not one wall.
                    float shrink = rng.range(0.8f, 1.0f);
                    b.footprint = {lotX * shrink, lotZ * rng.range(0.8f, 1.0f)};
                    b.floors = lowest + rng.index(highest - lowest + 1);
                    b.color = rng.index(static_cast<int>(colors.size()));
                    // Drawn all the same, so opening a block leaves the others as they were.
                    if (!isEmpty(c, r)) out.push_back(b);
                }
        }
    return out;
}

void BlockBuilder::build(WorldChunks& chunks, GameObject&) {
    auto pavement = WorldChunks::Look::colour(pavementColor, false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Vec3 centre = blockCenter(c, r);
            if (pavementHeight > 0 && !isEmpty(c, r)) {
                Vec3 size{blockSize.x, pavementHeight, blockSize.y};
                Mat4 at = boxAt(centre + Vec3{0, pavementHeight * 0.5f, 0}, size);
                chunks.add(unitBox(), at, pavement);
                for (float from : farLevels()) chunks.addFar(boxWithoutBottom(), at, pavement, from);
                chunks.addBox(centre + Vec3{0, pavementHeight * 0.5f, 0}, Quat::identity(), size, 0.8f);
            }
        }
    for (const Building& b : layout()) {
        addBuilding(chunks, b);
        addFarBuilding(chunks, b);
    }
}

// shellOf() fills this by position, so the order of the fields matters: the three looks share a
// type, and swapping two of them would still compile.
struct BlockBuilder::Shell {
    Vec3 size;
    Mat4 body, roof;
    WorldChunks::Look facade, windows, roofLook;
    // The window band round floor f: across the x faces, or across the z faces.
    Mat4 band(const Building& b, float floorHeight, int f, bool xFaces) const {
        // The band is 0.45 of a floor high, centred at 0.55, so it stays inside its own floor. At
        // 3.2 m, floor 0's band runs from 1.04 to 2.48 m above the base.
        float y = (static_cast<float>(f) + 0.55f) * floorHeight;
        // Stands out by kWindowDepth at both ends in the direction it faces and stops 0.6 m short
        // of each corner in the other.
        Vec3 extent = xFaces ? Vec3{size.x + 2 * kWindowDepth, floorHeight * kWindowShare, size.z - 1.2f}
                             : Vec3{size.x - 1.2f, floorHeight * kWindowShare, size.z + 2 * kWindowDepth};
        return boxAt(b.base + Vec3{0, y, 0}, extent);
    }
};

// The roof slab starts where the walls end and overhangs them by 0.15 m on each side.
BlockBuilder::Shell BlockBuilder::shellOf(const Building& b) const {
    float height = static_cast<float>(b.floors) * floorHeight;
    Vec3 size{b.footprint.x, height, b.footprint.y};
    return {size,
            boxAt(b.base + Vec3{0, height * 0.5f, 0}, size),
            boxAt(b.base + Vec3{0, height + kRoofLedge * 0.5f, 0}, {size.x + 0.3f, kRoofLedge, size.z + 0.3f}),
            WorldChunks::Look::colour(colors[static_cast<std::size_t>(b.color)]),
            WorldChunks::Look::colour(windowColor, false),
            WorldChunks::Look::colour(roofColor)};
}

void BlockBuilder::addBuilding(WorldChunks& chunks, const Building& b) const {
    Shell shell = shellOf(b);
    chunks.add(unitBox(), shell.body, shell.facade);
    chunks.add(unitBox(), shell.roof, shell.roofLook);
    // A band of windows round every floor; each stands out of two opposite faces and stops
    // short of the corners.
    for (int f = 0; f < b.floors; ++f) {
        chunks.add(unitBox(), shell.band(b, floorHeight, f, true), shell.windows);
        chunks.add(unitBox(), shell.band(b, floorHeight, f, false), shell.windows);
    }
    // One box over the walls does for collisions; the roof slab and the window bands add none.
    chunks.addBox(b.base + Vec3{0, shell.size.y * 0.5f, 0}, Quat::identity(), shell.size, 0.6f);
}

// Equal distances give a single level, so nothing is added twice for the same distance; check()
// rules out plainFrom being the smaller.
std::vector<float> BlockBuilder::farLevels() const {
    if (plainFrom <= flatWindowsFrom) return {plainFrom};
    return {flatWindowsFrom, plainFrom};
}

void BlockBuilder::addFarBuilding(WorldChunks& chunks, const Building& b) const {
    Shell shell = shellOf(b);
    // The plain box takes the colour the bands and the wall between them make seen from afar.
    Color wall = colors[static_cast<std::size_t>(b.color)];
    // The window colour's weight, 0.45 x 0.95 = 0.4275. A wall red of 0.72 with a window red of
    // 0.18 gives 0.72 - 0.54 x 0.4275 = 0.49.
    float share = kWindowShare * 0.95f;
    auto blended = WorldChunks::Look::colour({wall.r + (windowColor.r - wall.r) * share, wall.g + (windowColor.g - wall.g) * share,
                                              wall.b + (windowColor.b - wall.b) * share, 1});
    for (float from : farLevels()) {
        // Comparing floats with == works here, because farLevels() hands back plainFrom itself,
        // not a computed value. A single level gets the blended colour.
        chunks.addFar(boxWithoutBottom(), shell.body, from == plainFrom ? blended : shell.facade, from);
        chunks.addFar(unitBox(), shell.roof, shell.roofLook, from);
    }
    // The bands' faces on the facades, without the edges they stand out by.
    // Plain buildings have no bands, also in a chunk without a pavement to stand in for them.
    chunks.dropFar(b.base, shell.windows, plainFrom);
    if (plainFrom <= flatWindowsFrom) return;
    for (int f = 0; f < b.floors; ++f) {
        // Placed like the near bands, but with two outward faces each: 4 triangles instead of 12.
        chunks.addFar(bandFacesX(), shell.band(b, floorHeight, f, true), shell.windows, flatWindowsFrom);
        chunks.addFar(bandFacesZ(), shell.band(b, floorHeight, f, false), shell.windows, flatWindowsFrom);
    }
}

}  // namespace hv
