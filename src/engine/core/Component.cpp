/*
 * Answers a component's questions about its object by asking the owner, so these calls need a
 * component that is already attached.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace hv {

const TypeInfo& Component::staticType() {
    // The static local registers the type once, on the first call.
    static const TypeInfo& info = TypeRegistry::instance().define<Component, void>("Component", nullptr);
    return info;
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_->CompareTag(t); }

}  // namespace hv
