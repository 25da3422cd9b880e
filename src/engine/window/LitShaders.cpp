/*
 * Builds the four variants of the lit program on demand and keeps each in a slot chosen by its two
 * flags.
 */
#include "engine/window/LitShaders.h"

#include <string>

#include "engine/window/ShaderSources.h"

namespace hv {

Shader& LitShaders::get(bool shadows, bool textured) {
    // Shadows count 2 and texture 1, so shadows without a texture use slot 2.
    std::unique_ptr<Shader>& v = variants_[(shadows ? 2u : 0u) + (textured ? 1u : 0u)];
    if (!v) {
        std::string defines = std::string(shaders::kVersion) + (shadows ? "#define HV_SHADOWS 1\n" : "") +
                              (textured ? "#define HV_TEXTURED 1\n" : "");
        v = std::make_unique<Shader>(std::string("lit") + (shadows ? "-shadows" : "") + (textured ? "-textured" : ""),
                                     defines + shaders::kLitVertex, defines + shaders::kFogFunctions + shaders::kLitFragment);
        // Sampler units are stored in the program, so setting them once at build is enough. A
        // variant built earlier is returned without being bound.
        v->use();
        v->set("uTexture", 0);
        v->set("uShadowMap", 1);
    }
    return *v;
}

}  // namespace hv
