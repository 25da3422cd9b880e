#pragma once
// Weak handle to an engine object: compares equal to null once the object has been destroyed.
// Every reference between objects and components that outlives one call is a Handle.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace hv {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& o) : Handle(o.get()) {}

    T* get() const {
        if (!life_ || !life_->object) return nullptr;
        return static_cast<T*>(life_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { life_.reset(); }

private:
    std::shared_ptr<LifeBlock> life_;
};

}  // namespace hv
