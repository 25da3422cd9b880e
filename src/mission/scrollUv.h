#pragma once
// A texture that scrolls across its surface at a steady rate (water, conveyor belts, signs).

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

class scrollUv : public hv::Behaviour {
    HV_TYPE(scrollUv)
public:
    hv::Vec2 uvAnimationRate{1, 0};  // texture widths a second
    std::string textureName = "_MainTex";
    hv::Handle<hv::MeshRenderer> mat;  // whose material scrolls; its own renderer when unset

    void Start() override;
    void LateUpdate() override;

    hv::Vec2 offset() const { return uvOffset; }

private:
    hv::Vec2 uvOffset{0, 0};
};
