/*
 * Sorts geometry into chunks while a builder runs, then turns each chunk into objects in a single
 * pass. Triangles are filed by chunk and by an index into the shared list of looks, boxes by chunk
 * alone. Nothing reaches the world until emit(), which merges looks that differ by colour, matches
 * far levels to the near meshes they replace, creates the objects and empties the chunks.
 */
#include "kits/world/WorldChunks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshFilter.h"

namespace hv {

namespace {

bool sameLook(const WorldChunks::Look& a, const WorldChunks::Look& b) {
    return a.material.color == b.material.color && a.material.texture == b.material.texture &&
           a.material.textureScale == b.material.textureScale && a.castShadows == b.castShadows &&
           a.solid == b.solid && a.friction == b.friction && a.tag == b.tag;
}

// Looks drawn by one merged mesh of a chunk, their colours in its vertices: opaque, not
// solid (a collider keeps its own friction) and untagged, alike but for the colour.
bool mergesByColour(const WorldChunks::Look& l) { return !l.solid && l.tag.empty() && l.material.color.a >= 1; }

bool sameButColour(const WorldChunks::Look& a, const WorldChunks::Look& b) {
    return a.material.texture == b.material.texture && a.material.textureScale == b.material.textureScale &&
           a.material.offsets == b.material.offsets && a.castShadows == b.castShadows;
}

// Adds `part` (already in chunk space) to `into`, each of its vertices coloured `colour`.
void appendColoured(MeshData& into, const MeshData& part, Color colour) {
    // Indices in `part` count from its own first vertex, so they are shifted by the vertices
    // already present: after 4 vertices, index 0 becomes 4.
    auto first = static_cast<std::uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    // Positions, uvs and colours must stay equally long, or later vertices would read another
    // vertex's values. A part without uvs is padded with zeros for this.
    if (part.uvs.size() == part.positions.size()) into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
    else into.uvs.resize(into.positions.size(), Vec2{});
    // Vertex colours of the part are tinted, not replaced: a red of 0.5 under a look's red of 0.8
    // becomes 0.4. Otherwise resize fills just the new entries and leaves earlier colours alone.
    if (part.colors.size() == part.positions.size())
        for (Color c : part.colors) into.colors.push_back({c.r * colour.r, c.g * colour.g, c.b * colour.b, c.a * colour.a});
    else into.colors.resize(into.positions.size(), colour);
    into.indices.reserve(into.indices.size() + part.indices.size());
    for (std::uint32_t i : part.indices) into.indices.push_back(first + i);
}

}  // namespace

// The fallback keeps chunkOf from dividing by zero.
WorldChunks::WorldChunks(float chunkSize) : size_(chunkSize > 0 ? chunkSize : 64) {}

std::pair<int, int> WorldChunks::chunkOf(Vec3 p) const {
    // Floor, not a plain cast, which rounds towards zero: with 64 m chunks x = -10 belongs to
    // chunk -1, while a cast would put it in chunk 0 and make that one twice as wide.
    return {static_cast<int>(std::floor(p.x / size_)), static_cast<int>(std::floor(p.z / size_))};
}

int WorldChunks::lookIndex(const Look& look) {
    for (std::size_t i = 0; i < looks_.size(); ++i)
        if (sameLook(looks_[i], look)) return static_cast<int>(i);
    // Looks are only ever appended, so an index handed out earlier keeps its meaning as a map key.
    looks_.push_back(look);
    return static_cast<int>(looks_.size()) - 1;
}

MeshData& WorldChunks::mesh(Vec3 at, const Look& look) {
    // Creates an empty mesh on first use. The reference stays valid while other chunks and looks
    // are added, because std::map does not move its entries, but not past emit().
    return chunks_[chunkOf(at)].meshes[lookIndex(look)];
}

void WorldChunks::add(const MeshData& part, const Mat4& transform, const Look& look) {
    // The whole part goes to the chunk of its centre, even where it crosses a border. This relies
    // on the part's bounds being up to date.
    Vec3 centre = transform.transformPoint(part.bounds.center());
    MeshFactory::append(mesh(centre, look), part, transform);
}

void WorldChunks::addFar(const MeshData& part, const Mat4& transform, const Look& look, float from) {
    Vec3 centre = transform.transformPoint(part.bounds.center());
    MeshFactory::append(farMesh(centre, look, from), part, transform);
}

MeshData& WorldChunks::farMesh(Vec3 at, const Look& look, float from) {
    return chunks_[chunkOf(at)].far[{lookIndex(look), from}];
}

// The call matters for its side effect: it creates the level if there is none. Left empty, it
// still reaches the mesh's level list in emit() and so draws nothing from that distance on.
void WorldChunks::dropFar(Vec3 at, const Look& look, float from) { farMesh(at, look, from); }

void WorldChunks::addBox(Vec3 center, Quat rotation, Vec3 size, float friction, bool trigger, const std::string& tag) {
    chunks_[chunkOf(center)].boxes.push_back({center, rotation, size, friction, trigger, tag});
}

WorldChunks::Counts WorldChunks::emit(World& world, GameObject& parent, int layer, int colliderLayer) {
    Counts counts;
    // The map is ordered by chunk coordinates, so objects are created in the same order for the
    // same input.
    for (auto& [key, chunk] : chunks_) {
        std::string name = "Chunk " + std::to_string(key.first) + " " + std::to_string(key.second);
        GameObject* holder = world.CreateObject(name, &parent);
        holder->setLayer(layer);
        ++counts.chunks;
        // Looks that differ only by colour become one mesh with the colours in its vertices:
        // one draw call where there were one per colour.
        std::vector<std::pair<Look, MeshData>> merged;
        for (auto it = chunk.meshes.begin(); it != chunk.meshes.end();) {
            const Look& look = looks_[static_cast<std::size_t>(it->first)];
            if (it->second.indices.empty() || !mergesByColour(look)) {
                ++it;
                continue;
            }
            auto into = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return sameButColour(m.first, look); });
            if (into == merged.end()) {
                Look white = look;
                // The looks' colours move into the vertices, so the shared material must be white
                // or they would be tinted a second time.
                white.material.color = {1, 1, 1, 1};
                into = merged.insert(merged.end(), {white, MeshData{}});
            }
            appendColoured(into->second, it->second, look.material.color);
            it = chunk.meshes.erase(it);
        }
        // Far levels by the mesh they stand in for: own meshes by look (false, index), merged
        // ones by their place in `merged` (true, place).
        std::map<std::pair<bool, int>, std::map<float, MeshData>> farLevels;
        for (auto& [level, data] : chunk.far) {
            const Look& look = looks_[static_cast<std::size_t>(level.first)];
            if (!mergesByColour(look)) {
                farLevels[{false, level.first}][level.second] = std::move(data);
                continue;
            }
            auto into = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return sameButColour(m.first, look); });
            // No near mesh in this chunk would carry the level, so it is dropped.
            if (into == merged.end()) continue;
            appendColoured(farLevels[{true, static_cast<int>(into - merged.begin())}][level.second], data, look.material.color);
        }
        // Holds pointers into `merged`, the chunk and `farLevels`, so it is filled only once those
        // have stopped growing.
        std::vector<std::tuple<const Look*, MeshData*, std::map<float, MeshData>*>> meshes;
        for (auto& [index, data] : chunk.meshes) {
            auto far = farLevels.find({false, index});
            meshes.emplace_back(&looks_[static_cast<std::size_t>(index)], &data, far == farLevels.end() ? nullptr : &far->second);
        }
        for (std::size_t g = 0; g < merged.size(); ++g) {
            auto far = farLevels.find({true, static_cast<int>(g)});
            meshes.emplace_back(&merged[g].first, &merged[g].second, far == farLevels.end() ? nullptr : &far->second);
        }
        for (std::size_t index = 0; index < meshes.size(); ++index) {
            const Look& look = *std::get<0>(meshes[index]);
            MeshData& data = *std::get<1>(meshes[index]);
            // A mesh that was requested but never filled gets no object, whatever far levels it
            // has. Its number is skipped in the names.
            if (data.indices.empty()) continue;
            data.name = name + " look " + std::to_string(index);
            data.recalculateBounds();
            GameObject* g = world.CreateObject("Mesh " + std::to_string(index), holder);
            g->setLayer(layer);
            if (!look.tag.empty()) g->setTag(look.tag);
            auto* filter = g->AddComponent<MeshFilter>();
            filter->shape = "mesh";
            // The data is moved out, so its name and bounds have to be set before this.
            filter->meshData = std::make_shared<const MeshData>(std::move(data));
            if (auto* far = std::get<2>(meshes[index]))
                for (auto& [from, level] : *far) {
                    level.name = name + " look " + std::to_string(index) + " from " + std::to_string(static_cast<int>(from));
                    level.recalculateBounds();
                    filter->lods.push_back({std::make_shared<const MeshData>(std::move(level)), from});
                }
            auto* renderer = g->AddComponent<MeshRenderer>();
            renderer->material = look.material;
            renderer->castShadows = look.castShadows;
            if (look.solid) {
                auto* collider = g->AddComponent<MeshCollider>();
                collider->friction = look.friction;
                collider->setFixed(true);
            }
            ++counts.meshes;
        }
        // Boxes turned the same way (and alike otherwise) share one object, one collider each.
        std::vector<std::pair<const Box*, GameObject*>> holders;
        for (const Box& b : chunk.boxes) {
            GameObject* g = nullptr;
            for (auto& [first, obj] : holders)
                if (first->rotation == b.rotation && first->trigger == b.trigger && first->tag == b.tag) g = obj;
            if (!g) {
                g = world.CreateObject("Boxes " + std::to_string(holders.size()), holder);
                g->setLayer(colliderLayer);
                if (!b.tag.empty()) g->setTag(b.tag);
                g->transform().setLocalRotation(b.rotation);
                holders.emplace_back(&b, g);
            }
            auto* box = g->AddComponent<BoxCollider>();
            // The holder is turned by the box's rotation, so the centre is turned back first. With
            // a half turn about y, a centre at x = 10 is stored as -10 and the holder brings it
            // back to 10. The conjugate is the inverse only for a unit quaternion.
            box->center = b.rotation.conjugate() * b.center;
            box->size = b.size;
            box->friction = b.friction;
            box->isTrigger = b.trigger;
            box->setFixed(true);
            ++counts.boxes;
        }
    }
    // The meshes were moved from, so the chunks are emptied; a second emit() without new geometry
    // creates nothing.
    chunks_.clear();
    return counts;
}

}  // namespace hv
