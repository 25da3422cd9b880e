#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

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
void Physics::setGravity(Vec3 gravity) { PhysicsSystem::current().world().setGravity(gravity); }

}  // namespace hv
