#pragma once
// Screenshots as game code asks for them. Only a window can take one: the windowed backend sets
// the capture hook while its window exists; without it a request logs that no screenshot can be
// taken.

#include <functional>
#include <string>

namespace hv {

class Screenshots {
public:
    // Writes a PNG of the screen at `superSize` times its resolution to `path`; returns false
    // with a reason when it cannot.
    using Capture = std::function<bool(const std::string& path, int superSize, std::string& error)>;

    static void setCapture(Capture capture);
    static bool available();
    // Takes the screenshot, or logs why it cannot be taken. Returns whether a file was written.
    static bool CaptureScreenshot(const std::string& path, int superSize);
};

}  // namespace hv
