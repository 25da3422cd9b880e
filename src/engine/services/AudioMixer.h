#pragma once
// Software mixer for the game's sounds: sources playing shared mono clips at 44.1 kHz into a
// mono or stereo float buffer. Safe to call from the audio thread while the game changes
// sources. Unknown source ids are ignored.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace hv {

using AudioClip = std::vector<float>;  // mono samples in [-1, 1] at AudioMixer::kSampleRate
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    using SourceId = int;

    SourceId addSource(AudioClipRef clip = nullptr);
    void removeSource(SourceId id);

    void setClip(SourceId id, AudioClipRef clip);  // stops the source
    void setVolume(SourceId id, float volume);     // 0..1
    void setLoop(SourceId id, bool loop);
    void setPitch(SourceId id, float pitch);       // playback rate, 1 = as recorded

    void play(SourceId id);  // from the start
    void playDelayed(SourceId id, float seconds);
    void stop(SourceId id);
    bool isPlaying(SourceId id) const;  // true while waiting out a delay, too

    void setMasterVolume(float volume);  // 0..1, scales everything
    float masterVolume() const;

    // Overwrites frames * channels interleaved samples (channels 1 or 2), clipped to [-1, 1].
    void mix(float* out, int frames, int channels);

private:
    struct Source {
        AudioClipRef clip;
        float volume = 1, pitch = 1;
        bool loop = false, playing = false;
        double position = 0;  // in clip samples
        long delay = 0;       // output frames still to wait before starting
    };

    Source* find(SourceId id);

    mutable std::mutex mutex_;
    std::unordered_map<SourceId, Source> sources_;
    SourceId nextId_ = 1;
    float master_ = 1;
};

}  // namespace hv
