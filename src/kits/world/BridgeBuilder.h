#pragma once
// A bridge along control points (their y is the top of the deck): a deck `width` wide and
// `deckThickness` deep with a road surface on top, parapets along both edges (solid boxes at
// least as thick and high as a barrier's), and piers every `pierSpacing` metres down to
// `groundLevel` (or to a terrain). The deck top is solid; vehicles drive on it. With `onGround`
// and a terrain, the points' y are heights above the straight line between the ground at the two
// ends, so the deck meets the ground there (a trail's bridge over a river).

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "kits/world/PathCurve.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class TerrainBuilder;

class BridgeBuilder : public WorldBuilder {
    HV_TYPE(BridgeBuilder)
public:
    std::vector<Vec3> points;
    bool smooth = true;
    float width = 10;
    float deckThickness = 0.8f;
    float step = 2;
    Material material{{1, 1, 1, 1}, "asphalt", {1, 1}, {}};  // the deck's top
    Color color{0.62f, 0.62f, 0.6f, 1};                      // concrete
    float parapetHeight = 1.1f;
    float parapetThickness = 0.4f;
    float pierSpacing = 24;   // 0: no piers
    float pierWidth = 1.6f;
    float groundLevel = 0;
    Handle<TerrainBuilder> ground;  // piers reach down to this terrain instead
    bool onGround = false;
    float friction = 0.9f;

    // The deck's centre line seen from above, in the object's space (y 0): what a way that runs
    // over the bridge follows between its ends.
    PathCurve plan() const;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    float groundUnder(Vec3 p) const;
};

}  // namespace hv
