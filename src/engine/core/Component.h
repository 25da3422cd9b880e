#pragma once
// A component belongs to exactly one game object. Components with an enabled flag and the
// lifecycle moments are behaviours (Behaviour.h).

#include <string>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace hv {

class GameObject;
class Transform;

class Component : public Object {
public:
    using HvOwnType = Component;
    virtual const TypeInfo& type() const = 0;
    static const TypeInfo& staticType();

    GameObject& gameObject() const { return *owner_; }
    // Whether the component sits on a game object yet (one made on its own in code does not).
    bool attached() const { return owner_ != nullptr; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

}  // namespace hv
