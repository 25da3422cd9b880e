#pragma once
// Barriers and fences along a path: its own control points (a smooth curve or straight pieces)
// or a road's centre line moved sideways by `offset`, between `start` and `end` metres along.
// A "wall" is a run of solid blocks in stripes of alternating colours; a "fence" is posts with
// rails between them. Either way vehicles meet solid boxes at least kMinThickness thick and
// kMinHeight high, merged where the path runs straight, so nothing tunnels through at speed.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "kits/world/PathCurve.h"
#include "kits/world/RoadBuilder.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class BarrierBuilder : public WorldBuilder {
    HV_TYPE(BarrierBuilder)
public:
    // As solid as the engine makes any barrier-shaped box, so a fast bike neither tunnels through
    // nor is pushed up over the top.
    static constexpr float kMinThickness = BoxCollider::kBarrierThickness;
    static constexpr float kMinHeight = BoxCollider::kBarrierHeight;

    std::vector<Vec3> points;  // in the object's space; y is the ground under the barrier
    bool closed = false;
    bool smooth = true;        // a curve through the points, or straight pieces between them
    Handle<RoadBuilder> road;  // instead of points: along this road's centre line
    float offset = 0;          // sideways from the path, to the right when positive
    float start = 0;           // metres along the path
    float end = 0;             // 0 or less: to the end of the path

    std::string style = "wall";  // "wall" or "fence"
    float height = 1;
    float thickness = 0.6f;
    float stripeLength = 8;    // length of one colour
    std::vector<Color> colors{{0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}};
    float postSpacing = 0;     // fence posts (and posts along a wall); 0: a fence's default of 2.5 m, a wall has none
    float postWidth = 0.12f;
    Color postColor{0.35f, 0.35f, 0.37f, 1};
    int rails = 2;             // fence rails between posts
    float friction = 0.6f;

    // The barrier's line in the object's space, `start` to `end` (made from the fields).
    PathCurve path() const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    void buildWall(WorldChunks& chunks, const PathCurve& line) const;
    void buildFence(WorldChunks& chunks, const PathCurve& line) const;
    void buildColliders(WorldChunks& chunks, const PathCurve& line) const;
};

}  // namespace hv
