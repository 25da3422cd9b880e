#pragma once
// A coarser stand-in for a mesh, drawn once the camera is at least `from` metres from the mesh's
// box (times the quality level's draw distance scale); an empty mesh draws nothing from there
// on. Made in code (the terrain's far chunks, the city blocks' plainer buildings).

#include <memory>

#include "engine/render/MeshData.h"

namespace hv {

struct MeshLod {
    std::shared_ptr<const MeshData> mesh;
    float from = 0;
};

}  // namespace hv
