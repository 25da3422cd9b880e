/*
 * Makes each named clip on first request and caches it, null results included, for later calls.
 */
#include "platform/Services.h"

#include "platform/ClipSynth.h"

namespace hv {

AudioClipRef Services::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    AudioClipRef c = name.empty() ? nullptr : ClipSynth::make(name);
    clips_[name] = c;
    return c;
}

}  // namespace hv
