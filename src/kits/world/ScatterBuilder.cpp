/*
 * Chooses places for many like items, at random in a rectangle or in a band beside a road, or in
 * rows along one, and puts a simple shape or a copy of a template at each. layout() turns the
 * fields and the seed into a list, testing each candidate against trails, roads and kept-out boxes
 * and setting it on the ground. build() passes that one list to the template copies or to
 * addShape(), once per level of detail, so the levels agree on places, sizes and colours.
 * Placement works in this object's space, and what belongs to other objects is converted into it
 * or tested in theirs.
 */
#include "kits/world/ScatterBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshFilter.h"
#include "kits/world/TerrainBuilder.h"
#include "kits/world/WorldRandom.h"

namespace hv {

HV_REGISTER(ScatterBuilder, WorldBuilder) {
    t.field("shape", &ScatterBuilder::shape)
        .field("placed", &ScatterBuilder::placed)
        .field("count", &ScatterBuilder::count)
        .field("spacing", &ScatterBuilder::spacing)
        .field("pattern", &ScatterBuilder::pattern)
        .field("areaCenter", &ScatterBuilder::areaCenter)
        .field("areaSize", &ScatterBuilder::areaSize)
        .field("along", &ScatterBuilder::along)
        .field("bandNear", &ScatterBuilder::bandNear)
        .field("bandFar", &ScatterBuilder::bandFar)
        .field("side", &ScatterBuilder::side)
        .field("keepOut", &ScatterBuilder::keepOut)
        .field("clearOfTrails", &ScatterBuilder::clearOfTrails)
        .field("keepOutOf", &ScatterBuilder::keepOutOf)
        .field("keepOutMargin", &ScatterBuilder::keepOutMargin)
        .field("ground", &ScatterBuilder::ground)
        .field("sizeRange", &ScatterBuilder::sizeRange)
        .field("colors", &ScatterBuilder::colors)
        .field("colliders", &ScatterBuilder::colliders)
        .field("segments", &ScatterBuilder::segments)
        .field("farFrom", &ScatterBuilder::farFrom)
        .field("farSegments", &ScatterBuilder::farSegments)
        .field("fartherFrom", &ScatterBuilder::fartherFrom)
        .field("fartherSegments", &ScatterBuilder::fartherSegments);
}

namespace {

// A limit for crowded places: a count of 10 allows 300 tries, after which the layout ends with
// fewer items instead of searching for ever.
constexpr int kTriesPerItem = 30;
const Color kBark{0.4f, 0.27f, 0.15f, 1};
const Color kLampPost{0.3f, 0.3f, 0.32f, 1};

// A road's centre line in the space of `self`'s object.
PathCurve curveIn(const Component& self, const RoadBuilder& road) {
    const auto& line = road.curve().points();
    // A closed curve repeats its first point at the end. The repeat is left out here because
    // polyline() is told that the path is closed.
    std::size_t n = road.curve().closed() ? line.size() - 1 : line.size();
    std::vector<Vec3> pts;
    pts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pts.push_back(self.transform().InverseTransformPoint(road.transform().TransformPoint(line[i])));
    // The points are already a dense sampling of the smooth curve, so straight pieces between them
    // are enough.
    return PathCurve::polyline(std::move(pts), road.curve().closed());
}

// The items accepted so far, by grid cell, for the spacing test.
class SpacingGrid {
public:
    // Cells are at least as wide as the spacing, so whatever is too close to a point lies in its
    // own cell or one of the eight around it. The lower limit of 0.5 keeps cellOf() from dividing
    // by zero when the spacing is 0.
    explicit SpacingGrid(float spacing) : cell_(std::max(spacing, 0.5f)), spacing_(spacing) {}
    // Compares level distances, so height does not separate items. Two items exactly the spacing
    // apart are both allowed.
    bool free(Vec3 p) const {
        if (spacing_ <= 0) return true;
        auto [cx, cz] = cellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = cells_.find(key(cx + dx, cz + dz));
                if (it == cells_.end()) continue;
                for (Vec3 q : it->second)
                    if ((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z) < spacing_ * spacing_) return false;
            }
        return true;
    }
    void add(Vec3 p) {
        auto [cx, cz] = cellOf(p);
        cells_[key(cx, cz)].push_back(p);
    }

private:
    std::pair<int, int> cellOf(Vec3 p) const {
        // Rounds down and not towards zero, which would merge the cells on both sides of 0 into
        // one of double width: at a cell size of 4, x = -1 belongs to cell -1 and x = 1 to cell 0.
        return {static_cast<int>(std::floor(p.x / cell_)), static_cast<int>(std::floor(p.z / cell_))};
    }
    static std::int64_t key(int x, int z) {
        // x fills the upper half and z the lower. Going through the unsigned type stops the sign
        // of a negative z from spreading into x's half.
        return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
    }
    float cell_, spacing_;
    std::unordered_map<std::int64_t, std::vector<Vec3>> cells_;
};

const MeshData& unitBox() {
    static const MeshData m = MeshFactory::box();
    return m;
}

}  // namespace

