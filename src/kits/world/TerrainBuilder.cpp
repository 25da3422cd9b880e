/*
 * Turns a list of terrain fields into a grid of heights, and that grid into ground meshes with
 * colliders, one object per chunk. The heights come in two passes: natural() gives noise, hills,
 * flats and mud at a point, then carve() reshapes the whole grid for trails, roads, river, fords
 * and ramps. samples() runs both on first use and keeps the result, which heightAt(), keptFine()
 * and build() read. The curves of the trails and the river are made on first use too and shared by
 * the carving and keepsClear(). check() holds the ranges that the divisions further down rely on.
 */
#include "kits/world/TerrainBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/World.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshFilter.h"
#include "kits/world/TerrainLod.h"
#include "kits/world/TerrainSurfaces.h"

namespace hv {

HV_REGISTER(TerrainBuilder, WorldBuilder) {
    t.field("size", &TerrainBuilder::size)
        .field("cellSize", &TerrainBuilder::cellSize)
        .field("baseHeight", &TerrainBuilder::baseHeight)
        .field("hillHeight", &TerrainBuilder::hillHeight)
        .field("hillScale", &TerrainBuilder::hillScale)
        .field("octaves", &TerrainBuilder::octaves)
        .field("hills", &TerrainBuilder::hills)
        .field("flats", &TerrainBuilder::flats)
        .field("trails", &TerrainBuilder::trails)
        .field("trailWidth", &TerrainBuilder::trailWidth)
        .field("trailDepth", &TerrainBuilder::trailDepth)
        .field("trailGrade", &TerrainBuilder::trailGrade)
        .field("bridges", &TerrainBuilder::bridges)
        .field("bridgeRunIn", &TerrainBuilder::bridgeRunIn)
        .field("bridgeApproach", &TerrainBuilder::bridgeApproach)
        .field("river", &TerrainBuilder::river)
        .field("riverWidth", &TerrainBuilder::riverWidth)
        .field("riverDepth", &TerrainBuilder::riverDepth)
        .field("riverBank", &TerrainBuilder::riverBank)
        .field("fords", &TerrainBuilder::fords)
        .field("mud", &TerrainBuilder::mud)
        .field("roads", &TerrainBuilder::roads)
        .field("roadBlend", &TerrainBuilder::roadBlend)
        .field("ramps", &TerrainBuilder::ramps)
        .field("material", &TerrainBuilder::material)
        .field("textureTile", &TerrainBuilder::textureTile)
        .field("friction", &TerrainBuilder::friction)
        .field("trailSurface", &TerrainBuilder::trailSurface)
        .field("trailMaterial", &TerrainBuilder::trailMaterial)
        .field("mudMaterial", &TerrainBuilder::mudMaterial)
        .field("mudFriction", &TerrainBuilder::mudFriction);
}

namespace {

// 4,194,304 samples: a square of 2047 m with 1 m cells has 2048 by 2048 samples and just fits.
constexpr std::size_t kMostSamples = 4u << 20;
// Far chunks are drawn with a sample every `step` cells inside (their edges keep every sample),
// from `from` metres away.
constexpr std::pair<int, float> kLodSteps[] = {{2, 160}, {4, 320}, {8, 640}};
constexpr float kShapedBy = 0.02f;  // metres off the natural ground that count as shaped

// A key that is absent leaves v as it was, so the struct's own default stands. The key is added to
// `where` so that an error names the exact place, such as "hills[2].radius".
void readNumber(const nlohmann::json& j, const char* key, float& v, LoadContext& ctx, const std::string& where) {
    if (j.contains(key)) FieldCodec<float>::read(j[key], v, ctx, where + "." + key);
}

// Refuses keys outside the list, so a misspelt "raduis" stops the load with a message instead of
// quietly leaving the default radius. Absent keys are not an error here.
void onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where, const char* shape) {
    if (!j.is_object()) fieldTypeError(where, shape, j);
    for (auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) throw EngineError(where + ": has no \"" + k + "\" (expected " + shape + ")");
    }
}

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A repeatable pseudo-random value from 0 to 1 for one whole-number grid corner. The sums are
// unsigned so that overflow and negative coordinates wrap in a defined way. Only 24 bits are kept,
// as many as a float holds exactly.
float lattice(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Blends the values of the four corners round the point, with eased fractions so the slope doesn't
// jump from cell to cell.
float valueNoise(float x, float z, std::uint32_t seed) {
    // floor, not a plain cast, because the terrain is centred on zero: x = -0.25 must fall in cell
    // -1 at fraction 0.75, while a cast would give cell 0.
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float sx = smooth01(x - static_cast<float>(x0)), sz = smooth01(z - static_cast<float>(z0));
    float a = lattice(x0, z0, seed), b = lattice(x0 + 1, z0, seed);
    float c = lattice(x0, z0 + 1, seed), d = lattice(x0 + 1, z0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

}  // namespace

// In this and the codecs below, a key appears in the list given to onlyKeys(), in the reads, and
// in write(). A new field needs all three: left out of the list it is refused on load, left out of
// write() it is lost on saving.
void FieldCodec<TerrainHill>::read(const nlohmann::json& j, TerrainHill& v, LoadContext& ctx, const std::string& where) {
    onlyKeys(j, {"at", "radius", "height"}, where, "{\"at\": [x, y, z], \"radius\": r, \"height\": h}");
    if (j.contains("at")) FieldCodec<Vec3>::read(j["at"], v.at, ctx, where + ".at");
    readNumber(j, "radius", v.radius, ctx, where);
    readNumber(j, "height", v.height, ctx, where);
}

nlohmann::json FieldCodec<TerrainHill>::write(const TerrainHill& v) {
    return {{"at", FieldCodec<Vec3>::write(v.at)}, {"radius", v.radius}, {"height", v.height}};
}

void FieldCodec<TerrainRamp>::read(const nlohmann::json& j, TerrainRamp& v, LoadContext& ctx, const std::string& where) {
    onlyKeys(j, {"at", "heading", "length", "width", "height"}, where,
             "{\"at\": [x, y, z], \"heading\": deg, \"length\": m, \"width\": m, \"height\": m}");
    if (j.contains("at")) FieldCodec<Vec3>::read(j["at"], v.at, ctx, where + ".at");
    readNumber(j, "heading", v.heading, ctx, where);
    readNumber(j, "length", v.length, ctx, where);
    readNumber(j, "width", v.width, ctx, where);
    readNumber(j, "height", v.height, ctx, where);
}

nlohmann::json FieldCodec<TerrainRamp>::write(const TerrainRamp& v) {
    return {{"at", FieldCodec<Vec3>::write(v.at)}, {"heading", v.heading}, {"length", v.length},
            {"width", v.width}, {"height", v.height}};
}

void FieldCodec<TerrainFlat>::read(const nlohmann::json& j, TerrainFlat& v, LoadContext& ctx, const std::string& where) {
    onlyKeys(j, {"at", "radius", "blend"}, where, "{\"at\": [x, y, z], \"radius\": r, \"blend\": m}");
    if (j.contains("at")) FieldCodec<Vec3>::read(j["at"], v.at, ctx, where + ".at");
    readNumber(j, "radius", v.radius, ctx, where);
    readNumber(j, "blend", v.blend, ctx, where);
}

nlohmann::json FieldCodec<TerrainFlat>::write(const TerrainFlat& v) {
    return {{"at", FieldCodec<Vec3>::write(v.at)}, {"radius", v.radius}, {"blend", v.blend}};
}

void FieldCodec<TerrainMud>::read(const nlohmann::json& j, TerrainMud& v, LoadContext& ctx, const std::string& where) {
    onlyKeys(j, {"at", "radius", "depth"}, where, "{\"at\": [x, y, z], \"radius\": r, \"depth\": m}");
    if (j.contains("at")) FieldCodec<Vec3>::read(j["at"], v.at, ctx, where + ".at");
    readNumber(j, "radius", v.radius, ctx, where);
    readNumber(j, "depth", v.depth, ctx, where);
}

nlohmann::json FieldCodec<TerrainMud>::write(const TerrainMud& v) {
    return {{"at", FieldCodec<Vec3>::write(v.at)}, {"radius", v.radius}, {"depth", v.depth}};
}

void FieldCodec<TerrainFord>::read(const nlohmann::json& j, TerrainFord& v, LoadContext& ctx, const std::string& where) {
    onlyKeys(j, {"at", "width", "depth", "ramp"}, where,
             "{\"at\": [x, y, z], \"width\": m, \"depth\": m, \"ramp\": m}");
    if (j.contains("at")) FieldCodec<Vec3>::read(j["at"], v.at, ctx, where + ".at");
    readNumber(j, "width", v.width, ctx, where);
    readNumber(j, "depth", v.depth, ctx, where);
    readNumber(j, "ramp", v.ramp, ctx, where);
}

nlohmann::json FieldCodec<TerrainFord>::write(const TerrainFord& v) {
    return {{"at", FieldCodec<Vec3>::write(v.at)}, {"width", v.width}, {"depth", v.depth}, {"ramp", v.ramp}};
}

void TerrainBuilder::check(const FieldCheck& c) const {
    c.positive("size", std::min(size.x, size.y));
    c.positive("cellSize", cellSize);
    // Divides only once the divisor is known to be positive. The two counts are multiplied as
    // doubles, so a tiny cell over a huge area is reported rather than overflowing an integer.
    if (cellSize > 0 && size.x > 0 && size.y > 0)
        c.require(static_cast<double>(size.x / cellSize + 1) * static_cast<double>(size.y / cellSize + 1) <= kMostSamples,
                  "cellSize", "makes more than " + std::to_string(kMostSamples) + " samples over the size; make it larger");
    c.notNegative("hillHeight", hillHeight);
    c.positive("hillScale", hillScale);
    c.require(octaves >= 1 && octaves <= 8, "octaves", "must be from 1 to 8, got " + std::to_string(octaves));
    for (std::size_t i = 0; i < hills.size(); ++i) c.positive("hills[" + std::to_string(i) + "].radius", hills[i].radius);
    for (std::size_t i = 0; i < flats.size(); ++i) {
        c.positive("flats[" + std::to_string(i) + "].radius", flats[i].radius);
        c.notNegative("flats[" + std::to_string(i) + "].blend", flats[i].blend);
    }
    for (std::size_t i = 0; i < mud.size(); ++i) {
        c.positive("mud[" + std::to_string(i) + "].radius", mud[i].radius);
        c.notNegative("mud[" + std::to_string(i) + "].depth", mud[i].depth);
    }
    c.require(fords.empty() || river.size() >= 2, "fords", "need a river to cross");
    for (std::size_t i = 0; i < fords.size(); ++i) {
        std::string f = "fords[" + std::to_string(i) + "]";
        c.positive(f + ".width", fords[i].width);
        c.notNegative(f + ".depth", fords[i].depth);
        c.positive(f + ".ramp", fords[i].ramp);
    }
    c.notNegative("mudFriction", mudFriction);
    for (std::size_t i = 0; i < trails.size(); ++i) {
        std::string f = "trails[" + std::to_string(i) + "]";
        c.atLeast(f, trails[i].size(), 2, "control points");
        // Ends within 1 cm of each other make a loop. This is the same limit as in trailLoops(),
        // and the two must agree, or a loop would pass here and be drawn as an open line.
        if (trails[i].size() >= 2 && distance(trails[i].front(), trails[i].back()) <= 0.01f)
            c.atLeast(f, trails[i].size(), 4, "control points (a loop: three places and the first again)");
        for (std::size_t k = 1; k < trails[i].size(); ++k)
            c.require(distance(trails[i][k], trails[i][k - 1]) > 0.01f, f + "[" + std::to_string(k) + "]",
                      "is the same place as the point before it");
    }
    if (!trails.empty()) {
        c.positive("trailWidth", trailWidth);
        c.notNegative("trailDepth", trailDepth);
        c.notNegative("trailGrade", trailGrade);
    }
    for (std::size_t i = 0; i < bridges.size(); ++i)
        c.require(static_cast<bool>(bridges[i]), "bridges[" + std::to_string(i) + "]", "must name a bridge");
    c.notNegative("bridgeRunIn", bridgeRunIn);
    c.notNegative("bridgeApproach", bridgeApproach);
    if (!river.empty()) {
        c.atLeast("river", river.size(), 2, "control points");
        c.positive("riverWidth", riverWidth);
        c.notNegative("riverDepth", riverDepth);
        c.notNegative("riverBank", riverBank);
    }
    for (std::size_t i = 0; i < roads.size(); ++i)
        c.require(static_cast<bool>(roads[i]), "roads[" + std::to_string(i) + "]", "must name a road");
    c.notNegative("roadBlend", roadBlend);
    for (std::size_t i = 0; i < ramps.size(); ++i) {
        std::string f = "ramps[" + std::to_string(i) + "]";
        c.positive(f + ".length", ramps[i].length);
        c.positive(f + ".width", ramps[i].width);
        c.notNegative(f + ".height", ramps[i].height);
    }
    c.positive("textureTile", textureTile);
    c.notNegative("friction", friction);
}

// One more sample than cells, and at least two, so that size / (columns - 1) never divides by
// zero. Rounding means the true spacing can differ from cellSize: 100 m at 3 m gives 34 samples
// 3.03 m apart. Code that walks the grid must therefore work out dx and dz from the counts, not
// use cellSize.
int TerrainBuilder::columns() const { return std::max(2, static_cast<int>(std::lround(size.x / cellSize)) + 1); }
int TerrainBuilder::rows() const { return std::max(2, static_cast<int>(std::lround(size.y / cellSize)) + 1); }

// Height before any carving, worked out for any point without the grid. The order matters: hills
// go on the noise, flats level both, and mud is sunk last so that a hollow still shows inside a
// flat place.
float TerrainBuilder::natural(float x, float z, float finest) const {
    float sum = 0, amp = 1, norm = 0, freq = 1 / hillScale;
    auto s = static_cast<std::uint32_t>(seed);
    // Each octave has half the height and half the wavelength of the one before, and its own seed
    // so the patterns don't line up. With hillScale 80 and finest 30, the 80 and 40 m waves count
    // and the 20 and 10 m ones add their mean. Those still go into norm, so the long waves keep
    // their strength.
    for (int o = 0; o < octaves; ++o, amp *= 0.5f, freq *= 2) {
        // Rises and dips shorter than `finest` are left at their mean.
        sum += amp * (1 / freq >= finest ? valueNoise(x * freq, z * freq, s + static_cast<std::uint32_t>(o) * 101u) : 0.5f);
        norm += amp;
    }
    // sum / norm stays from 0 to 1 whatever the number of octaves, so a hillHeight of 20 gives 10
    // m above to 10 m below baseHeight.
    float h = baseHeight + hillHeight * (sum / norm - 0.5f);
    // Full height at the centre, half of it at half the radius, nothing from the radius outwards;
    // smooth01() clamps, so no range test is needed. A negative height makes a hollow, and
    // overlapping hills add up.
    for (const TerrainHill& hill : hills) {
        float d = std::hypot(x - hill.at.x, z - hill.at.z);
        h += hill.height * smooth01(1 - d / hill.radius);
    }
    h = flatten(x, z, h);
    // A bowl: the full depth in the middle, three quarters of it at half the radius, none at the
    // rim.
    for (const TerrainMud& m : mud) {
        float d = std::hypot(x - m.at.x, z - m.at.z) / m.radius;
        if (d < 1) h -= m.depth * (1 - d * d);
    }
    return h;
}

// Pulls h towards each flat's own height, fully inside the radius and less and less across the
// blend. With radius 20 and blend 10, a point 25 m out goes halfway. Flats apply in list order, so
// inside a later one's radius its height wins over an earlier one's.
float TerrainBuilder::flatten(float x, float z, float h) const {
    for (const TerrainFlat& f : flats) {
        float d = std::hypot(x - f.at.x, z - f.at.z);
        // The least divisor of 1e-3 keeps a blend of 0, which check() allows, from dividing by
        // zero; it then makes a sharp step.
        float w = d <= f.radius ? 1 : 1 - smooth01((d - f.radius) / std::max(f.blend, 1e-3f));
        h += (f.at.y - h) * w;
    }
    return h;
}

bool TerrainBuilder::trailLoops(std::size_t i) const {
    const auto& t = trails[i];
    return t.size() >= 4 && distance(t.front(), t.back()) <= 0.01f;
}

// The first call makes the curves of all trails, since each is bent to meet the bridges. The cache
// counts as good while it has as many curves as there are trails. The reference returned points
// into it.
const PathCurve& TerrainBuilder::trailCurve(std::size_t i) const {
    if (trailCurves_.size() != trails.size()) {
        trailCurves_.clear();
        for (std::size_t k = 0; k < trails.size(); ++k) {
            PathCurve line;
            if (trailLoops(k)) {
                // The repeated last point is dropped because a closed curve joins its end to its
                // start by itself; kept, it would add a piece of no length.
                std::vector<Vec3> pts(trails[k].begin(), trails[k].end() - 1);
                line = PathCurve::through(pts, true);
            } else {
                line = PathCurve::through(trails[k], false);
            }
            // Onto each deck it crosses on the deck's centre line, so a vehicle that keeps to the
            // trail keeps clear of the parapets.
            for (const auto& handle : bridges) {
                const BridgeBuilder* bridge = handle.get();
                if (!bridge) continue;
                // From the bridge's space through the world into the terrain's, which is the space
                // the trail points are in.
                Mat4 toHere = transform().worldToLocalMatrix() * bridge->transform().localToWorldMatrix();
                // Each bridge is joined to the line the previous one left, so a trail can cross
                // several.
                line = line.joined(bridge->plan().transformed(toHere), kMeetsBridge, bridgeRunIn, bridgeApproach);
            }
            trailCurves_.push_back(std::move(line));
        }
    }
    return trailCurves_[i];
}

// True when p lies within the margin of a trail, the river, a flat or a ford, that is, on ground
// where nothing should be placed. The river takes an extra metre, and a ford is treated as a
// circle that also spans half the river.
bool TerrainBuilder::keepsClear(Vec3 p, float margin) const {
    PathCurve::Nearest n;
    for (std::size_t i = 0; i < trails.size(); ++i)
        if (trailCurve(i).nearest(p, trailWidth * 0.5f + margin, n)) return true;
    if (river.size() >= 2) {
        // Made here as well as in carve(), because this can be asked before the heights have been
        // sampled.
        if (riverCurve_.empty()) riverCurve_ = PathCurve::through(river, false);
        if (riverCurve_.nearest(p, riverWidth * 0.5f + margin + 1, n)) return true;
    }
    for (const TerrainFlat& f : flats)
        if (std::hypot(p.x - f.at.x, p.z - f.at.z) < f.radius + margin) return true;
    for (const TerrainFord& f : fords)
        if (std::hypot(p.x - f.at.x, p.z - f.at.z) < f.width + riverWidth * 0.5f + margin) return true;
    return false;
}

// Each step works on the heights the one before left, so later ones win where they overlap:
// trails, roads, river, fords, then ramps. Moving the river before the roads, say, would let a
// road's blend fill the bed.
void TerrainBuilder::carve(std::vector<float>& h) const {
    int cols = columns(), rws = rows();
    float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    // Calls fn for each sample with its place in the terrain's space and a reference to its
    // height, which fn may change.
    auto eachSample = [&](auto&& fn) {
        for (int j = 0; j < rws; ++j)
            for (int i = 0; i < cols; ++i) {
                Vec3 p{x0 + static_cast<float>(i) * dx, 0, z0 + static_cast<float>(j) * dz};
                fn(p, h[static_cast<std::size_t>(j * cols + i)]);
            }
    };
    for (std::size_t k = 0; k < trails.size(); ++k) {
        const PathCurve& line = trailCurve(k);
        float half = trailWidth * 0.5f;
        eachSample([&](Vec3 p, float& y) {
            PathCurve::Nearest n;
            if (!line.nearest(p, half + trailWidth, n)) return;
            // The target is the height at the nearest point of the centre line, so the trail is
            // level across, and trailGrade drops short bumps so it rolls gently lengthwise. It is
            // taken from natural() and not from h, so two trails that cross aim for the same
            // height there.
            float target = natural(n.point.x, n.point.z, trailGrade) - trailDepth;
            // With a trailWidth of 4, the ground is fully shaped up to 2 m from the line, half at
            // 4 m, and untouched from 6 m.
            float w = n.distance <= half ? 1 : 1 - smooth01((n.distance - half) / trailWidth);
            y += (target - y) * w;
        });
    }
    for (const auto& handle : roads) {
        const RoadBuilder* road = handle.get();
        if (!road) continue;
        std::vector<Vec3> pts;
        const auto& line = road->curve().points();
        // A closed road's last point is left off, as polyline() is told to close the line itself.
        std::size_t n = road->curve().closed() ? line.size() - 1 : line.size();
        // Road points go through the world into the terrain's space, heights included, so road and
        // terrain may have different transforms.
        for (std::size_t i = 0; i < n; ++i) pts.push_back(transform().InverseTransformPoint(road->transform().TransformPoint(line[i])));
        PathCurve curve = PathCurve::polyline(std::move(pts), road->curve().closed());
        // Half a metre past the road's edge is held at road height before the blend starts. Ground
        // is both cut and filled: with a half width of 4 and a roadBlend of 6, it is level to 4.5
        // m, halfway at 7.5 m and natural again at 10.5 m.
        float half = road->halfWidth() + 0.5f;
        eachSample([&](Vec3 p, float& y) {
            PathCurve::Nearest at;
            if (!curve.nearest(p, half + roadBlend, at)) return;
            float w = at.distance <= half ? 1 : 1 - smooth01((at.distance - half) / std::max(roadBlend, 1e-3f));
            y += (at.point.y - y) * w;
        });
    }
    if (river.size() >= 2) {
        if (riverCurve_.empty()) riverCurve_ = PathCurve::through(river, false);
        const PathCurve& line = riverCurve_;
        float half = riverWidth * 0.5f;
        eachSample([&](Vec3 p, float& y) {
            PathCurve::Nearest n;
            if (!line.nearest(p, half + riverBank, n)) return;
            float water = n.point.y;
            // Inside the river the old height is replaced, not blended: a rounded bed, deepest on
            // the centre line and at water level at the edge. With riverWidth 10 and riverDepth 2,
            // a sample 2.5 m off the line lies 1.5 m under the water.
            if (n.distance <= half) {
                float t = n.distance / half;
                y = water - riverDepth * (1 - t * t);
            } else {
                // The banks come down to just above the water.
                float bank = water + 0.2f;
                // Only ground above the bank level is lowered, and less so further out; lower
                // ground is left as it is.
                if (y > bank) y = bank + (y - bank) * smooth01((n.distance - half) / std::max(riverBank, 1e-3f));
            }
        });
    }
    // After the river, because it reshapes the bed and banks just cut and needs riverCurve_, which
    // that step fills.
    ford(h);
    for (const TerrainRamp& ramp : ramps) {
        Quat q = Quat::euler(0, ramp.heading, 0);
        Vec3 f = q * Vec3::forward(), r = q * Vec3::right();
        // A ramp starts from the natural height at its foot; the y of `at` is not used.
        float base = natural(ramp.at.x, ramp.at.z);
        eachSample([&](Vec3 p, float& y) {
            Vec3 d = p - Vec3{ramp.at.x, 0, ramp.at.z};
            float u = dot(d, f), v = dot(d, r);
            if (u < 0 || u > ramp.length || std::fabs(v) > ramp.width * 0.5f) return;
            // Rises evenly from the foot along the heading: 5 m up a ramp 10 m long and 2 m high
            // adds 1 m. The max means a ramp never digs into higher ground.
            y = std::max(y, base + ramp.height * u / ramp.length);
        });
    }
}

// Makes shallow crossings through the river that carve() has cut into h.
void TerrainBuilder::ford(std::vector<float>& h) const {
    if (fords.empty() || riverCurve_.empty()) return;
    int cols = columns(), rws = rows();
    float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f, half = riverWidth * 0.5f;
    for (const TerrainFord& f : fords) {
        PathCurve::Nearest at;
        // The ford is moved to the nearest point of the river. The search distance is longer than
        // the terrain's diagonal, so `at` needn't lie on the water exactly.
        if (!riverCurve_.nearest(f.at, size.x + size.y, at)) continue;
        float water = at.point.y, bed = water - f.depth, reach = half + f.ramp + f.width;
        // Only samples in a box round the ford are visited, cut off at the grid's edges; the + 1
        // makes up for the cast rounding down.
        int i0 = std::max(0, static_cast<int>((f.at.x - reach - x0) / dx)), i1 = std::min(cols - 1, static_cast<int>((f.at.x + reach - x0) / dx) + 1);
        int j0 = std::max(0, static_cast<int>((f.at.z - reach - z0) / dz)), j1 = std::min(rws - 1, static_cast<int>((f.at.z + reach - z0) / dz) + 1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                Vec3 p{x0 + static_cast<float>(i) * dx, 0, z0 + static_cast<float>(j) * dz};
                PathCurve::Nearest n;
                if (!riverCurve_.nearest(p, half + f.ramp, n)) continue;
                // Distance measured along the river, not straight across the ground, so the ford
                // follows a bend.
                float along = std::fabs(n.s - at.s);
                if (along > f.width) continue;
                // Full shaping for half the width up and down the river, then eased out over as
                // much again: a width of 6 gives 6 m of full ford and 3 m of blend at each end.
                float w = along <= f.width * 0.5f ? 1 : 1 - smooth01((along - f.width * 0.5f) / (f.width * 0.5f));
                float& y = h[static_cast<std::size_t>(j * cols + i)];
                float shaped;
                if (n.distance <= half) {
                    // A level bed under the water, rising to the water's edge.
                    float t = n.distance / half;
                    // The fourth power keeps the bed nearly level until close to the edge. With a
                    // depth of 0.4, halfway out it is still 0.375 m under the water, and it
                    // reaches the surface only at the edge.
                    shaped = bed + (water - bed) * t * t * t * t;
                } else {
                    // The banks cut down into a gentle slope from the water's edge.
                    float land = natural(p.x, p.z, trailGrade) - trailDepth;
                    float target = water + (land - water) * smooth01((n.distance - half) / f.ramp);
                    // The lower of the two, so banks are cut down but low ground beside the river
                    // isn't raised.
                    shaped = std::min(y, target);
                }
                y += (shaped - y) * w;
            }
    }
}

// Computes the grid on the first call and again whenever the number of samples no longer fits size
// and cellSize. Rows follow one another, so sample (i, j) is at j * columns + i.
const std::vector<float>& TerrainBuilder::samples() const {
    int cols = columns(), rws = rows();
    if (heights_.size() != static_cast<std::size_t>(cols) * static_cast<std::size_t>(rws)) {
        heights_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rws), 0);
        float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
        for (int j = 0; j < rws; ++j)
            for (int i = 0; i < cols; ++i)
                heights_[static_cast<std::size_t>(j * cols + i)] =
                    natural(-size.x * 0.5f + static_cast<float>(i) * dx, -size.y * 0.5f + static_cast<float>(j) * dz);
        // A copy from before the carving, which keptFine() compares with the final heights to find
        // what was shaped.
        natural_ = heights_;
        carve(heights_);
    }
    return heights_;
}

