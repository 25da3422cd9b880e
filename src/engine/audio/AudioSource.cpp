/*
 * Plays a component's clip through one source in the engine's AudioMixer. The source is made at
 * the first play, and prepare passes the current fields to it before each start. Until then id_ is
 * 0 and the other calls leave the mixer alone.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace hv {

HV_REGISTER(AudioSource, Behaviour) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::Play)
        .op("PlayDelayed", &AudioSource::PlayDelayed)
        .op("Stop", &AudioSource::Stop);
}

namespace {
AudioMixer& mixer() { return Engine::current().services().mixer; }
}  // namespace

void AudioSource::prepare() {
    AudioMixer& m = mixer();
    if (!id_) id_ = m.addSource();
    // The clip is looked up and set only when its name has changed since the last start.
    if (preparedClip_ != clip) {
        m.setClip(id_, Engine::current().services().clip(clip));
        preparedClip_ = clip;
    }
    m.setVolume(id_, volume);
    m.setPitch(id_, pitch);
    m.setLoop(id_, loop);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    prepare();
    mixer().play(id_);
}

void AudioSource::PlayDelayed(float seconds) {
    prepare();
    mixer().playDelayed(id_, seconds);
}

void AudioSource::Stop() {
    if (id_) mixer().stop(id_);
}

bool AudioSource::isPlaying() const { return id_ && mixer().isPlaying(id_); }

void AudioSource::setVolume(float v) {
    // The field is kept in step, or the next prepare would bring back the old volume.
    volume = v;
    if (id_) mixer().setVolume(id_, v);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (id_) mixer().setPitch(id_, p);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (id_) mixer().removeSource(id_);
    // With the id back at 0, a later Stop or setter does not touch the removed source.
    id_ = 0;
}

}  // namespace hv
