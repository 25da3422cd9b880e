/*
 * Gives audio clips by name, making a missing one on first request and keeping the result, even a
 * null one.
 */
#include "engine/services/Services.h"

#include "engine/services/ClipSource.h"

namespace hv {

AudioClipRef Services::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    AudioClipRef c = ClipSource::make(name);
    clips_[name] = c;
    return c;
}

}  // namespace hv
