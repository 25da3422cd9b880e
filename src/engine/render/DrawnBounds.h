#pragma once
// The box around what an object and its active children draw, in the object's own space: what a
// camera frames to show all of a vehicle, wherever it stands.

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/render/MeshData.h"

namespace hv {

// Every enabled MeshRenderer's mesh under `root` (itself included); nothing when none draws.
std::optional<Bounds> drawnBounds(const GameObject& root);

}  // namespace hv
