/*
 * Pulls mono output from a mixer into one growing sample buffer and turns that buffer into a
 * 16-bit WAV image, built in memory and written in one call. Each capture appends to what earlier
 * ones left, so a file written at any moment holds everything captured so far.
 */
#include "engine/services/AudioRecorder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace hv {

namespace {
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

void AudioRecorder::capture(AudioMixer& mixer, double seconds) {
    // Put as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    // At 1/64 s a call is owed 689.0625 samples: 689 are mixed and 0.0625 stays, so every
    // sixteenth call mixes 690 and the sound keeps pace with the time.
    owed_ += seconds * AudioMixer::kSampleRate;
    auto frames = static_cast<long>(owed_);
    if (frames <= 0) return;
    owed_ -= static_cast<double>(frames);
    size_t at = samples_.size();
    samples_.resize(at + static_cast<size_t>(frames));
    mixer.mix(samples_.data() + at, static_cast<int>(frames), 1);
}

bool AudioRecorder::writeWav(const std::string& path, std::string& error) const {
    const auto bytes = static_cast<std::uint32_t>(samples_.size() * 2);
    std::string out;
    out.reserve(44 + bytes);
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    put(out, 36 + bytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, AudioMixer::kSampleRate, 4);
    put(out, AudioMixer::kSampleRate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, bytes, 4);
    for (float s : samples_) {
        auto v = static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767));
        put(out, static_cast<std::uint16_t>(v), 2);
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !(f.flush())) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace hv
