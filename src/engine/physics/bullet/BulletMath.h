#pragma once
// The Bullet side's conversions between the engine's maths and Bullet's. Bullet does not care
// about handedness, so vectors and quaternions cross over component by component.

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace hv {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation.normalized()), toBt(position));
}
inline Vec3 toHv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toHv(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace hv
