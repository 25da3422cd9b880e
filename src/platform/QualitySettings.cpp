/*
 * Keeps the quality level and the listener volume in the current engine's services, limits both to
 * their ranges and passes changes on.
 */
#include "platform/QualitySettings.h"

#include <algorithm>

#include "platform/Engine.h"

namespace hv {

void QualitySettings::setLevel(int level, bool expensive) {
    level_ = std::clamp(level, 0, 5);
    // Listeners get the limited level, even when it has not changed: setLevel(9) reports 5.
    for (auto& f : listeners_) f(level_, expensive);
}

int QualitySettings::GetQualityLevel() { return Engine::current().services().quality.level(); }
void QualitySettings::SetQualityLevel(int level, bool expensive) {
    Engine::current().services().quality.setLevel(level, expensive);
}

float AudioListener::volume() { return Engine::current().services().listenerVolume; }
void AudioListener::setVolume(float v) {
    Services& s = Engine::current().services();
    s.listenerVolume = std::clamp(v, 0.0f, 1.0f);
    s.mixer.setMasterVolume(s.listenerVolume);
}

}  // namespace hv
