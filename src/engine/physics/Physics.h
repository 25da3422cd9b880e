#pragma once
// What game code asks of the physics world of the running engine: ray and line casts, gravity and
// the layer matrix.

#include <cstdint>
#include <limits>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace hv {

class Physics {
public:
    // Every layer but 2 ("Ignore Raycast").
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray within maxDistance whose layer is in layerMask;
    // triggers count when queryTriggers is set.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = true);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = true);
    // The nearest collider between from and to.
    static bool Linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers,
                         bool queryTriggers = true);
    static bool Linecast(Vec3 from, Vec3 to, std::uint32_t layerMask = kDefaultRaycastLayers,
                         bool queryTriggers = true);
    // Raycast against the world as it is drawn: a barrier box that the physics made taller and
    // thicker than its fields (see BoxCollider) counts at the size its fields give it. Cameras
    // use it to keep out of what is seen, not out of a low barrier's invisible margin.
    static bool RaycastShown(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                             std::uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = true);

    static Vec3 gravity();
    static void setGravity(Vec3 gravity);

    // Whether colliders on layers a and b pass through each other (both ways). Every pair
    // collides until the setting "physics.ignoreLayerCollisions" or this says otherwise; casts
    // go by their own layer masks. Layers outside 0..31 are an error.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace hv
