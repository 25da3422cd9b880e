#pragma once
// Fills the frame's RenderScene from the components of the loaded scenes: enabled cameras,
// MeshFilter + MeshRenderer pairs, the first active light (with the scene's ambient, fog and sky),
// particle systems and strip sources. Only objects active in the hierarchy count.

#include "engine/window/RenderScene.h"

namespace hv {

class World;

class SceneCollector {
public:
    // Replaces what `out` held; keeps its storage for the next frame.
    static void collect(const World& world, RenderScene& out);
};

}  // namespace hv
