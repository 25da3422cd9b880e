#pragma once
// Base of the world builders: components whose fields describe geometry compactly and which,
// when their object is created (awake), make child objects with merged meshes and static
// colliders, chunked (WorldChunks) under one child named "Built". The output is the same every
// time for the same fields and seed. Bad fields are refused when a scene file is read, naming the
// file, the object and the field; a builder set up in code with bad fields logs the same message
// and builds nothing.

#include <string>

#include "engine/core/Behaviour.h"
#include "kits/world/FieldCheck.h"
#include "kits/world/WorldChunks.h"

namespace hv {

class WorldBuilder : public Behaviour {
    HV_TYPE(WorldBuilder)
public:
    static constexpr const char* kBuiltName = "Built";

    int seed = 1;
    float chunkSize = 64;    // metres, edge of a square chunk
    int colliderLayer = -1;  // layer of the box colliders; -1: the object's own layer

    void Awake() override;
    // Refuses bad fields: throws EngineError naming `where` and the field.
    void checkFields(const std::string& where) const;
    // The object that holds what was built, or null before (or when refused).
    GameObject* built() const;
    const WorldChunks::Counts& counts() const { return counts_; }

protected:
    virtual void check(const FieldCheck& c) const = 0;
    // Adds the geometry to `chunks`; objects that are not merged (copies of templates) go
    // under `root`.
    virtual void build(WorldChunks& chunks, GameObject& root) = 0;

private:
    WorldChunks::Counts counts_;
};

}  // namespace hv
