#pragma once
// The scene's directional light (sun) and its look: ambient light, fog and sky colours.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

enum class FogKind { Off, Linear, Exponential };

class Light : public Behaviour {
    HV_TYPE(Light)
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    // Scene look, kept with the sun.
    Color ambient{0.35f, 0.38f, 0.42f, 1};
    FogKind fog = FogKind::Off;
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogStart = 80, fogEnd = 600, fogDensity = 0.004f;
    Color skyTop{0.25f, 0.45f, 0.8f, 1};
    Color skyHorizon{0.75f, 0.82f, 0.9f, 1};
    // Far hills drawn into the sky along the horizon, so open country does not end in a ruled
    // line: their colour (hazed towards skyHorizon; alpha 0 draws none) and the most they rise,
    // in degrees above the horizon.
    Color skyHills{0.3f, 0.42f, 0.36f, 0};
    float skyHillsHeight = 2.5f;
};

}  // namespace hv
