#pragma once
// The game's sound effects, synthesised by our own code as mono clips at 44.1 kHz.

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AudioMixer.h"

namespace hv {

class ClipSynth {
public:
    // "engine" (seamless loop, meant to be pitched with engine speed), "skid" (seamless loop),
    // "pick", "click", "explosion", "beep", "horn", "menu_music" (an eight-second seamless loop),
    // "impact", "nitro" (seamless loop), "win" and "lose" (the results' stingers).
    static const std::vector<std::string>& names();
    // A new clip each call, peaks at 0.9; nullptr for a name it does not know.
    static AudioClipRef make(std::string_view name);
};

}  // namespace hv
