/*
 * Opens SDL's default playback device and feeds it from an AudioMixer through a callback that SDL
 * runs on its own audio thread. open() can be called again after a failure, and its two failure
 * paths share one flag so that the log gets a single warning. close() undoes whatever open()
 * managed to do and may be repeated.
 */
#include "engine/window/AudioDevice.h"

#include <string>

#include "engine/services/AudioMixer.h"
#include "engine/services/Log.h"

namespace hv {

bool AudioDevice::open() {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!reported_) Log::Warning(std::string("Audio: no sound (") + SDL_GetError() + "); playing silent");
            reported_ = true;
            return false;
        }
        startedAudio_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts where needed and pull() gets
    // stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (!reported_) Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent");
        reported_ = true;
        close();
        return false;
    }
    // SDL opens a device paused; the callback starts only after this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
}

void AudioDevice::pull(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // A stereo frame is two 4-byte floats, so 8192 bytes are 1024 frames.
    device->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), 2);
}

}  // namespace hv