// Height of the surface as the triangles have it, not a smooth blend of four corners, so that
// things set on it neither float nor sink. Points outside the terrain get the height at its
// nearest edge.
float TerrainBuilder::heightAt(float x, float z) const {
    const auto& h = samples();
    int cols = columns(), rws = rows();
    float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
    float fx = std::clamp((x + size.x * 0.5f) / dx, 0.0f, static_cast<float>(cols - 1));
    float fz = std::clamp((z + size.y * 0.5f) / dz, 0.0f, static_cast<float>(rws - 1));
    // On the far edge the last cell is used with a fraction of 1: with 5 columns, fx = 4 gives i =
    // 3 and tx = 1, so i + 1 stays inside the grid.
    int i = std::min(static_cast<int>(fx), cols - 2), j = std::min(static_cast<int>(fz), rws - 2);
    float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
    auto at = [&](int a, int b) { return h[static_cast<std::size_t>((j + b) * cols + i + a)]; };
    // The cell's two triangles split along the diagonal from (1, 0) to (0, 1), as the collider has them.
    if (tx + tz <= 1) return at(0, 0) + (at(1, 0) - at(0, 0)) * tx + (at(0, 1) - at(0, 0)) * tz;
    return at(1, 1) + (at(0, 1) - at(1, 1)) * (1 - tx) + (at(1, 0) - at(1, 1)) * (1 - tz);
}

