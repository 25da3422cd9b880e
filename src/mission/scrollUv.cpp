/*
 * Adds rate times frame time to an offset and writes it to the material, so speed is independent
 * of frame rate: rate 1 for 0.5 s moves 0.5.
 */
#include "mission/scrollUv.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

HV_REGISTER(scrollUv, hv::Behaviour) {
    t.field("uvAnimationRate", &scrollUv::uvAnimationRate)
        .field("textureName", &scrollUv::textureName)
        .field("mat", &scrollUv::mat);
}

void scrollUv::Start() {
    if (!mat.get()) mat = GetComponent<hv::MeshRenderer>();
}

void scrollUv::LateUpdate() {
    uvOffset = uvOffset + uvAnimationRate * hv::Time::deltaTime();
    if (hv::MeshRenderer* r = mat.get()) r->material.SetTextureOffset(textureName, uvOffset);
}
