/*
 * Plays interface sounds through a single mixer source kept in the engine's Services and made when
 * first needed. Without a current engine it does nothing.
 */
#include "engine/audio/UiClickSound.h"

#include "engine/core/Engine.h"

namespace hv {

void UiClickSound::play(const std::string& clip) {
    Engine* e = Engine::tryCurrent();
    if (clip.empty() || !e) return;
    Services& s = e->services();
    if (s.uiClickClip != clip) {
        AudioClipRef made = s.clip(clip);
        if (!made) return;
        if (!s.uiClickSource) s.uiClickSource = s.mixer.addSource();
        s.mixer.setClip(s.uiClickSource, made);
        s.mixer.setVolume(s.uiClickSource, kVolume);
        // Recorded only once the clip is set, so a name that gave no clip is looked up again next
        // time.
        s.uiClickClip = clip;
    }
    s.mixer.play(s.uiClickSource);
}

AudioMixer::SourceId UiClickSound::source() {
    Engine* e = Engine::tryCurrent();
    return e ? e->services().uiClickSource : 0;
}

}  // namespace hv
