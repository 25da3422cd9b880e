/*
 * Mixes the playing sources into one interleaved float buffer, with the same sample on every
 * channel of a frame. Control calls and mix share one mutex, so a change takes effect before or
 * after a mixed block, not within it. Sources are looked up by id, and a setter given an unknown
 * id does nothing.
 */
#include "engine/services/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace hv {

// Takes no lock itself: the caller must hold mutex_ for as long as it uses the pointer.
AudioMixer::Source* AudioMixer::find(SourceId id) {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

AudioMixer::SourceId AudioMixer::addSource(AudioClipRef clip) {
    std::lock_guard lock(mutex_);
    SourceId id = nextId_++;
    sources_[id].clip = std::move(clip);
    return id;
}

void AudioMixer::removeSource(SourceId id) {
    std::lock_guard lock(mutex_);
    sources_.erase(id);
}

void AudioMixer::setClip(SourceId id, AudioClipRef clip) {
    std::lock_guard lock(mutex_);
    // Stops and rewinds, since the old position could lie past the new clip's end.
    if (Source* s = find(id)) s->clip = std::move(clip), s->playing = false, s->position = 0;
}

void AudioMixer::setVolume(SourceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setLoop(SourceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->loop = loop;
}

void AudioMixer::setPitch(SourceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->pitch = std::clamp(pitch, 0.01f, 8.0f);
}

void AudioMixer::play(SourceId id) { playDelayed(id, 0); }

void AudioMixer::playDelayed(SourceId id, float seconds) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) {
        s->playing = true;
        s->position = 0;
        // The delay is kept in frames, and a negative time starts at once.
        s->delay = std::lround(std::max(0.0f, seconds) * kSampleRate);
    }
}

void AudioMixer::stop(SourceId id) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->playing = false, s->position = 0;
}

bool AudioMixer::isPlaying(SourceId id) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    return it != sources_.end() && it->second.playing;
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::mix(float* out, int frames, int channels) {
    std::fill(out, out + frames * channels, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [id, s] : sources_) {
        if (!s.playing) continue;
        if (!s.clip || s.clip->empty()) {
            s.playing = false;
            continue;
        }
        const AudioClip& clip = *s.clip;
        const double length = static_cast<double>(clip.size());
        const float gain = s.volume * master_;
        // Frames of delay stay silent and may span blocks: with 700 left and blocks of 512, this
        // block is skipped whole and the next starts at frame 188.
        int f = static_cast<int>(std::min<long>(s.delay, frames));
        s.delay -= f;
        for (; f < frames; ++f) {
            auto i = static_cast<size_t>(s.position);
            float t = static_cast<float>(s.position - static_cast<double>(i));
            // The neighbour to blend with: after the last sample a loop takes the first, so the
            // seam is smooth, and a single play repeats the last. At position 2.25 the result is
            // three quarters of sample 2 and one quarter of sample 3.
            size_t j = i + 1 < clip.size() ? i + 1 : s.loop ? 0 : i;
            float v = (clip[i] + (clip[j] - clip[i]) * t) * gain;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += v;
            s.position += s.pitch;
            if (s.position >= length) {
                if (!s.loop) {
                    s.playing = false;
                    s.position = 0;
                    break;
                }
                // Keeps the overshoot so that the loop stays in time: in a clip of 100 samples,
                // 101.5 becomes 1.5.
                s.position = std::fmod(s.position, length);
            }
        }
    }
    // Limited only after all sources are summed, so the order of the sources does not decide what
    // is cut.
    for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace hv
