#pragma once
// What a subsystem keeps about one world between frames, such as a list it would otherwise walk
// the whole world for each frame: made on first use through World::cache<T>() and gone with
// the world, so each world (one per engine, several engines on several threads) has its own.

namespace hv {

class WorldCache {
public:
    virtual ~WorldCache() = default;
};

}  // namespace hv