void ScatterBuilder::check(const FieldCheck& c) const {
    static const std::vector<std::string> shapes = {"tree", "bush", "rock", "lamp", "box"};
    // With a template build() returns before it reaches the shapes, so the shape's name does not
    // matter then.
    if (!placed)
        c.require(std::find(shapes.begin(), shapes.end(), shape) != shapes.end(), "shape",
                  "must be \"tree\", \"bush\", \"rock\", \"lamp\" or \"box\" (or give a template in \"placed\"), got \"" + shape + "\"");
    c.require(count >= 0, "count", "must not be negative, got " + std::to_string(count));
    c.notNegative("spacing", spacing);
    c.require(pattern == "random" || pattern == "along", "pattern", "must be \"random\" or \"along\", got \"" + pattern + "\"");
    if (pattern == "along") {
        c.require(static_cast<bool>(along), "along", "the pattern \"along\" needs a road");
        // Rows advance by the spacing, so zero, which is fine for a random scatter, would keep
        // layout() from ever ending.
        c.positive("spacing", spacing);
    }
    if (!along) {
        c.positive("areaSize", std::min(areaSize.x, areaSize.y));
    } else {
        c.notNegative("bandNear", bandNear);
        c.require(bandFar >= bandNear, "bandFar", "must not be less than bandNear (" + FieldCheck::number(bandNear) + "), got " +
                                                      FieldCheck::number(bandFar));
    }
    c.require(side >= -1 && side <= 1, "side", "must be 0 (both), 1 (right) or -1 (left), got " + std::to_string(side));
    c.notNegative("keepOutMargin", keepOutMargin);
    for (std::size_t i = 0; i < keepOut.size(); ++i)
        c.require(static_cast<bool>(keepOut[i]), "keepOut[" + std::to_string(i) + "]", "must name a road");
    for (std::size_t i = 0; i < keepOutOf.size(); ++i)
        c.require(static_cast<bool>(keepOutOf[i]), "keepOutOf[" + std::to_string(i) + "]", "must name an object");
    c.range("sizeRange", sizeRange.x, sizeRange.y, true);
    // Needed even with a template, since layout() picks a colour index for each item.
    c.atLeast("colors", colors.size(), 1, "colour");
    c.require(segments >= 3, "segments", "must be 3 or more, got " + std::to_string(segments));
    c.notNegative("farFrom", farFrom);
    c.require(farSegments >= 3, "farSegments", "must be 3 or more, got " + std::to_string(farSegments));
    c.require(fartherFrom == 0 || (farFrom > 0 && fartherFrom > farFrom), "fartherFrom",
              "must be 0 or past farFrom (" + FieldCheck::number(farFrom) + "), got " + FieldCheck::number(fartherFrom));
    c.require(fartherSegments >= 3, "fartherSegments", "must be 3 or more, got " + std::to_string(fartherSegments));
}

// Without a road the curve is empty, which layout() takes as the sign to use the rectangle.
PathCurve ScatterBuilder::alongCurve() const { return along ? curveIn(*this, *along) : PathCurve{}; }

