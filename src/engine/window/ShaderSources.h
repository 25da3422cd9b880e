#pragma once
// GLSL of the renderer's programs. Fragment shaders that fog start with kFogFunctions.

#include "engine/window/RenderScene.h"
#include "engine/window/Shader.h"

namespace hv::shaders {

inline constexpr const char* kVersion = "#version 330 core\n";

inline constexpr const char* kFogFunctions = R"(
uniform int uFogMode;      // FogMode
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // start, end, density
vec3 applyFog(vec3 c, float d) {
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.z * d);
    else if (uFogMode == 3) { float k = uFogParams.z * d; f = exp(-k * k); }
    return mix(uFogColor, c, f);
}
)";

inline void setFog(const Shader& s, const Fog& fog) {
    s.set("uFogMode", static_cast<int>(fog.mode));
    s.set("uFogColor", Vec3{fog.color.r, fog.color.g, fog.color.b});
    s.set("uFogParams", Vec3{fog.start, fog.end, fog.density});
}

// Instanced meshes: per-instance world matrix, colour and uv scale/offset; per-vertex colour.
// Built in variants (LitShaders): HV_SHADOWS reads the shadow map, HV_TEXTURED samples the
// texture; without them a software rasteriser spares that work on every pixel.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iWorld;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvTransform;  // scale xy, offset zw
layout(location = 9) in vec4 aColor;        // merged meshes' own colours, else white
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef HV_SHADOWS
out vec4 vShadowPosition;
#endif
void main() {
    vec4 world = iWorld * vec4(aPosition, 1.0);
    // Cofactor matrix: the inverse transpose up to the determinant, whose sign keeps mirrored
    // instances' normals pointing out.
    mat3 m = mat3(iWorld);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = normalize(cofactor * aNormal) * sign(dot(m[0], cofactor[0]));
    vWorld = world.xyz;
#ifdef HV_TEXTURED
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
#else
    vUv = vec2(0.0);
#endif
    vColor = iColor * aColor;
#ifdef HV_SHADOWS
    vShadowPosition = uLightViewProjection * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;       // times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;

#ifdef HV_TEXTURED
uniform sampler2D uTexture;
#endif

#ifdef HV_SHADOWS
in vec4 vShadowPosition;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;     // in shadow map uv
uniform float uShadowDistance;

float lightVisibility() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps half a texel apart: a 3x3 texel footprint.
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = (vec2(i & 1, i >> 1) - 0.5) * uShadowTexel;
        lit += texture(uShadowMap, vec3(p.xy + o, p.z));
    }
    return lit * 0.25;
}
#endif

void main() {
#ifdef HV_TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
#else
    vec4 albedo = vColor;
#endif
    vec3 n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float d = distance(vWorld, uCameraPosition);
#ifdef HV_SHADOWS
    // Past the shadow distance the map is not read at all.
    if (diffuse > 0.0 && d < uShadowDistance)
        diffuse *= mix(lightVisibility(), 1.0, smoothstep(uShadowDistance * 0.8, uShadowDistance, d));
#endif
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    fragColor = vec4(applyFog(albedo.rgb * (ambient + uLightColor * diffuse), d), albedo.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iWorld;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * iWorld * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sky in two draws at the far plane. First one triangle over the viewport: each pixel's
// view ray picks the gradient, and below the horizon the far hills' foot colour covers it.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vNdc = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalfFov;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec4 uHills;  // colour; alpha 0: none
void main() {
    vec3 dir = normalize(uForward + uRight * (vNdc.x * uTanHalfFov.x) + uUp * (vNdc.y * uTanHalfFov.y));
    vec3 sky = mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    if (dir.y < 0.0) sky = mix(sky, mix(uHills.rgb, uHorizon, 0.25), uHills.a);
    fragColor = vec4(sky, 1.0);
}
)";

// Then the far hills, blended over it: per compass column a band from the horizon up to the
// ridge line, which a few waves make round the compass; lighter towards its top. The ridge is
// worked out a corner, so the sky's pixels do no more than the gradient.
inline constexpr const char* kSkyHillsVertex = R"(
layout(location = 0) in vec2 aCorner;  // compass angle; 0 on the horizon, 1 on the ridge
uniform mat4 uViewRotation;            // projection times the view without its position
uniform vec3 uHorizon;
uniform vec4 uHills;
uniform float uHillsHeight;  // tangent of the highest hill's top above the horizon
out vec4 vColor;
void main() {
    float az = aCorner.x;
    float ridge = 0.55 + 0.22 * sin(az * 3.0 + 0.7) + 0.13 * sin(az * 7.0 + 2.1) + 0.07 * sin(az * 17.0 + 4.0);
    vec3 dir = vec3(sin(az), aCorner.y * uHillsHeight * ridge, cos(az));
    vColor = vec4(mix(uHills.rgb, uHorizon, 0.25 + 0.45 * aCorner.y), uHills.a);
    gl_Position = (uViewRotation * vec4(dir, 1.0)).xyww;
}
)";

inline constexpr const char* kSkyHillsFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Camera-facing round sprites, one instance each: an octagon round the unit circle (a fan of
// eight corners), which leaves out most of a square's empty corners. The fog is worked out once
// a corner: a sprite is small against its distance.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPosition;
out vec2 vCorner;
out vec4 vColor;
void main() {
    // Corners between the octagon's edges, each tangent to the circle.
    float angle = (float(gl_VertexID) + 0.5) * 0.78539816;
    vCorner = vec2(cos(angle), sin(angle)) * 1.0823922;
    vec3 world = iPositionSize.xyz + (uRight * vCorner.x + uUp * vCorner.y) * (0.5 * iPositionSize.w);
    vColor = vec4(applyFog(iColor.rgb, distance(world, uCameraPosition)), iColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Soft edged: opaque to 0.4 of the radius, clear from the rim out (clear pixels blend to
// nothing, so they need not be discarded).
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.4, 1.0, length(vCorner))));
}
)";

inline constexpr const char* kStripVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kStripFragment = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCameraPosition;
void main() { fragColor = vec4(applyFog(vColor.rgb, distance(vWorld, uCameraPosition)), vColor.a); }
)";

// The drawn frame onto the window: a rectangle (strip of four corners) mapping the picture's
// corners to the window's.
inline constexpr const char* kPresentVertex = R"(
out vec2 vUv;
void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uPicture;
void main() { fragColor = texture(uPicture, vUv); }
)";

}  // namespace hv::shaders
