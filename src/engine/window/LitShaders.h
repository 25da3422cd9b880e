#pragma once
// The lit mesh program in its variants, with and without the shadow map and the texture, each
// built the first time it is asked for: a frame without shadows or a mesh without a texture
// then costs no shader work for them on any pixel.

#include <array>
#include <memory>

#include "engine/window/Shader.h"

namespace hv {

class LitShaders {
public:
    Shader& get(bool shadows, bool textured);

private:
    std::array<std::unique_ptr<Shader>, 4> variants_;
};

}  // namespace hv