std::vector<Bounds> ScatterBuilder::keepOutAreas() const {
    std::vector<Bounds> out;
    // Visits the object and everything under it, adding one box per mesh. Objects without a mesh
    // add nothing, but their children are still visited.
    std::function<void(const GameObject&)> add = [&](const GameObject& g) {
        if (auto* f = g.GetComponent<MeshFilter>()) {
            // The mesh's box, taken through the world into this object's space.
            Bounds b = f->mesh()->bounds.transformed(g.transform().localToWorldMatrix());
            // Starts as a single point at one corner and grows over all eight, because under a
            // turned transform the extremes can come from any of them. The three bits of i choose
            // between least and greatest: i = 5 is greatest x, least y, greatest z. The result can
            // be larger than the mesh, and so keeps out a little more.
            Bounds mine{transform().InverseTransformPoint(b.min), transform().InverseTransformPoint(b.min)};
            for (int i = 0; i < 8; ++i) {
                Vec3 c{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
                Vec3 q = transform().InverseTransformPoint(c);
                mine.min = {std::min(mine.min.x, q.x), std::min(mine.min.y, q.y), std::min(mine.min.z, q.z)};
                mine.max = {std::max(mine.max.x, q.x), std::max(mine.max.y, q.y), std::max(mine.max.z, q.z)};
            }
            out.push_back(mine);
        }
        for (const auto& c : g.children()) add(*c);
    };
    for (const auto& h : keepOutOf)
        if (const GameObject* g = h.get()) add(*g);
    return out;
}

// True if p is too close to a trail of the terrain, a box or a road, each widened by
// keepOutMargin. The boxes are tested in x and z alone, so a mesh high overhead keeps the ground
// beneath it free as well.
bool ScatterBuilder::keptOut(Vec3 p, const std::vector<Bounds>& areas) const {
    if (const TerrainBuilder* t = ground.get(); t && clearOfTrails) {
        Vec3 q = t->transform().InverseTransformPoint(transform().TransformPoint(p));
        if (t->keepsClear(q, keepOutMargin)) return true;
    }
    for (const Bounds& b : areas)
        if (p.x > b.min.x - keepOutMargin && p.x < b.max.x + keepOutMargin && p.z > b.min.z - keepOutMargin &&
            p.z < b.max.z + keepOutMargin)
            return true;
    for (const auto& h : keepOut) {
        const RoadBuilder* r = h.get();
        if (!r) continue;
        // Roads on other objects are measured in their own space.
        Vec3 q = r->transform().InverseTransformPoint(transform().TransformPoint(p));
        PathCurve::Nearest n;
        // Kerbs count as part of the road: with a width of 8, kerbs of 1 and a margin of 2, items
        // stay 7 from the centre line.
        if (r->curve().nearest(q, r->halfWidth() + keepOutMargin, n)) return true;
    }
    return false;
}

float ScatterBuilder::groundHeight(Vec3 p) const {
    const TerrainBuilder* t = ground.get();
    // Without a terrain the candidate keeps the height it came with, that of the road or of
    // areaCenter.
    if (!t) return p.y;
    Vec3 q = t->transform().InverseTransformPoint(transform().TransformPoint(p));
    Vec3 w = t->transform().TransformPoint({q.x, t->heightAt(q.x, q.z), q.z});
    return transform().InverseTransformPoint(w).y;
}

std::vector<ScatterBuilder::Item> ScatterBuilder::layout() const {
    // Results depend on the order of the draws: one more or one fewer shifts every item after it,
    // so a change here can rearrange existing scenes.
    WorldRandom rng(static_cast<std::uint64_t>(seed));
    SpacingGrid grid(spacing);
    PathCurve line = alongCurve();
    // Rows along a road stand where they are told; a random band keeps clear of the road as well.
    float roadClear = pattern == "along" ? bandNear - 0.01f
                                         : std::max(along ? along->halfWidth() + keepOutMargin : 0.0f, bandNear - 0.01f);
    // Gathered once, as walking the objects again for each candidate would repeat the same work.
    std::vector<Bounds> areas = keepOutAreas();
    std::vector<Item> items;
    // Runs the tests and, if all pass, stores the item. Size and colour are drawn after the tests,
    // so a refused candidate uses up no numbers here. roadClear stops 0.01 short of bandNear so
    // that a row standing exactly at bandNear is not refused by its own road, while one that a
    // bend brings closer is.
    auto accept = [&](Vec3 p, float yaw) {
        // Rows are spaced along the road; a random scatter by the distance between items.
        if (keptOut(p, areas) || (pattern == "random" && !grid.free(p))) return false;
        PathCurve::Nearest n;
        // A band is measured from the nearest part of its road, wherever the road bends.
        if (!line.empty() && line.nearest(p, roadClear, n)) return false;
        // Entered just after all tests have passed, so a refused candidate takes no room from
        // later ones.
        grid.add(p);
        Item it;
        it.position = {p.x, groundHeight(p), p.z};
        it.yaw = yaw;
        it.size = rng.range(sizeRange.x, sizeRange.y);
        it.color = rng.index(static_cast<int>(colors.size()));
        items.push_back(it);
        return true;
    };
    if (pattern == "along") {
        // Starts half a spacing in: a road of 20 with a spacing of 8 gets places at 4 and 12. The
        // number of items follows from the length, and count is not used.
        for (float s = spacing * 0.5f; s < line.length(); s += spacing)
            for (int sd : {1, -1}) {
                if (side != 0 && sd != side) continue;
                Vec3 r = line.right(s) * static_cast<float>(sd);
                Vec3 towards = -r;  // lamps face the road
                Vec3 p = line.position(s) + r * bandNear;
                // The angle is taken from z towards x, so facing along z is 0 and along x is 90
                // degrees.
                accept(p, std::atan2(towards.x, towards.z) * kRad2Deg);
            }
        return items;
    }
    for (int tries = 0; static_cast<int>(items.size()) < count && tries < count * kTriesPerItem; ++tries) {
        Vec3 p;
        if (!line.empty()) {
            float s = rng.range(0, line.length());
            // A number is drawn just when both sides are allowed, so changing `side` also changes
            // the draws that follow.
            float sd = side != 0 ? static_cast<float>(side) : (rng.unit() < 0.5f ? -1.0f : 1.0f);
            p = line.position(s) + line.right(s) * (rng.range(bandNear, bandFar) * sd);
        } else {
            // Braces evaluate their parts from left to right, so x is drawn before z. Function
            // arguments would give no such promise, and layouts could differ between compilers.
            p = areaCenter + Vec3{rng.range(-0.5f, 0.5f) * areaSize.x, 0, rng.range(-0.5f, 0.5f) * areaSize.y};
        }
        // The turn is drawn before the tests run, so a refused candidate uses one up too.
        accept(p, rng.range(0, 360));
    }
    return items;
}

void ScatterBuilder::build(WorldChunks& chunks, GameObject& root) {
    std::vector<Item> items = layout();
    if (GameObject* tpl = placed.get()) {
        World* world = gameObject().world();
        for (const Item& it : items)
            world->Instantiate(*tpl, transform().TransformPoint(it.position),
                               transform().rotation() * Quat::euler(0, it.yaw, 0), &root);
        return;
    }
    // Far away the ends of trunks and posts, in the ground or under a crown or an arm, are left out.
    auto prototypes = [](int n, bool caps) {
        // Both shapes measure 1 across and the cylinder is 1 high, so the scales in addShape() are
        // plain sizes in metres. A sphere has two rings for every three segments, but at least 3:
        // 12 segments give 8.
        return Prototypes{MeshFactory::cylinder(0.5f, 1, n, caps), MeshFactory::sphere(0.5f, n, std::max(3, n * 2 / 3))};
    };
    Prototypes proto = prototypes(segments, true);
    for (const Item& it : items) addShape(chunks, it, proto);
    if (farFrom <= 0) return;
    // Taking the smaller number keeps a far level from having more segments than the nearer one,
    // whatever the fields say.
    Prototypes coarse = prototypes(std::min(farSegments, segments), false);
    for (const Item& it : items) addShape(chunks, it, coarse, farFrom);
    if (fartherFrom <= 0) return;
    Prototypes coarser = prototypes(std::min(fartherSegments, std::min(farSegments, segments)), false);
    for (const Item& it : items) addShape(chunks, it, coarser, fartherFrom);
}

// Adds one item at one level of detail: a positive farFromHere means a far level, seen from that
// distance on. The position is the item's foot on the ground, and the size is the height of a
// trunk or post, or the general measure of the others.
void ScatterBuilder::addShape(WorldChunks& chunks, const Item& it, const Prototypes& proto, float farFromHere) const {
    const bool far = farFromHere > 0;
    Vec3 p = it.position;
    float s = it.size;
    Quat yaw = Quat::euler(0, it.yaw, 0);
    Vec3 f = yaw * Vec3::forward();
    auto main = WorldChunks::Look::colour(colors[static_cast<std::size_t>(it.color)]);
    // Round trunks and posts stand upright whichever way they are turned: their boxes all face
    // the same way, so that a chunk holds them on one object.
    bool round = shape == "tree" || shape == "lamp";
    auto solid = [&](Vec3 centre, Vec3 size) {
        // Near level only, or each far level would add the same collider again.
        if (colliders && !far) chunks.addBox(centre, round ? Quat::identity() : yaw, size);
    };
    auto add = [&](const MeshData& part, const Mat4& at, const WorldChunks::Look& look) {
        if (far) chunks.addFar(part, at, look, farFromHere);
        else chunks.add(part, at, look);
    };
    if (shape == "tree") {
        // Proportions of the broad-leaved trees the tracks have always had.
        float trunk = std::max(0.5f, 0.14f * s);
        add(proto.cylinder, Mat4::trs(p + Vec3{0, s * 0.5f, 0}, yaw, {trunk, s, trunk}), WorldChunks::Look::colour(kBark));
        // The crown reaches from about 0.71 to 2.04 times the size, so it hides the trunk's top
        // and the whole tree is twice as tall as its size. It has no collider; only the trunk is
        // solid.
        add(proto.sphere, Mat4::trs(p + Vec3{0, s * 1.378f, 0}, yaw, {s * 1.222f, s * 1.333f, s * 1.222f}), main);
        solid(p + Vec3{0, s * 0.5f, 0}, {trunk, s, trunk});
    } else if (shape == "bush") {
        // Reaches 0.05 of its size into the ground, so no gap shows on uneven land. A bush has no
        // collider.
        add(proto.sphere, Mat4::trs(p + Vec3{0, s * 0.3f, 0}, yaw, {s, s * 0.7f, s * 0.9f}), main);
    } else if (shape == "rock") {
        add(proto.sphere, Mat4::trs(p + Vec3{0, s * 0.2f, 0}, yaw, {s * 1.2f, s * 0.7f, s}), main);
        // The box is smaller than the rock, 1.0 by 0.8 against 1.2 by 1.0 of its size, because a
        // box around the whole would have solid corners in empty air.
        solid(p + Vec3{0, s * 0.25f, 0}, {s * 1.0f, s * 0.5f, s * 0.8f});
    } else if (shape == "lamp") {
        auto post = WorldChunks::Look::colour(kLampPost);
        add(proto.cylinder, Mat4::trs(p + Vec3{0, s * 0.5f, 0}, yaw, {0.18f, s, 0.18f}), post);
        // The arm is 1.4 long and centred 0.7 ahead, so it starts at the post's middle. The head
        // below it spans 1.0 to 1.6 ahead, and its top, 0.1 under the post's, meets the arm's
        // underside.
        add(unitBox(), Mat4::trs(p + f * 0.7f + Vec3{0, s - 0.05f, 0}, yaw, {0.1f, 0.1f, 1.4f}), post);
        add(unitBox(), Mat4::trs(p + f * 1.3f + Vec3{0, s - 0.17f, 0}, yaw, {0.35f, 0.14f, 0.6f}), main);
        solid(p + Vec3{0, s * 0.5f, 0}, {0.3f, s, 0.3f});
    } else {
        add(unitBox(), Mat4::trs(p + Vec3{0, s * 0.5f, 0}, yaw, {s, s, s}), main);
        solid(p + Vec3{0, s * 0.5f, 0}, {s, s, s});
    }
}

}  // namespace hv
