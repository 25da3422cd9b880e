#pragma once
// Where the engine gets the game's named sound clips. The content layer registers its maker at
// start-up; the engine never knows how the clips are made.

#include <string_view>

#include "engine/services/AudioMixer.h"

namespace hv {

class ClipSource {
public:
    using Maker = AudioClipRef (*)(std::string_view name);
    static void setMaker(Maker maker) { maker_ = maker; }
    // A new clip of that name; nullptr for an unknown name or when no maker is registered.
    static AudioClipRef make(std::string_view name) { return maker_ && !name.empty() ? maker_(name) : nullptr; }

private:
    static inline Maker maker_ = nullptr;
};

}  // namespace hv
