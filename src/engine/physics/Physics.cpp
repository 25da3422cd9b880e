/*
 * Forwards casts, gravity and layer settings to the PhysicsSystem of the current engine, so the
 * calls need a running engine and keep no state here. The overloads without a RaycastHit run the
 * full cast and drop the details. RaycastShown adds work of its own: it repeats Raycast, tests
 * barrier boxes again at their field size and restarts beyond those that only their margin put in
 * the way.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/physics/BoxCollider.h"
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

namespace {

// Where a ray enters and leaves a box given in a transform's frame (size and center before
// scaling), in the ray's own distance; false when it misses it. `axis` tells which face it enters.
bool rayThroughBox(const Transform& frame, Vec3 size, Vec3 center, Vec3 origin, Vec3 dir, float& enter,
                   float& leave, int& axis) {
    // The direction is the difference of two transformed points and is not normalized, so the
    // results stay in the ray's own units. With a frame scaled by 2, a box of size 1 at the origin
    // and a ray from x = -5 along +x, o is -2.5 and d is 0.5, giving enter 4 and leave 6.
    Vec3 o = frame.InverseTransformPoint(origin);
    Vec3 d = frame.InverseTransformPoint(origin + dir) - o;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {center.x - size.x / 2, center.y - size.y / 2, center.z - size.z / 2};
    const float hi[3] = {center.x + size.x / 2, center.y + size.y / 2, center.z + size.z / 2};
    enter = -Physics::kInfinity;
    leave = Physics::kInfinity;
    axis = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them: it misses unless it already runs
        // between them, and dividing by ds would blow up.
        if (std::fabs(ds[i]) < 1e-9f) {
            if (os[i] < lo[i] || os[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - os[i]) / ds[i], b = (hi[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        // The box is entered once the last of the three slabs is entered, and left at the first
        // exit. Enter is negative when the ray starts inside.
        if (a > enter) enter = a, axis = i;
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

constexpr int kShownCastTries = 8;     // barrier boxes passed over before giving up
constexpr float kPastBarrier = 0.01f;  // metres a cast restarts beyond a box it passed over

}  // namespace

bool Physics::RaycastShown(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           bool queryTriggers) {
    float len = direction.length();
    if (len < 1e-9f) return false;
    // Unit length makes every distance below world units, comparable with maxDistance.
    Vec3 dir = direction * (1 / len);
    float travelled = 0;
    for (int i = 0; i < kShownCastTries && travelled < maxDistance; ++i) {
        Vec3 from = origin + dir * travelled;
        if (!Raycast(from, dir, hit, maxDistance - travelled, layerMask, queryTriggers)) return false;
        auto* box = dynamic_cast<BoxCollider*>(hit.collider);
        Vec3 solidSize, solidCenter;
        if (!box || !box->solidBox(solidSize, solidCenter)) {
            // This cast began at from, so the part already travelled is added back.
            hit.distance += travelled;
            return true;
        }
        const Transform& frame = box->transform();
        float enter = 0, leave = 0;
        int axis = 0;
        // A negative leave means the box lies wholly behind the start of this cast.
        if (rayThroughBox(frame, box->size, box->center, from, dir, enter, leave, axis) && leave >= 0 &&
            enter <= maxDistance - travelled) {
            enter = std::max(enter, 0.0f);
            hit.point = from + dir * enter;
            Vec3 n{axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
            n = frame.TransformDirection(n);
            // The axis gives no sign, so the normal is turned to face against the ray.
            hit.normal = dot(n, dir) > 0 ? n * -1.0f : n;
            hit.distance = travelled + enter;
            return true;
        }
        // Only the invisible margin was in the way: go on from beyond the solid box.
        if (!rayThroughBox(frame, solidSize, solidCenter, from, dir, enter, leave, axis)) leave = hit.distance;
        // Taking the larger distance ensures progress: a hit at 3.0 with the solid box left at 3.8
        // restarts 3.81 further on.
        travelled += std::max(leave, hit.distance) + kPastBarrier;
    }
    return false;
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
    // The world stores whether layers collide, the opposite of ignore, hence the negation here and
    // in the getter.
    PhysicsSystem::current().world().setLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    checkLayers("GetIgnoreLayerCollision", a, b);
    return !PhysicsSystem::current().world().layersCollide(a, b);
}
void Physics::setGravity(Vec3 gravity) { PhysicsSystem::current().world().setGravity(gravity); }

}  // namespace hv
