#pragma once
// A headless engine for the world builders: places objects written as scene text (so builders
// are read, checked and built as from a scene file), steps physics, and sums up what a builder
// made.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "kits/world/WorldBuilder.h"
#include "support/EngineFixture.h"

namespace hv::test {

class WorldFixture : public EngineFixture {
public:
    static constexpr double kStep = 0.02;

    // Objects given as the members of a scene's "objects" list, loaded as from "Fixture.json".
    void place(const std::string& objects) {
        SceneLoader loader(engine->scenes().templates());
        world().adoptRoots(loader.loadSceneText("{\"objects\": [" + objects + "]}", "Fixture.json"));
    }
    // The message a scene with these objects is refused with ("" when it loads).
    std::string refusal(const std::string& objects) {
        try {
            SceneLoader loader(engine->scenes().templates());
            loader.loadSceneText("{\"objects\": [" + objects + "]}", "Fixture.json");
        } catch (const EngineError& e) {
            return e.what();
        }
        return "";
    }
    GameObject& object(const std::string& path) {
        GameObject* g = world().findPath(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    template <class T>
    T& builder(const std::string& path) {
        T* b = object(path).GetComponent<T>();
        if (!b) throw std::runtime_error(path + " has no such builder");
        return *b;
    }
    void steps(int n) { frames(n, kStep); }

    // The colour vertex i of g's mesh is drawn in: its material's times its own (merged chunks
    // keep their looks' colours in their vertices).
    static Color vertexColour(const GameObject& g, std::size_t i) {
        Color m = g.GetComponent<MeshRenderer>()->material.color;
        const auto& mesh = *g.GetComponent<MeshFilter>()->mesh();
        Color v = i < mesh.colors.size() ? mesh.colors[i] : Color{1, 1, 1, 1};
        return {m.r * v.r, m.g * v.g, m.b * v.b, m.a * v.a};
    }

    // What sits under a builder's "Built" object.
    struct Made {
        int objects = 0, meshes = 0, boxes = 0, triggers = 0, meshColliders = 0, terrainColliders = 0;
        std::size_t vertices = 0;
    };
    static Made made(const GameObject& root) {
        Made m;
        count(root, m);
        return m;
    }
    // A number that changes with any vertex or collider a builder made.
    static std::uint64_t fingerprint(const GameObject& root) {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&](float v) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        };
        walk(root, [&](const GameObject& g) {
            for (Vec3 p : {g.transform().position()}) mix(p.x), mix(p.y), mix(p.z);
            if (auto* f = g.GetComponent<MeshFilter>(); f && f->meshData)
                for (Vec3 p : f->meshData->positions) mix(p.x), mix(p.y), mix(p.z);
            if (auto* f = g.GetComponent<MeshFilter>(); f)
                for (float y : f->heights) mix(y);
            if (auto* b = g.GetComponent<BoxCollider>()) mix(b->size.x), mix(b->size.y), mix(b->size.z);
        });
        return h;
    }

private:
    template <class F>
    static void walk(const GameObject& g, F&& fn) {
        fn(g);
        for (const auto& c : g.children()) walk(*c, fn);
    }
    static void count(const GameObject& root, Made& m) {
        walk(root, [&](const GameObject& g) {
            ++m.objects;
            if (auto* f = g.GetComponent<MeshFilter>(); f && g.GetComponent<MeshRenderer>()) {
                ++m.meshes;
                m.vertices += f->mesh()->positions.size();
            }
            for (auto* b : g.GetComponents<BoxCollider>()) ++(b->isTrigger ? m.triggers : m.boxes);
            m.meshColliders += g.GetComponent<MeshCollider>() ? 1 : 0;
            m.terrainColliders += g.GetComponent<TerrainCollider>() ? 1 : 0;
        });
    }
};

}  // namespace hv::test
