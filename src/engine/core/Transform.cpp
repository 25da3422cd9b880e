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

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(Vec3 pos) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? (p->rotation() * localRotation).normalized() : localRotation;
}

void Transform::setRotation(Quat q) {
    Transform* p = parent();
    localRotation = p ? (p->rotation().conjugate() * q).normalized() : q.normalized();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? scale(p->lossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local = localRotation * scale(localScale, p) + localPosition;
    Transform* par = parent();
    return par ? par->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Transform* par = parent();
    Vec3 inParent = par ? par->InverseTransformPoint(p) : p;
    Vec3 v = localRotation.conjugate() * (inParent - localPosition);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale.x), safeDiv(v.y, localScale.y), safeDiv(v.z, localScale.z)};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* oldParent = self.parent_;
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == oldParent) return;
    for (GameObject* g = np; g; g = g->parent_)
        if (g == &self) throw EngineError("cannot parent " + self.path() + " under its own child");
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
    if (!owned) throw EngineError("cannot re-parent " + self.path() + ": it is not owned by a parent or the world");

    self.parent_ = np;
    if (np) np->children_.push_back(std::move(owned));
    else if (w) w->roots_.push_back(std::move(owned));

    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->transform().lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    if (w) w->refreshActivation(self);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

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

bool Transform::IsChildOf(const Transform& other) const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (g == &other.gameObject()) return true;
    return false;
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::euler(e);
    if (worldSpace) setRotation(q * rotation());
    else localRotation = (localRotation * q).normalized();
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition, localRotation, localScale);
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

}  // namespace hv
