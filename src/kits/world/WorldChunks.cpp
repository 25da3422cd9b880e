#include "kits/world/WorldChunks.h"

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

}  // namespace

WorldChunks::WorldChunks(float chunkSize) : size_(chunkSize > 0 ? chunkSize : 64) {}

std::pair<int, int> WorldChunks::chunkOf(Vec3 p) const {
    return {static_cast<int>(std::floor(p.x / size_)), static_cast<int>(std::floor(p.z / size_))};
}

int WorldChunks::lookIndex(const Look& look) {
    for (std::size_t i = 0; i < looks_.size(); ++i)
        if (sameLook(looks_[i], look)) return static_cast<int>(i);
    looks_.push_back(look);
    return static_cast<int>(looks_.size()) - 1;
}

MeshData& WorldChunks::mesh(Vec3 at, const Look& look) {
    return chunks_[chunkOf(at)].meshes[lookIndex(look)];
}

void WorldChunks::add(const MeshData& part, const Mat4& transform, const Look& look) {
    Vec3 centre = transform.transformPoint(part.bounds.center());
    MeshFactory::append(mesh(centre, look), part, transform);
}

void WorldChunks::addBox(Vec3 center, Quat rotation, Vec3 size, float friction, bool trigger, const std::string& tag) {
    chunks_[chunkOf(center)].boxes.push_back({center, rotation, size, friction, trigger, tag});
}

WorldChunks::Counts WorldChunks::emit(World& world, GameObject& parent, int layer, int colliderLayer) {
    Counts counts;
    for (auto& [key, chunk] : chunks_) {
        std::string name = "Chunk " + std::to_string(key.first) + " " + std::to_string(key.second);
        GameObject* holder = world.CreateObject(name, &parent);
        holder->setLayer(layer);
        ++counts.chunks;
        for (auto& [index, data] : chunk.meshes) {
            if (data.indices.empty()) continue;
            const Look& look = looks_[static_cast<std::size_t>(index)];
            data.name = name + " look " + std::to_string(index);
            data.recalculateBounds();
            GameObject* g = world.CreateObject("Mesh " + std::to_string(index), holder);
            g->setLayer(layer);
            if (!look.tag.empty()) g->setTag(look.tag);
            auto* filter = g->AddComponent<MeshFilter>();
            filter->shape = "mesh";
            filter->meshData = std::make_shared<const MeshData>(std::move(data));
            auto* renderer = g->AddComponent<MeshRenderer>();
            renderer->material = look.material;
            renderer->castShadows = look.castShadows;
            if (look.solid) g->AddComponent<MeshCollider>()->friction = look.friction;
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
            box->center = b.rotation.conjugate() * b.center;
            box->size = b.size;
            box->friction = b.friction;
            box->isTrigger = b.trigger;
            ++counts.boxes;
        }
    }
    chunks_.clear();
    return counts;
}

}  // namespace hv
