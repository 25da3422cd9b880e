#pragma once
// Draws the object's MeshFilter shape with a material: a colour and an optional texture whose
// offset and scale can be set by property name (default "_MainTex").

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

struct Material {
    Color color{1, 1, 1, 1};
    std::string texture;  // procedural texture name; empty = plain colour
    Vec2 textureScale{1, 1};
    std::map<std::string, Vec2> offsets;

    void SetTextureOffset(const std::string& property, Vec2 offset) { offsets[property] = offset; }
    Vec2 GetTextureOffset(const std::string& property = "_MainTex") const {
        auto it = offsets.find(property);
        return it == offsets.end() ? Vec2{} : it->second;
    }
};

// In a scene: "material": {"color": [r, g, b, a], "texture": "asphalt", "textureScale": [4, 4]}
template <>
struct FieldCodec<Material> {
    static void read(const nlohmann::json& j, Material& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const Material& v);
    static void remap(Material&, const RemapTable&) {}
};

class MeshRenderer : public Behaviour {
    HV_TYPE(MeshRenderer)
public:
    Material material;
    bool castShadows = true;
};

}  // namespace hv
