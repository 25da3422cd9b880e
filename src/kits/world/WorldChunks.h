#pragma once
// Static geometry of a world builder gathered into square chunks of the ground: per chunk one
// merged mesh for each texture and shadow setting, the looks' colours in its vertices (a solid
// look keeps a mesh of its own with its mesh collider, and so do tagged and see-through ones),
// and a set of box colliders (on one object for all boxes turned the same way). Thousands of
// posts or trees so cost a draw call or two a chunk; the renderer culls each chunk by its bounds
// and by the camera's distance for its layer. A builder may give coarser stand-ins for a look's
// geometry (addFar): the chunk's merged mesh then carries them as its far levels of detail.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace hv {

class GameObject;
class World;

class WorldChunks {
public:
    // How a piece of geometry is drawn and whether vehicles collide with its triangles.
    struct Look {
        Material material;
        bool castShadows = true;
        bool solid = false;  // a mesh collider of the merged triangles
        float friction = 0.6f;
        std::string tag;     // of the chunk's mesh object; empty: "Untagged"

        // Plain colour, no texture.
        static Look colour(Color c, bool castShadows = true) {
            Look l;
            l.material.color = c;
            l.castShadows = castShadows;
            return l;
        }
        // Something to drive on: a flat surface that casts no shadow. It is the ground ("Land")
        // for what must not fall onto it, like loose cargo, whichever builder made it.
        static Look ground(const Material& m, float friction) {
            Look l;
            l.material = m;
            l.castShadows = false;
            l.solid = true;
            l.friction = friction;
            l.tag = "Land";
            return l;
        }
    };

    explicit WorldChunks(float chunkSize);

    // The merged mesh of the chunk holding `at` (builder space) for this look, to add to.
    MeshData& mesh(Vec3 at, const Look& look);
    // Adds a copy of `part` placed by `transform`, in the chunk of the placed part's centre.
    void add(const MeshData& part, const Mat4& transform, const Look& look);
    // Adds `part` to what the chunk draws for this look (and the looks merged with it) once the
    // camera is `from` metres or more away, in place of everything added with add(): a far level
    // holds the whole stand-in. A level left empty where near geometry exists draws nothing
    // there. Far geometry goes to the chunk of its centre; with no near geometry of its look in
    // that chunk it is never drawn.
    void addFar(const MeshData& part, const Mat4& transform, const Look& look, float from);
    // The far level of the chunk holding `at` for this look from `from` metres, to add to.
    MeshData& farMesh(Vec3 at, const Look& look, float from);
    // Marks that the chunk holding `at` draws nothing of this look from `from` metres on.
    void dropFar(Vec3 at, const Look& look, float from);
    // A box collider (size: full edges) in the chunk of its centre: solid, or a trigger.
    void addBox(Vec3 center, Quat rotation, Vec3 size, float friction = 0.6f, bool trigger = false,
                const std::string& tag = "");

    struct Counts {
        int chunks = 0, meshes = 0, boxes = 0;
    };
    // Creates the chunk objects under `parent`: meshes on `layer`, box colliders on
    // `colliderLayer`. Returns what it made.
    Counts emit(World& world, GameObject& parent, int layer, int colliderLayer);

    float chunkSize() const { return size_; }
    std::pair<int, int> chunkOf(Vec3 p) const;

private:
    struct Box {
        Vec3 center;
        Quat rotation;
        Vec3 size;
        float friction;
        bool trigger;
        std::string tag;
    };
    struct Chunk {
        std::map<int, MeshData> meshes;  // by look
        std::map<std::pair<int, float>, MeshData> far;  // by look and distance
        std::vector<Box> boxes;
    };
    int lookIndex(const Look& look);

    float size_;
    std::vector<Look> looks_;
    std::map<std::pair<int, int>, Chunk> chunks_;
};

}  // namespace hv
