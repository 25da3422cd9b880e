/*
 * Runs a derived builder once: Awake checks the fields, lets build() fill a WorldChunks, then has
 * emit() turn that into objects under one named child. That child is also the sign that the work
 * is done, since built() looks it up by name instead of keeping a pointer.
 */
#include "kits/world/WorldBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"

namespace hv {

HV_REGISTER(WorldBuilder, Behaviour) {
    t.field("seed", &WorldBuilder::seed)
        .field("chunkSize", &WorldBuilder::chunkSize)
        .field("colliderLayer", &WorldBuilder::colliderLayer)
        .check(&WorldBuilder::checkFields);
}

void WorldBuilder::checkFields(const std::string& where) const {
    FieldCheck c(where);
    c.positive("chunkSize", chunkSize);
    c.require(colliderLayer >= -1 && colliderLayer <= 31, "colliderLayer",
              "must be -1 (the object's layer) or a layer from 0 to 31, got " + std::to_string(colliderLayer));
    // The derived builder's own rules come last, after the shared fields have passed.
    check(c);
}

GameObject* WorldBuilder::built() const {
    Transform* t = transform().Find(kBuiltName);
    return t ? &t->gameObject() : nullptr;
}

void WorldBuilder::Awake() {
    // A copy of a built object comes with its output (meshes are shared with the original).
    if (built()) return;
    World* world = gameObject().world();
    if (!world) return;
    // Checking comes before the child is created, so a refused builder leaves no empty one behind
    // and built() stays null.
    try {
        checkFields(gameObject().path() + ": " + type().name);
    } catch (const EngineError& e) {
        Log::Error(e.what());
        return;
    }
    WorldChunks chunks(chunkSize);
    GameObject* root = world->CreateObject(kBuiltName, &gameObject());
    root->setLayer(gameObject().layer());
    build(chunks, *root);
    int layer = gameObject().layer();
    counts_ = chunks.emit(*world, *root, layer, colliderLayer < 0 ? layer : colliderLayer);
}

}  // namespace hv
