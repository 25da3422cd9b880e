/*
 * Holds the one bridge in use and the desktop way of sharing: remember, log, then copy if a
 * clipboard was given.
 */
#include "engine/services/PhoneBridge.h"

#include "engine/services/Log.h"

namespace hv {

namespace {
// Built on first use, so current() works before anything has been installed.
std::unique_ptr<PhoneBridge>& installed() {
    static std::unique_ptr<PhoneBridge> bridge = std::make_unique<PhoneBridge>();
    return bridge;
}
}  // namespace

std::string PhoneBridge::shareText(const std::string& subject, const std::string& text) {
    lastShare_ = Share{subject, text};
    Log::Info("share: " + text);
    if (clipboard_) clipboard_(text);
    return "Copied to the clipboard";
}

PhoneBridge& PhoneBridge::current() { return *installed(); }

void PhoneBridge::install(std::unique_ptr<PhoneBridge> bridge) {
    // The previous bridge is destroyed here, so a reference kept from current() must not be used
    // afterwards.
    installed() = bridge ? std::move(bridge) : std::make_unique<PhoneBridge>();
}

}  // namespace hv