std::vector<std::uint8_t> TerrainBuilder::keptFine() const {
    // Samples the carving moved (trails, the river and its fords, ground under roads, ramps),
    // mud hollows and the rims of flat places (a lake's shore): the far meshes keep them.
    const auto& h = samples();
    int cols = columns(), rws = rows();
    float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
    std::vector<std::uint8_t> kept(h.size(), 0);
    for (int j = 0; j < rws; ++j)
        for (int i = 0; i < cols; ++i) {
            float x = -size.x * 0.5f + static_cast<float>(i) * dx, z = -size.y * 0.5f + static_cast<float>(j) * dz;
            std::size_t k = static_cast<std::size_t>(j * cols + i);
            // Mud and flats are already part of natural_, so this difference doesn't show them;
            // the two tests below look for them by distance.
            bool keep = std::fabs(h[k] - natural_[k]) > kShapedBy;
            for (const TerrainMud& m : mud) keep = keep || std::hypot(x - m.at.x, z - m.at.z) <= m.radius + dx;
            for (const TerrainFlat& f : flats) {
                float d = std::hypot(x - f.at.x, z - f.at.z);
                // Just the ring where the ground bends, a cell wider on both sides. The level
                // middle needs no fine samples, as a few large triangles draw it equally well.
                keep = keep || (d >= f.radius - dx && d <= f.radius + f.blend + dx);
            }
            kept[k] = keep;
        }
    return kept;
}

