/*
 * Places objects in the world by combining each local position, rotation and scale with those of
 * the ancestors. Setters store local values and call invalidate(), which marks the cached pose of
 * the object and its descendants stale; readers go through pose(), which asks the parent first and
 * recomputes only when stale. World-space setters convert into the parent's space and end in the
 * local setters. SetParent() also moves ownership of the object between child lists and leaves
 * activation to World.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hv {

HV_REGISTER(Transform, Component) {}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

namespace {

// a * b for matrices whose last row is 0 0 0 1.
Mat4 affineProduct(const Mat4& a, const Mat4& b) {
    // The loop fills rows 0 to 2 only, so the last row is whatever a default-made Mat4 holds; it
    // has to be 0 0 0 1 for products to be chained.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row)
            r.at(row, c) = a.at(row, 0) * b.at(0, c) + a.at(row, 1) * b.at(1, c) + a.at(row, 2) * b.at(2, c) +
                           (c == 3 ? a.at(row, 3) : 0.0f);
    return r;
}

// The inverse of translation * rotation * scale; an axis scaled to nothing maps to 0.
Mat4 inverseTrs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    const Vec3 axes[3] = {q.rotate(Vec3::right()), q.rotate(Vec3::up()), q.rotate(Vec3::forward())};
    const float scales[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        // With scale 2 and t = (4, 0, 0), unrotated, the first row becomes 0.5 0 0 and its last
        // cell -2: world x 6 maps to 6 * 0.5 - 2 = 1.
        float k = scales[i] != 0 ? 1.0f / scales[i] : 0.0f;
        Vec3 row = axes[i] * k;
        r.at(i, 0) = row.x;
        r.at(i, 1) = row.y;
        r.at(i, 2) = row.z;
        r.at(i, 3) = -dot(row, t);
    }
    return r;
}

}  // namespace

const Transform::WorldPose& Transform::pose() const {
    if (poseValid_) return pose_;
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    // Asking the parent first makes its pose valid too, so a valid pose never sits under a stale
    // one. invalidate() needs this to stop early.
    if (const Transform* p = parent()) {
        const WorldPose& up = p->pose();
        pose_.localToWorld = affineProduct(up.localToWorld, local);
        pose_.position = {pose_.localToWorld.at(0, 3), pose_.localToWorld.at(1, 3), pose_.localToWorld.at(2, 3)};
        pose_.rotation = (up.rotation * localRotation_).normalized();
        // The rotation plays no part here, so for a rotated child of an unevenly scaled parent
        // this is an approximation; localToWorld holds the exact result.
        pose_.lossyScale = scale(up.lossyScale, localScale_);
    } else {
        pose_.localToWorld = local;
        pose_.position = localPosition_;
        pose_.rotation = localRotation_;
        pose_.lossyScale = localScale_;
    }
    poseValid_ = true;
    // Counted on recomputation, not in invalidate(): several setters in a row cost one new
    // version.
    ++poseVersion_;
    return pose_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    pose();  // a valid inverse implies a valid pose: invalidate() relies on it
    if (inverseValid_) return inverse_;
    Mat4 local = inverseTrs(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    // The inverse of parent * local is the local inverse times the parent's inverse, in that
    // order.
    inverse_ = p ? affineProduct(local, p->worldToLocalMatrix()) : local;
    inverseValid_ = true;
    return inverse_;
}

void Transform::invalidate() {
    if (!poseValid_) return;
    poseValid_ = inverseValid_ = false;
    for (const auto& child : gameObject().children_) child->transform().invalidate();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    invalidate();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q;
    invalidate();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    invalidate();
}

// Stores both values before a single invalidate().
void Transform::setLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q;
    invalidate();
}

void Transform::setPosition(Vec3 pos) {
    Transform* p = parent();
    // With an unrotated parent at x 10 and scale 2, world x 14 is stored as local x 2.
    setLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::setRotation(Quat q) {
    Transform* p = parent();
    // The conjugate undoes the parent's rotation only while that rotation has unit length, hence
    // the normalizing here and in pose().
    setLocalRotation(p ? (p->rotation().conjugate() * q).normalized() : q.normalized());
}

void Transform::setPositionAndRotation(Vec3 pos, Quat q) {
    Transform* p = parent();
    if (!p) return setLocalPositionAndRotation(pos, q.normalized());
    setLocalPositionAndRotation(p->InverseTransformPoint(pos), (p->rotation().conjugate() * q).normalized());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* oldParent = self.parent_;
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == oldParent) return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well.
    for (GameObject* g = np; g; g = g->parent_)
        if (g == &self) throw EngineError("cannot parent " + self.path() + " under its own child");
    // Read while the old parent is still linked; after the move these would give the new
    // placement.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    std::unique_ptr<GameObject> owned;
    World* w = self.world_;
    auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &self; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (oldParent) takeFrom(oldParent->children_);
    else if (w) takeFrom(w->roots_);
    // Thrown before any link has changed, so the hierarchy is left as it was.
    if (!owned) throw EngineError("cannot re-parent " + self.path() + ": it is not owned by a parent or the world");

    self.parent_ = np;
    ++GameObject::structureVersion_;
    if (np) np->children_.push_back(std::move(owned));
    else if (w) w->roots_.push_back(std::move(owned));
    // Needed even when the local values stay: the cached pose was built from the old parent.
    invalidate();

    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->transform().lossyScale() : Vec3::one();
        // World scale 6 under a parent scale of 2 gives local 3. Under a parent axis of 0 no local
        // value can restore it, so the world value is stored instead.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Comes last because it may run Awake, OnEnable or OnDisable, which should see the final
    // parent and placement.
    if (w) w->refreshActivation(self);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

// "Body/Wheel" looks for "Body" among the children, then for "Wheel" below it. Only the first
// child of a given name is followed, with no way back to a later namesake. An empty path looks for
// a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const GameObject* g = &gameObject();
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (const auto& c : g->children())
            if (c->name() == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        g = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return &g->transform();
}

// An object counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (g == &other.gameObject()) return true;
    return false;
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::euler(e);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation((localRotation_ * q).normalized());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

}  // namespace hv
