#pragma once
// The sound card: one SDL2 audio device that pulls stereo samples from an AudioMixer.
// Without a usable device the game carries on silent.

#include <SDL.h>

namespace hv {

class AudioMixer;

class AudioDevice {
public:
    explicit AudioDevice(AudioMixer& mixer) : mixer_(mixer) {}  // the mixer outlives the device
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    // Opens and starts the default device; false, logged once, when there is none.
    bool open();
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    static void pull(void* self, Uint8* stream, int bytes);

    AudioMixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool startedAudio_ = false;  // this object started SDL's audio subsystem
    bool reported_ = false;
};

}  // namespace hv
