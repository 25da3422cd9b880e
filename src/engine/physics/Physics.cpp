#include "engine/physics/Physics.h"

#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/services/EngineError.h"

namespace hv {

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      bool queryTriggers) {
    return PhysicsSystem::current().raycast(origin, direction, maxDistance, hit, layerMask, queryTriggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, bool queryTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask, bool queryTriggers) {
    return PhysicsSystem::current().linecast(from, to, hit, layerMask, queryTriggers);
}

bool Physics::Linecast(Vec3 from, Vec3 to, std::uint32_t layerMask, bool queryTriggers) {
    RaycastHit hit;
    return Linecast(from, to, hit, layerMask, queryTriggers);
}

Vec3 Physics::gravity() { return PhysicsSystem::current().world().gravity(); }

namespace {

void checkLayers(const char* call, int a, int b) {
    for (int l : {a, b})
        if (l < 0 || l > 31)
            throw EngineError(std::string("Physics.") + call + ": layer " + std::to_string(l) + " is outside 0..31");
}

}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    checkLayers("IgnoreLayerCollision", a, b);
    PhysicsSystem::current().world().setLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    checkLayers("GetIgnoreLayerCollision", a, b);
    return !PhysicsSystem::current().world().layersCollide(a, b);
}
void Physics::setGravity(Vec3 gravity) { PhysicsSystem::current().world().setGravity(gravity); }

}  // namespace hv
