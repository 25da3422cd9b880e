#pragma once
// A road along control points: a smooth curve through them (closed or open), a slab of `width`
// whose top lies `thickness` above the points, lane markings (solid edge lines, dashed lines
// between lanes), striped kerbs on both sides, and flat junction patches where other roads meet
// it (listed, or found where the roads under `junctionRoads` cross or run into it). The surface,
// kerbs and patches are solid (mesh colliders per chunk).

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "kits/world/PathCurve.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class RoadBuilder : public WorldBuilder {
    HV_TYPE(RoadBuilder)
public:
    std::vector<Vec3> points;  // control points in the object's space; y is the ground under the road
    bool closed = false;
    float width = 8;
    float thickness = 0.04f;  // top of the surface above the points
    float step = 2;           // metres between cross-sections
    // Far away (metres, times the quality's draw distance scale): from `coarseFrom` the surface is
    // drawn with sections only where the road turns, from `markingsTo` without its markings.
    float coarseFrom = 150;
    float markingsTo = 250;
    Material material{{1, 1, 1, 1}, "asphalt", {1, 1}, {}};  // texture: u across, one tile per width along
    float friction = 0.9f;

    int lanes = 2;
    bool markings = true;
    float markingWidth = 0.15f;
    float edgeLineInset = 0.3f;  // from the road's edge to its edge line
    float dashLength = 3;
    float dashGap = 6;
    Color markingColor{0.92f, 0.92f, 0.88f, 1};

    float kerbWidth = 0;  // 0: no kerbs
    float kerbHeight = 0.08f;
    float kerbStripe = 2;  // length of one colour
    std::vector<Color> kerbColors{{0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}};

    std::vector<Vec3> junctions;  // points on the road where others meet it
    float junctionSize = 0;       // edge of a square patch; 0: the road's width plus its kerbs, twice
    // Junctions also wherever a road on this object or under it crosses this one or ends on it
    // (a street grid): markings and kerbs stop on both, and the first of the two in the scene
    // lays the patch.
    Handle<GameObject> junctionRoads;

    // The centre line in the object's space (made from the fields on first use).
    const PathCurve& curve() const;
    // Half the width taken up, kerbs included.
    float halfWidth() const { return width * 0.5f + kerbWidth; }
    // The top of the road surface under a point of the object's space, if the point is over it.
    bool surfaceAt(Vec3 p, float& height) const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    void buildSurface(WorldChunks& chunks) const;
    void buildMarkings(WorldChunks& chunks) const;
    void buildKerbs(WorldChunks& chunks) const;
    void buildJunctions(WorldChunks& chunks) const;
    struct Patch {
        Vec3 base;        // centre, at the road's height
        Vec3 along, side;  // level unit vectors
        bool laid = true;  // this road lays the patch (another road lays one it shares)
    };
    const std::vector<Patch>& patches() const;
    Patch patchAt(Vec3 p, bool laid) const;
    // Meetings with the roads under junctionRoads, in the object's space.
    void addCrossings(std::vector<Patch>& out) const;
    // Inside a junction patch (markings and kerbs stop there).
    bool inJunction(Vec3 p) const;
    float patchSize() const;

    mutable PathCurve curve_;
    mutable std::vector<Patch> patches_;
    mutable bool curveMade_ = false;
    mutable bool patchesMade_ = false;
};

}  // namespace hv
