#pragma once
// Keeps what the mixer plays, frame by frame of a run without a sound device, and writes it as
// a mono 16-bit WAV file, so a run's sound can be checked without a sound card.

#include <string>
#include <vector>

#include "engine/services/AudioMixer.h"

namespace hv {

class AudioRecorder {
public:
    // Mixes `seconds` more of output (whole samples; the remainder carries to the next call).
    void capture(AudioMixer& mixer, double seconds);
    const std::vector<float>& samples() const { return samples_; }
    // False with the reason when the file cannot be written.
    bool writeWav(const std::string& path, std::string& error) const;

private:
    std::vector<float> samples_;
    double owed_ = 0;  // samples due but not yet mixed
};

}  // namespace hv
