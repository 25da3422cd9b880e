#pragma once
// Straight blocks that follow a line on the ground: split into stripes of alternating colour for
// the look, merged where the line runs straight for the solid boxes, each reaching past its
// joints so that the outside of a bend has no gap. Barriers, fences and bridge parapets use it.

#include <vector>

#include "engine/core/Math.h"
#include "kits/world/PathCurve.h"
#include "kits/world/WorldChunks.h"

namespace hv {

class WallPieces {
public:
    struct Piece {
        Vec3 from, to;
        int stripe = 0;
        float before = 0, after = 0;  // reach past the joint at each end
    };

    // Pieces within `tolerance` of the line, split where a stripe of `stripeLength` ends (0: no
    // stripes). A closed line gets a whole number of stripes, a multiple of `colours`, so that
    // the pattern meets itself. Reaches are set for blocks of `thickness`.
    static std::vector<Piece> along(const PathCurve& line, float tolerance, float stripeLength, std::size_t colours,
                                    float thickness);
    // The placement of a unit box as the block of a piece: `thickness` across, `height` up from
    // `lift` above the line.
    static Mat4 block(const Piece& piece, float thickness, float height, float lift);
    // Solid boxes along the whole line, merged where it runs straight.
    static void addColliders(WorldChunks& chunks, const PathCurve& line, float thickness, float height, float friction);
    // Blocks along the line in stripes of `colors`.
    static void addBlocks(WorldChunks& chunks, const PathCurve& line, float thickness, float height, float lift,
                          float stripeLength, const std::vector<Color>& colors);
};

}  // namespace hv
