#pragma once
// Base of everything the engine owns (game objects and components). Each object carries a small
// shared life block so that weak handles can tell when it has been destroyed.

#include <cstdint>
#include <memory>

namespace hv {

class Object;

struct LifeBlock {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeBlock>& life() const { return life_; }
    std::uint64_t instanceId() const { return id_; }

private:
    std::shared_ptr<LifeBlock> life_;
    std::uint64_t id_;
};

}  // namespace hv
