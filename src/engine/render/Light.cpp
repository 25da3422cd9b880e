/*
 * Registers the light's fields by name with the engine's type system, on top of what Behaviour
 * brings.
 */
#include "engine/render/Light.h"

namespace hv {

HV_REGISTER(Light, Behaviour) {
    // Each string is the name its member is known by outside the code, so renaming one breaks data
    // using it.
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("ambient", &Light::ambient)
        .field("fog", &Light::fog)
        .field("fogColor", &Light::fogColor)
        .field("fogStart", &Light::fogStart)
        .field("fogEnd", &Light::fogEnd)
        .field("fogDensity", &Light::fogDensity)
        .field("skyTop", &Light::skyTop)
        .field("skyHorizon", &Light::skyHorizon)
        .field("skyHills", &Light::skyHills)
        .field("skyHillsHeight", &Light::skyHillsHeight);
}

}  // namespace hv
