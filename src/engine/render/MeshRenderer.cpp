/*
 * Registers the component's scene fields and converts its material to and from JSON. The two
 * directions use the same three keys.
 */
#include "engine/render/MeshRenderer.h"

namespace hv {

HV_REGISTER(MeshRenderer, Behaviour) {
    t.field("material", &MeshRenderer::material).field("castShadows", &MeshRenderer::castShadows);
}

void FieldCodec<Material>::read(const nlohmann::json& j, Material& v, LoadContext& ctx, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"color\": [r, g, b], \"texture\": \"name\", \"textureScale\": [x, y]}", j);
    // Keys left out keep what v already holds, so a scene may name just a colour. An unknown key
    // throws, so a misspelt one is noticed.
    for (auto& [k, val] : j.items()) {
        if (k == "color") FieldCodec<Color>::read(val, v.color, ctx, where + ".color");
        else if (k == "texture") FieldCodec<std::string>::read(val, v.texture, ctx, where + ".texture");
        else if (k == "textureScale") FieldCodec<Vec2>::read(val, v.textureScale, ctx, where + ".textureScale");
        else throw EngineError(where + ": a material has no \"" + k + "\"");
    }
}

// Offsets set by property name are not written.
nlohmann::json FieldCodec<Material>::write(const Material& v) {
    return {{"color", FieldCodec<Color>::write(v.color)}, {"texture", v.texture},
            {"textureScale", FieldCodec<Vec2>::write(v.textureScale)}};
}

}  // namespace hv
