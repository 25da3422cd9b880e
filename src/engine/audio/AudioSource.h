#pragma once
// A sound source: a clip by name, volume, loop, delayed start and stop. The sound device, when
// there is one, mixes every playing source; the master volume is AudioListener's.

#include <string>

#include "engine/services/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace hv {

class AudioSource : public Behaviour {
    HV_TYPE(AudioSource)
public:
    std::string clip;  // "engine", "skid", "pick", "click", "explosion", "beep", "horn"
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void prepare();
    AudioMixer::SourceId id_ = 0;
    std::string preparedClip_;
};

}  // namespace hv
