/*
 * Passes screenshot requests to one process-wide hook and logs the outcome; with no hook set, a
 * request fails at once.
 */
#include "engine/services/Screenshots.h"

#include "engine/services/Log.h"

namespace hv {

namespace {
// A function-local static is built on first use, so the hook can be set even during static
// initialisation elsewhere.
Screenshots::Capture& capture() {
    static Screenshots::Capture c;
    return c;
}
}  // namespace

void Screenshots::setCapture(Capture c) { capture() = std::move(c); }

bool Screenshots::available() { return static_cast<bool>(capture()); }

bool Screenshots::CaptureScreenshot(const std::string& path, int superSize) {
    if (!capture()) {
        Log::Info("screenshot: no window, so no screenshot can be taken (" + path + ")");
        return false;
    }
    std::string error;
    if (!capture()(path, superSize, error)) {
        Log::Error("screenshot " + path + ": " + error);
        return false;
    }
    Log::Info("screenshot: " + path);
    return true;
}

}  // namespace hv
