/*
 * Keeps the quality levels within 0 to 5 and picks a machine level from the graphics driver's
 * name.
 */
#include "engine/services/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace hv {

void QualitySettings::setLevel(int level, bool expensive) {
    level_ = std::clamp(level, 0, 5);
    // Listeners run in the order they were added, with the clamped level, even when it has not
    // changed.
    for (auto& f : listeners_) f(level_, expensive);
}

void QualitySettings::setMachineLevel(int level) { machineLevel_ = std::clamp(level, 0, 5); }

int QualitySettings::levelForRenderer(std::string_view renderer) {
    // Lower-cased and searched by part, so "llvmpipe" is found in any case and among other words.
    std::string lower(renderer);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(software) != std::string::npos) return kSoftwareLevel;
    return kHardwareLevel;
}

}  // namespace hv
