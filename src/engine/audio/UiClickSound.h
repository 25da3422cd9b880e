#pragma once
// The short sound an accepted button or toggle click makes: one mixer source of the engine,
// made on the first click, that each click restarts with the clip the widget names.

#include <string>

#include "engine/services/AudioMixer.h"

namespace hv {

class UiClickSound {
public:
    static constexpr float kVolume = 0.5f;
    // Plays the named clip (nothing for an empty name or one no clip source knows).
    static void play(const std::string& clip);
    // The source of the click sound on this engine's mixer, 0 before the first click.
    static AudioMixer::SourceId source();
};

}  // namespace hv