void TerrainBuilder::build(WorldChunks& chunks, GameObject& root) {
    const auto& h = samples();
    int cols = columns(), rws = rows();
    float dx = size.x / static_cast<float>(cols - 1), dz = size.y / static_cast<float>(rws - 1);
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    // Chunks are a whole number of cells: a chunk size of 64 with 3 m cells gives 21 cells, or 63
    // m.
    int kx = std::max(1, static_cast<int>(std::lround(chunks.chunkSize() / dx)));
    int kz = std::max(1, static_cast<int>(std::lround(chunks.chunkSize() / dz)));
    World* world = gameObject().world();
    // Clamped indices, so the normals at the terrain's border can ask for neighbours beyond it.
    auto height = [&](int i, int j) {
        return h[static_cast<std::size_t>(std::clamp(j, 0, rws - 1) * cols + std::clamp(i, 0, cols - 1))];
    };
    const std::vector<std::uint8_t> kept = keptFine();
    // The grid points at `kept`, which must outlive the loops below.
    const TerrainLod::Grid grid{h, cols, rws, dx, dz, x0, z0, textureTile, &kept};
    for (int cj = 0; cj * kz < rws - 1; ++cj)
        for (int ci = 0; ci * kx < cols - 1; ++ci) {
            // Neighbouring chunks both hold the samples on their shared edge, so no gap opens
            // between them. The last one takes what is left: 100 cells in chunks of 32 end with
            // one of 4.
            int i0 = ci * kx, i1 = std::min(i0 + kx, cols - 1), j0 = cj * kz, j1 = std::min(j0 + kz, rws - 1);
            int cc = i1 - i0 + 1, cr = j1 - j0 + 1;
            Vec3 corner{x0 + static_cast<float>(i0) * dx, 0, z0 + static_cast<float>(j0) * dz};
            auto mesh = std::make_shared<MeshData>();
            mesh->name = "terrain " + std::to_string(ci) + " " + std::to_string(cj);
            std::vector<float> local;
            local.reserve(static_cast<std::size_t>(cc * cr));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    float y = height(i, j);
                    local.push_back(y);
                    // Normals from the whole field, so that chunks meet without a seam in the light.
                    Vec3 n{-(height(i + 1, j) - height(i - 1, j)) / (2 * dx), 1, -(height(i, j + 1) - height(i, j - 1)) / (2 * dz)};
                    // Sideways the positions count from the chunk's corner, while y stays in the
                    // terrain's space, since the corner is at height 0.
                    Vec3 p{static_cast<float>(i - i0) * dx, y, static_cast<float>(j - j0) * dz};
                    mesh->positions.push_back(p);
                    mesh->normals.push_back(n.normalized());
                    // Taken from the place in the whole terrain, so the texture runs on across
                    // chunk borders.
                    mesh->uvs.push_back({(corner.x + p.x) / textureTile, (corner.z + p.z) / textureTile});
                }
            for (int j = 0; j + 1 < cr; ++j)
                for (int i = 0; i + 1 < cc; ++i) {
                    auto a = static_cast<std::uint32_t>(j * cc + i), c = a + static_cast<std::uint32_t>(cc);
                    // Both triangles share the edge from (1, 0) to (0, 1). heightAt() splits cells
                    // the same way, so the two must change together.
                    mesh->indices.insert(mesh->indices.end(), {a, c, a + 1, a + 1, c, c + 1});
                }
            mesh->recalculateBounds();
            GameObject* g = world->CreateObject("Chunk " + std::to_string(ci) + " " + std::to_string(cj), &root);
            g->setLayer(gameObject().layer());
            // The ground is what the terrain's tag says it is ("Land"): what lands on it sees the tag.
            g->setTag(gameObject().tag());
            g->transform().setLocalPosition(corner);
            auto* filter = g->AddComponent<MeshFilter>();
            filter->shape = "heightfield";
            // The vectors are moved from here on; `local` and `mesh` must not be read after this.
            filter->heights = std::move(local);
            filter->columns = cc;
            filter->size = {dx, 1, dz};
            filter->meshData = std::move(mesh);
            for (const auto& [step, from] : kLodSteps)
                if (step < std::min(cc, cr) - 1)
                    filter->lods.push_back({std::make_shared<MeshData>(TerrainLod::chunk(grid, i0, j0, i1, j1, step)), from});
            auto* renderer = g->AddComponent<MeshRenderer>();
            renderer->material = material;
            renderer->castShadows = false;
            g->AddComponent<TerrainCollider>()->friction = friction;
        }
    TerrainSurfaces::add(*this, chunks);
}

}  // namespace hv
